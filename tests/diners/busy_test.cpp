// Work on diners that waits while it holds a lock or a transaction takes no input meanwhile:
// the card's save waiting for the terminals, and a class cancellation in its transaction.

#include "diners/tfodhltridy.h"

#include "classes_fixture.h"
#include "common/dateedit.h"
#include "common/dbgrid.h"
#include "common/core/karta.h"
#include "karta.h"
#include "platform/base/inifile.h"
#include "platform/base/zamky.h"
#include "platform/db/zamek.h"
#include "tests/exchange/terminal_fixture.h"
#include "tests/exchange/terminal_standin.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTimer>

namespace {

using namespace kartatest;

// What the card could do at the first moment the save let window messages through.
struct Behem {
    bool probehlo = false;
    bool zamek = false;
    bool smazat = false;   // "Smazat" pressed
    bool zavreno = false;  // the card closed
};

class KartaBusyTest : public KartaTest, public CRoot {
protected:
    void SetUp() override
    {
        KartaTest::SetUp();
        platform::IniFile(QStringLiteral(".\\obedars.ini"))
            .writeString(QStringLiteral("Regina"), QStringLiteral("cesta"), QStringLiteral("c:\\regina\\"));
        platform::writeTextLines(local(QStringLiteral("regina/_kdy.slo")), {"20261116", "7:00:00", "20261116"});
        terminal.chips << QStringLiteral("AB12CD34");
        terminal.cards.insert(QStringLiteral("AB12CD34"), QStringLiteral("Q0001AB12CD342") + QStringLiteral("1100A**0111**1")
                                                              + QString(28, u'*') + QStringLiteral("NovakJan      "));
    }

    TerminalStandIn terminal{local(QStringLiteral("regina"))};
};

// While "Zapsat" waits for the terminals with their folder's lock held, "Smazat", Escape and
// the close box do nothing: the diner is saved whole and his new chip sent.
TEST_F(KartaBusyTest, SmazatIsOffWhileTheSaveWaitsForTheTerminals)
{
    Behem behem;
    ukazKartu(7, [&](TFkarta &k) {
        platform::setLineEdit(k, QStringLiteral("suiDBEditkarta"), QStringLiteral("NEWCHIP1"));
        QTimer::singleShot(0, &k, [&] {
            behem.probehlo = true;
            behem.zamek = platform::drzeneZamky() > 0;
            behem.smazat = platform::clickButton(k, QStringLiteral("Smazat"));
            QTest::keyClick(&k, Qt::Key_Escape);
            k.close();
            behem.zavreno = !k.isVisible();
        });
        EXPECT_TRUE(platform::clickButton(k, QStringLiteral("Zapsat")));
        EXPECT_EQ(k.result(), QDialog::Accepted);
    });
    EXPECT_TRUE(behem.probehlo);
    EXPECT_TRUE(behem.zamek) << "the save waited for the terminals with the folder's lock";
    EXPECT_FALSE(behem.smazat);
    EXPECT_FALSE(behem.zavreno);
    EXPECT_EQ(text("select karta from zaci where srok='20262027' and id=7"), "NEWCHIP1");
    EXPECT_EQ(terminal.chips, QStringList({"NEWCHIP1"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Another workstation gives diner 9 the number this card is saving while the save waits for the
// diners' lock: the check under the lock refuses it with the card's message, nothing is written
// and "Zapsat" is there to try another number.
TEST_F(KartaBusyTest, ANumberTakenMeanwhileIsRefusedUnderTheLock)
{
    db::Connection jina(school.settings());
    db::Zamek zamekJinde(jina, core::zamekUlozeniStravniku());
    ASSERT_TRUE(zamekJinde.ziskej());
    const platform::CiziZamek jinaStanice([&zamekJinde] { return zamekJinde.drzi(); });
    platform::ScriptedAnswers boxy;
    boxy.expectContains(QStringLiteral("Toto číslo žáka již existuje!\nČíslo 5 má ve třídě 5A už Bílý Ota (id 9)"));
    ukazKartu(8, [&](TFkarta &k) {
        platform::setLineEdit(k, QStringLiteral("suiDBEditcislo_zaka"), QStringLiteral("5"));
        QTimer::singleShot(0, &k, [&] {
            jina.exec(QStringLiteral("UPDATE zaci SET cislo_zaka=5 WHERE srok='20262027' AND id=9"));
            zamekJinde.uvolni();
        });
        EXPECT_TRUE(platform::clickButton(k, QStringLiteral("Zapsat")));
        EXPECT_TRUE(k.isVisible());
        EXPECT_TRUE(platform::buttonByText(k, QStringLiteral("Zapsat")).isEnabled());
        k.reject();
    });
    EXPECT_EQ(boxy.pending(), 0);
    EXPECT_EQ(text("select group_concat(concat(id, ':', cislo_zaka) order by id) from zaci where srok='20262027' and trida='5A'"),
              "7:1,8:2,9:5");
}

// A class cancellation runs its months in one transaction and lets window messages through
// meanwhile: the class picker "S" cannot open then.
class OdhlaskaTridyBusyTest : public ClassesTest {
protected:
    OdhlaskaTridyBusyTest()
    {
        school.run(QStringLiteral("insert into ceny (srok, trida) values ('20252026','1.A'),('20252026','1.B')"));
        zak(1, QStringLiteral("Adam"), QStringLiteral("1.A"), {10, 11});
        zak(2, QStringLiteral("Běla"), QStringLiteral("1.B"), {10, 11});
        ctx.tridy = &tridy;
    }
    TFtridy tridy{ctx};
};

TEST_F(OdhlaskaTridyBusyTest, TheClassPickerCannotOpenWhileTheCancellationRuns)
{
    Behem behem;
    bool sBehem = true;
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &tridy) {
            QAbstractItemModel *m = tridy.DBGrid1()->model();
            for (int r = 0; r < m->rowCount(); ++r)
                tridy.DBGrid1()->selectionModel()->select(m->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            return;
        }
        platform::clickButton(d, "S");
        auto &od = platform::child<common::DateEdit>(d, QStringLiteral("DateEdit1"));
        auto &do_ = platform::child<common::DateEdit>(d, QStringLiteral("DateEdit2"));
        od.setDate(QDate(2025, 10, 20));
        do_.setDate(QDate(2025, 11, 7));
        QTimer::singleShot(0, &d, [&] {
            behem.probehlo = true;
            behem.zamek = platform::otevreneTransakce() > 0;
            sBehem = platform::clickButton(d, "S");
        });
        platform::clickButton(d, "Odhlásit");
        EXPECT_FALSE(d.isVisible());
    });
    TFodhltridy form(ctx);
    EXPECT_EQ(platform::showModal(form), QDialog::Accepted);
    EXPECT_EQ(driver.shown(), QStringList({"Odhláška třídy", "Seznam tříd"})) << "the picker opened once, before";
    EXPECT_TRUE(behem.probehlo);
    EXPECT_TRUE(behem.zamek) << "the cancellation let messages through in its transaction";
    EXPECT_FALSE(sBehem);
    EXPECT_EQ(odhlaseneDny(2, 11, 1), QList<int>({3, 4, 5, 6, 7}));
}

}  // namespace
