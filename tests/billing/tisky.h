#pragma once

// The billing test school with the month dialogs' surroundings: the resident class list and
// billing run, and a driver that fills a print dialog, presses "Tisk" and gives what was printed.

#include "billing/tfdisketa.h"
#include "billing/tfdph.h"
#include "billing/tfostace.h"
#include "billing/tfvypnepla.h"
#include "common/dbgrid.h"
#include "common/tridy.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/inifile.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "platform/print/reportlayout.h"
#include "tests/billing/skola.h"
#include "tests/support/napapire.h"
#include "tests/support/reportdata.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

namespace billingtest {

// March 2019 (20 serving days) of the billing test school with the resident class list and
// billing run; the form-position file in a folder of its own.
class MesicniTiskyTest : public SkolaTest {
protected:
    void SetUp() override
    {
        SkolaTest::SetUp();
        platform::setProgramDir(slozka.path());
        ctx.tridy = &tridy;
        ctx.disketa = &disketa;
    }
    void TearDown() override
    {
        platform::setProgramDir({});
        SkolaTest::TearDown();
    }

    // Shows the dialog and lets obsluha fill and print it (the billing run's own window passes);
    // gives what was printed.
    template <class Dialog>
    QList<platform::ReportRecord> vytiskni(const std::function<void(QDialog &)> &obsluha)
    {
        platform::ReportLog tisky;
        platform::ModalDriver driver([&](QDialog &d) {
            if (&d == &disketa)
                return;
            obsluha(d);
        });
        Dialog form(ctx);
        platform::showModal(form);
        shown = driver.shown();
        return tisky.entries();
    }

    platform::FakeTime cas{QDateTime(QDate(2019, 3, 31), QTime(10, 0))};
    TFtridy tridy{ctx};
    TFdisketa disketa{ctx};
    QStringList shown;
};

// The month prints with the meal kinds named.
class TiskyTest : public MesicniTiskyTest {
protected:
    void SetUp() override
    {
        MesicniTiskyTest::SetUp();
        conn.exec(QStringLiteral("UPDATE dni SET cislojidla=1, cena1='Svačina', cena2='Přesnídávka', cena3='Nápoje',"
                                 " cena4='Ovoce', cena5='Mléko', cena6='Výlet', cena7='Kroužek' where srok=?"),
                  kSrok);
    }

    // Novák (5A, reduced VAT, 3 days cancelled), Svoboda (6B, standard VAT), Beneš (5A, no VAT)
    // with his second meal kind; the March bills of Novák and Svoboda unpaid or paid in part.
    void brezen()
    {
        zak(1, "Novák", "5A", 7, "*", "", 15);
        mesic(1, 3, 1, "25.00", {{4, "X"}, {5, "X"}, {6, "X"}}, {}, {}, "0", "425.00");
        zak(2, "Svoboda", "6B", 3, "1234567890", "0100", 21);
        mesic(2, 3, 1, "32.50", {}, {}, {}, "0", "650.00");
        conn.exec(QStringLiteral("UPDATE jidlo SET uhrazeno=600, dat_uhrady='2019-03-20' where id=2 and mesic=3"));
        zak(3, "Beneš", "5A", 2, "H", "", 0);
        mesic(3, 3, 1, "25.00", {}, {}, {}, "0", "500.00");
        mesic(3, 3, 2, "10.00");
        conn.exec(QStringLiteral("UPDATE jidlo SET uhrazeno=castka where id=3"));
        conn.exec(QStringLiteral("UPDATE zaci SET cena1=12.50, cena2=8.00, cena7=150.00 where id=1"));
        conn.exec(QStringLiteral("UPDATE zaci SET cena1=12.50, cena3=5.00 where id=2"));
    }

    // A print of the classes typed: its template and the diners' names of its rows.
    struct TiskTrid {
        QString trida;
        QString sablona;
        QStringList jmena;
    };
    // Prints with the classes trida typed in "suiEdit1".
    template <class Dialog>
    QList<platform::ReportRecord> tiskniTridy(const QString &trida)
    {
        return tiskni<Dialog>([&](QDialog &d) { platform::setLineEdit(d, "suiEdit1", trida); });
    }

    // One print came: its template, its parameters and the diners' names of its rows (kde: the case).
    static void jedenTisk(const QList<platform::ReportRecord> &tisky, const QString &sablona, const QStringList &parametry,
                          const QStringList &jmena, const std::string &kde)
    {
        ASSERT_EQ(tisky.size(), 1) << kde;
        EXPECT_EQ(tisky[0].templateName, sablona) << kde;
        EXPECT_EQ(tisky[0].parameters, parametry) << kde;
        EXPECT_EQ(sloupec(tisky[0].data, "jmeno"), jmena) << kde;
    }

    // Shows the dialog, fills it with vypln, presses "Tisk"; gives what was printed.
    template <class Dialog>
    QList<platform::ReportRecord> tiskni(const std::function<void(QDialog &)> &vypln = {})
    {
        return vytiskni<Dialog>([&](QDialog &d) {
            EXPECT_EQ(platform::child<QSpinBox>(d, "suiSpinEdit1").value(), 3) << "the current month";
            EXPECT_EQ(platform::child<QLineEdit>(d, "suiNumberEdit2").text(), "2019");
            if (vypln)
                vypln(d);
            ASSERT_TRUE(platform::clickButton(d, QStringLiteral("Tisk")));
        });
    }
};

}  // namespace billingtest
