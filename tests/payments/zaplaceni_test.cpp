/*
 * These checks cover paying a whole class's invoices at once (TFzaplaFa) and the year's
 * savings-bank payers (TFzaplaSpo), against a school database with a fixed clock. SetUp fills
 * pupils and meal rows of two school years and points the ProgramContext at the connection. Each
 * check drives the modal dialog from ModalDriver and answers message boxes with ScriptedAnswers.
 * It then reads jidlo back through platba and zaplacenych. The last check covers only Money's
 * display format.
 */
#include "payments/tfzaplafa.h"

#include "common/context.h"
#include "common/dateedit.h"
#include "common/tridy.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace testsupport;
using platform::Money;

namespace {

// March 2027: class 5.A has three invoice payers (525,00 over two meal kinds, 420,00, 0,00),
// one diner paying by account and one by cash; two savings-bank payers in other classes.
class ZaplaceniTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        // Invoice payers are the 5.A pupils whose account starts with F: ids 1–3, count 3, owing
        // 400+125+420+0 = 945,00. Savings-bank rows are ids 6 and 7 with code 0800, 210,50+99,00 =
        // 309,50. Adam's April row and his previous-year row must stay unpaid.
        school.run(QStringLiteral(
            "insert into zaci (srok, id, jmeno, trida, ucet, kod_banky) values"
            " ('20262027',1,'Adam','5.A','F',''),('20262027',2,'Běla','5.A','F12',''),('20262027',3,'Cyril','5.A','F',''),"
            " ('20262027',4,'Dana','5.A','H',''),('20262027',5,'Emil','5.A','1234567890','0100'),"
            " ('20262027',6,'Filip','6.B','1234567890','0800'),('20262027',7,'Gita','7.C','H','0800'),"
            " ('20252026',1,'Adam','5.A','F','');"
            "insert into jidlo (srok, id, mesic, rok, jidlo, castka) values"
            " ('20262027',1,3,2027,1,400.00),('20262027',1,3,2027,2,125.00),('20262027',2,3,2027,1,420.00),"
            " ('20262027',3,3,2027,1,0),('20262027',4,3,2027,1,300.00),('20262027',5,3,2027,1,300.00),"
            " ('20262027',6,3,2027,1,210.50),('20262027',7,3,2027,2,99.00),"
            " ('20262027',1,4,2027,1,999.00),('20252026',1,3,2026,1,111.00);"));
        // With a school year of 2026–2027, month 3 falls in 2027 and month 9 in 2026.
        ctx.skolniRokOd = 2026;
        ctx.skolniRokDo = 2027;
        ctx.srok = QStringLiteral("20262027");
        ctx.pocetjidel = 2;
        ctx.ZConnection1 = &conn;
    }

    struct Platba {
        Money uhrazeno;
        QDate dne;
    };
    // The kind-1 row of March of this year; an empty optional when the diner has none.
    std::optional<Platba> platba(int id, const char *srok = "20262027")
    {
        db::Query q(conn);
        q.addSql(QStringLiteral("select uhrazeno, dat_uhrady from jidlo where srok=? and id=? and mesic=3 and jidlo=1"),
                 QString::fromLatin1(srok), id);
        q.open();
        // Gita has only a kind-2 row, so she gets nullopt.
        if (q.isEmpty())
            return std::nullopt;
        return Platba{q.field(QStringLiteral("uhrazeno")).asMoney(), q.field(QStringLiteral("dat_uhrady")).asDate()};
    }
    int zaplacenych()
    {
        // Counts paid rows of every month and year, so any stray write shows up.
        return int(firstNumber(conn, QStringLiteral("select count(*) from jidlo where dat_uhrady is not null")));
    }

    common::ProgramContext ctx;
    // The fixed clock gives the dialog its default month 3, year 2027 and "Dne" of 20.3.2027.
    platform::FakeTime time{QDateTime(QDate(2027, 3, 20), QTime(9, 0))};
};

QString text(const QWidget &w, const char *name) { return platform::child<QLineEdit>(w, QString::fromLatin1(name)).text(); }

bool zapsatEnabled(const QWidget &w) { return platform::buttonByText(w, QStringLiteral("Zapsat")).isEnabled(); }

