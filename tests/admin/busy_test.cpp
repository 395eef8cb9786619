// New prices run in one transaction and let window messages through: the class and group
// pickers "?" cannot open meanwhile.

#include "admin/tfnceny.h"

#include "common/context.h"
#include "common/dbgrid.h"
#include "common/tridy.h"
#include "platform/base/clock.h"
#include "platform/base/zamky.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTimer>

using namespace testsupport;

namespace {

// School year 2018-2019, class 1A with one diner.
class NoveCenyBusyTest : public SchoolDbTest {
protected:
    // The clock is fixed inside the school year that the context below names.
    NoveCenyBusyTest() : time(QDateTime(QDate(2018, 10, 15), QTime(9, 0)))
    {
        ctx.skolniRokOd = 2018;
        ctx.skolniRokDo = 2019;
        ctx.srok = QStringLiteral("20182019");
        ctx.pocetjidel = 1;
        ctx.ZConnection1 = &conn;
        ctx.tridy = &tridy;
        // One meal row in month 11 at rate 20; the change to 25 from month 10 must reach it, as
        // the last check reads.
        school.run(QStringLiteral(
            "insert into dni (srok, pocetjidel) values ('20182019', 1);"
            "insert into ceny (srok, trida, skupina, sazba) values ('20182019','1A','2',20);"
            "insert into zaci (srok, id, trida, skupina, sazba) values ('20182019', 1, '1A', '2', 20);"
            "insert into jidlo (srok, id, mesic, rok, jidlo, sazba) values ('20182019', 1, 11, 2018, 1, 20);"));
    }

    platform::FakeTime time;
    common::ProgramContext ctx;
    TFtridy tridy{ctx};
};

TEST_F(NoveCenyBusyTest, ThePickersCannotOpenWhileThePricesChange)
{
    platform::ScriptedAnswers answers;
    // Expected exactly once; pending() at the end checks that it was asked.
    answers.expect(QStringLiteral("Změnit ceny u třídy 1A ?\nOd měsíce 10 ?"), 1);
    bool probehlo = false, transakce = false, trida = true, skupina = true;
    // The driver runs for every modal dialog. The class picker (tridy) only gets its first row
    // made current; any other dialog is the prices window.
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &tridy) {
            QAbstractItemModel *m = tridy.DBGrid1()->model();
            tridy.DBGrid1()->setCurrentIndex(m->index(0, 0));
            return;
        }
        // The picker is opened once before the change, which is why it is the second entry in
        // shown().
        platform::child<QPushButton>(d, "suiButton3").click();   // "?" beside "Třída"
        platform::setLineEdit(d, "suiNumberEditN1", "25");
        // Queued on the event loop, this runs only when the price change processes messages. It
        // records whether a transaction was open at that moment and whether the class and group
        // pickers could be used.
        QTimer::singleShot(0, &d, [&] {
            probehlo = true;
            transakce = platform::otevreneTransakce() > 0;
            trida = platform::clickButton(d, QStringLiteral("?"));
            skupina = platform::child<QPushButton>(d, "suiButton4").isEnabled();
        });
        // Runs the change, which lets messages through partway and so fires the queued check
        // above.
        platform::clickButton(d, "Změnit ceny");
        // The window closes once the change is done.
        EXPECT_FALSE(d.isVisible());
    });
    common::ukazDialog<TFnceny>(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Nové ceny jídel", "Seznam tříd"})) << "the picker opened once, before";
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(probehlo);
    EXPECT_TRUE(transakce) << "the prices let messages through in their transaction";
    EXPECT_FALSE(trida);
    EXPECT_FALSE(skupina);
    EXPECT_EQ(firstValue(conn, QStringLiteral("select sazba from jidlo where id=1 and mesic=11")), "25.00");
}

}  // namespace
