#pragma once

// The diner card's test school: school year 2026/2027, classes 5A and 6B with their prices,
// and a diner search that picks a chosen diner.

#include "diners/tfkarta.h"

#include "common/context.h"
#include "common/dbcontrols.h"
#include "common/dbgrid.h"
#include "common/tridy.h"
#include "diners/tfctecka.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/common/hledani_zaka.h"
#include "tests/common/skolni_rok.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace kartatest {

using namespace testsupport;

// School year 2026/2027 with two meal kinds and no weekend cooking. Class 5A has the pupil
// numbers 1, 2 and 4; a diner of last year in 5A holds 3.
class KartaTest : public SchoolDbTest {
protected:
    KartaTest() : time(QDateTime(QDate(2026, 11, 20), QTime(9, 0))), za(conn), tridy(ctx) {}

    void SetUp() override
    {
        oldDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, vikend, cena1, cena2, barva1, barva2) VALUES"
            " ('20262027', 2, 0, 'Mléko', 'Pitný režim', 255, 16711680);"
            "INSERT INTO ceny (srok, trida, sazba, sazba2, skupina, dph, cena1, cena7) VALUES"
            " ('20262027', '5A', 31.50, 12.50, '2', 15, 4.00, 7.50),"
            " ('20262027', '6B', 33.00, 13.00, '3', 10, 5.00, 0);"
            "INSERT INTO zaci (id, srok, jmeno, ulice, trida, skupina, cislo_zaka, karta, blokace, ucet, kod_banky,"
            " datumnaroz, pzal, heslo) VALUES"
            " (7, '20262027', 'Novák Jan', 'Lipová 3', '5A', '2', 1, 'AB12CD34', 'B', '123456789', '0800',"
            "  '2015-04-03', 450.00, '4321'),"
            " (8, '20262027', 'Malá Eva', '', '5A', '2', 2, '', '', 'H', '', NULL, 0, ''),"
            " (9, '20262027', 'Bílý Ota', '', '5A', '2', 4, '', '', 'H', '', NULL, 0, ''),"
            " (10, '20262027', 'Černá Ivana', '', '6B', '3', 3, '', '', 'H', '', NULL, 0, ''),"
            " (7, '20252026', 'Novák Jan', '', '5A', '2', 3, '', '', 'H', '', NULL, 0, '');"
            // Kind 1: price 30 + month, July and August cancelled as a whole. Kind 2 lacks March.
            "INSERT INTO jidlo (id, srok, mesic, rok, jidlo, sazba, zrusen) VALUES"
            " (7,'20262027',9,2026,1,39,''),(7,'20262027',10,2026,1,40,''),(7,'20262027',11,2026,1,41,''),"
            " (7,'20262027',12,2026,1,42,''),(7,'20262027',1,2027,1,31,''),(7,'20262027',2,2027,1,32,''),"
            " (7,'20262027',3,2027,1,33,''),(7,'20262027',4,2027,1,34,''),(7,'20262027',5,2027,1,35,''),"
            " (7,'20262027',6,2027,1,36,''),(7,'20262027',7,2027,1,37,'Z'),(7,'20262027',8,2027,1,38,'Z'),"
            " (7,'20262027',1,2027,2,12.5,''),(7,'20262027',2,2027,2,12.5,'Z'),"
            " (7,'20252026',3,2026,2,99,'Z');"
            "INSERT INTO neprit (srok, id, jidlo, neprit1, neprit5, neprit9) VALUES"
            " ('20262027', 7, 1, 'T', ' ', 'T'), ('20252026', 7, 2, 'T', 'T', 'T');"));
        testsupport::skolniRok(ctx, conn, 2026, 2);
        za.setSql(QStringLiteral("select * from zaci where srok='20262027'"));
        ctx.ZQueryZa = &za;
        ctx.tridy = &tridy;
        ctx.search = &hledani;
    }
    void TearDown() override { QDir::setCurrent(oldDir); }

    QString text(const QString &sql) { return firstValue(conn, sql); }

    static QString pole(const QWidget &karta, const QString &sloupec)
    {
        return platform::child<QLineEdit>(karta, QStringLiteral("suiDBEdit") + sloupec).text();
    }

    // Gives the card the keyboard focus, so leaving a field runs its check.
    static void aktivuj(QWidget &karta)
    {
        karta.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&karta));
    }
    static void presun(QWidget &z, QWidget &na)
    {
        z.setFocus();
        na.setFocus();
        QCoreApplication::processEvents();
    }

    // Opens the card of diner id (0: a new diner) with the keyboard focus and drives it.
    void ukazKartu(int id, const std::function<void(TFkarta &)> &drive)
    {
        platform::ModalDriver driver([&](QDialog &d) {
            aktivuj(d);
            drive(static_cast<TFkarta &>(d));
        });
        TFkarta::otevri(ctx, id);
        EXPECT_EQ(driver.shown(), QStringList({"Karta strávníka"}));
    }

    platform::FakeTime time;
    QTemporaryDir dir;
    QString oldDir;
    common::ProgramContext ctx;
    db::Query za;
    TFtridy tridy;
    HledaniZaka hledani;
};

}  // namespace kartatest