TEST_F(ZaplaceniTest, AClassOfInvoicePayersIsPaidInFull)
{
    TFtridy tridy(ctx);
    ctx.tridy = &tridy;
    TFzaplaFa form(ctx);
    platform::ScriptedAnswers boxes;
    boxes.expect(QStringLiteral("Vyberte třídu tlačítkem \"?\"."));
    platform::ModalDriver driver([&](QDialog &d) {
        // The class picker opens inside the payment dialog and is told apart by its address. It is
        // positioned on 5.A and accepted.
        if (&d == &tridy) {   // the class picker
            ASSERT_TRUE(tridy.ZQueryTr().locate(QStringLiteral("trida"), {QStringLiteral("5.A")}));
            d.accept();
            return;
        }
        EXPECT_EQ(platform::child<QSpinBox>(d, "suiSpinEdit1").value(), 3);
        EXPECT_EQ(text(d, "suiNumberEdit2"), "2027");
        EXPECT_FALSE(zapsatEnabled(d)) << "nothing loaded yet";
        platform::clickButton(d, "Načíst");   // no class chosen
        platform::clickButton(d, "?");
        EXPECT_EQ(text(d, "EditTRIDA"), "5.A");
        platform::clickButton(d, "Načíst");
        EXPECT_EQ(text(d, "suiNumberEditPocet"), "3");
        // 945,00 = 400 + 125 + 420 + 0. Cyril's zero row counts towards the 3 payers.
        EXPECT_EQ(text(d, "suiNumberEditCastka"), "945,00");
        EXPECT_EQ(platform::child<common::DateEdit>(d, "DateEdit1").date(), QDate(2027, 3, 20));
        platform::setLineEdit(d, "suiNumberEditUhrazeno", "945,00");
        ASSERT_TRUE(platform::clickButton(d, "Zapsat"));
        // After a write the form resets: class cleared, 0,00, empty date, Zapsat disabled.
        EXPECT_EQ(text(d, "EditTRIDA"), "");
        EXPECT_EQ(text(d, "suiNumberEditCastka"), "0,00");
        EXPECT_EQ(platform::child<common::DateEdit>(d, "DateEdit1").text().trimmed(), "") << "Dne is empty until the next load";
        EXPECT_FALSE(zapsatEnabled(d));
    });
    school.run(QStringLiteral("insert into ceny (srok, trida) values ('20262027','5.A'),('20262027','6.B')"));
    platform::showModal(form);
    ASSERT_TRUE(driver.shown().contains(QStringLiteral("Zápis zaplacení faktury")));
    EXPECT_EQ(boxes.pending(), 0);

    const QDate dne(2027, 3, 20);
    const struct {
        int id;
        qint64 uhrazeno;
    } paid[] = {{1, 52500}, {2, 42000}, {3, 0}};
    for (const auto &p : paid) {
        const auto row = platba(p.id);
        ASSERT_TRUE(row) << p.id;
        EXPECT_EQ(row->uhrazeno, Money(p.uhrazeno)) << p.id;
        EXPECT_EQ(row->dne, dne) << p.id;
    }
    EXPECT_EQ(zaplacenych(), 3) << "cash, account, savings-bank, other months and years untouched";
}

TEST_F(ZaplaceniTest, WrongAmountsAndStaleBatchesWriteNothing)
{
    const struct {
        const char *name;
        const char *typed;
        // Runs after "Načíst" and before typing, to change data behind the loaded batch or clear
        // the date.
        std::function<void(TestDatabase &, QDialog &)> between;   // after "Načíst"
        const char *message;
    } cases[] = {
        {"one crown short", "944,00", {}, "Částka není shodná!"},
        {"not a number", "945 Kč", {}, "Zaplacená částka není číslo"},
        {"a diner joined", "945,00",
         [](TestDatabase &db, QDialog &) {
             // A new F payer in 5.A, so the count at write time no longer matches the loaded 3.
             db.run(QStringLiteral("insert into zaci (srok, id, trida, ucet) values ('20262027',8,'5.A','F')"));
         },
         "Chyba při zápisu!\nPočet není shodný."},
        {"an amount changed", "945,00",
         [](TestDatabase &db, QDialog &) {
             // 125 becomes 126, so the class total becomes 946,00 against the loaded 945,00.
             db.run(QStringLiteral("update jidlo set castka=126 where id=1 and mesic=3 and jidlo=2"));
         },
         "Chyba při zápisu!\nČástka není shodná."},
        {"the date was cleared", "945,00",
         [](TestDatabase &, QDialog &d) {
             auto &dne = platform::child<common::DateEdit>(d, "DateEdit1");
             dne.setDate(QDate());
         },
         "Vyplňte datum zaplacení"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case's changes, so every case starts from the same 945,00 batch.
        school.run(QStringLiteral("delete from zaci where id=8; update jidlo set castka=125 where id=1 and mesic=3 and jidlo=2"));
        TFzaplaFa form(ctx);
        platform::ScriptedAnswers boxes;
        boxes.expectContains(QString::fromUtf8(c.message));
        platform::ModalDriver driver([&](QDialog &d) {
            platform::child<QLineEdit>(d, "EditTRIDA").setText(QStringLiteral("5.A"));
            platform::clickButton(d, "Načíst");
            if (c.between)
                c.between(school, d);
            platform::setLineEdit(d, "suiNumberEditUhrazeno", QString::fromUtf8(c.typed));
            platform::clickButton(d, "Zapsat");
        });
        platform::showModal(form);
        EXPECT_EQ(driver.shown().size(), 1);
        EXPECT_EQ(boxes.pending(), 0);
        // No refusal may leave a payment date on any row.
        EXPECT_EQ(zaplacenych(), 0);
    }
}

TEST_F(ZaplaceniTest, ChangingTheMonthAsksForANewLoad)
{
    TFzaplaFa form(ctx);
    platform::ModalDriver driver([&](QDialog &d) {
        platform::child<QLineEdit>(d, "EditTRIDA").setText(QStringLiteral("5.A"));
        platform::clickButton(d, "Načíst");
        EXPECT_TRUE(zapsatEnabled(d));
        // Month 9 moves the year to 2026. Zapsat must turn off, because the loaded batch belongs
        // to another month.
        platform::child<QSpinBox>(d, "suiSpinEdit1").setValue(9);
        EXPECT_EQ(text(d, "suiNumberEdit2"), "2026");
        EXPECT_FALSE(zapsatEnabled(d)) << "April's load must not be written as September's";
        platform::child<QSpinBox>(d, "suiSpinEdit1").setValue(4);
        platform::clickButton(d, "Načíst");
        // Reloading for April finds only Adam's 999,00.
        EXPECT_EQ(text(d, "suiNumberEditCastka"), "999,00");
    });
    platform::showModal(form);
    EXPECT_EQ(driver.shown().size(), 1);
}

// Bank code "0800" whatever the account; a payer without a kind-1 row counts but gets nothing.
TEST_F(ZaplaceniTest, SavingsBankPayersOfTheWholeYear)
{
    TFzaplaSpo form(ctx);
    platform::ModalDriver driver([&](QDialog &d) {
        // The savings-bank batch loads without choosing a class.
        platform::clickButton(d, "Načíst");
        EXPECT_EQ(text(d, "suiNumberEditPocet"), "2");
        EXPECT_EQ(text(d, "suiNumberEditCastka"), "309,50");
        // A dot and a single decimal are accepted as equal to 309,50.
        platform::setLineEdit(d, "suiNumberEditUhrazeno", "309.5");
        platform::clickButton(d, "Zapsat");
    });
    platform::showModal(form);
    ASSERT_TRUE(driver.shown().contains(QStringLiteral("Zápis zaplacení sporožiro")));
    EXPECT_EQ(platba(6)->uhrazeno, Money(21050));
    // Gita counts towards the 2 payers and the 309,50, but she has no kind-1 row to write.
    EXPECT_FALSE(platba(7)) << "Gita has only a kind-2 row";
    EXPECT_EQ(zaplacenych(), 1);
}

TEST(ZaplaceniFormat, AmountsShowGroupedWithTwoDecimals)
{
    // Groups of three are separated by no-break spaces and the decimal separator is a comma. 5
    // hundredths shows as "0,05".
    EXPECT_EQ(Money(123456789).toDisplay(), QStringLiteral("1\u00A0234\u00A0567,89"));
    EXPECT_EQ(Money(-94500).toDisplay(), QStringLiteral("-945,00"));
    EXPECT_EQ(Money(5).toDisplay(), QStringLiteral("0,05"));
}

}  // namespace
