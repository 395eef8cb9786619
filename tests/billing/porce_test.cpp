/*
 * Checks the portion count that the billing tasks write into table disketa. Each test adds diners
 * and their meal months through the SkolaTest fixture, then sets the mode in p.rezim and an
 * inclusive date range. It runs spust(ulohy) and compares the rows against strings that soucty
 * builds, one per disketa row, in ids order. The cases cover order and issue codes, each summing
 * key, the edges of the date range, per-day groups, and modes that have no key.
 */
#include "billing/porce.h"
#include "billing/ulohy.h"
#include "billing/vypocet.h"
#include "tests/billing/skola.h"

using namespace billingtest;

namespace {

class PorceTest : public SkolaTest {
protected:
    void SetUp() override
    {
        SkolaTest::SetUp();
        // The default tasks are built once per test and passed to every run.
        ulohy = billing::vychoziUlohy();
    }

    // Both ends are set at midnight, and both count. A range from the 5th to the 5th counts one
    // day.
    void rozsah(const QDate &od, const QDate &do_)
    {
        p.datumOd = QDateTime(od, QTime(0, 0));
        p.datumDo = QDateTime(do_, QTime(0, 0));
    }

    // The group is stored as text and is the key of rvPorceSkupiny and rvPorceSkupinyDen.
    void skupina(int id, const QString &skupina)
    {
        conn.exec(QStringLiteral("UPDATE zaci SET skupina=? where id=?"), skupina, id);
    }

    // The totals as "kind|key|celkem odhlasek pocet|kccelkem kcodhlasek kcpocet|obj1 obj2 obj3|vyd1 vyd2 vyd3",
    // in the order the print reads them; mode 305 puts the day in front.
    QStringList soucty()
    {
        QStringList out;
        for (const auto &r : radky(QStringLiteral("select * from disketa order by ids"))) {
            // Only the column of the mode's key is filled in a row, so joining the three gives
            // that key alone. By groups, Novák's row reads "1" and not "15AH".
            QString klic = r["skupina"] + r["trida"] + r["typplatby"];
            if (p.rezim == billing::rvPorceSazby)
                klic = r["sazba"];
            // QString::arg with several strings takes at most nine. The second call fills the
            // placeholders %10 to %14 that are left.
            QString radek = QStringLiteral("%1|%2|%3 %4 %5|%6 %7 %8|%9 %10 %11|%12 %13 %14")
                                .arg(r["jidlo"], klic, r["celkem"], r["odhlasek"], r["pocet"], r["kccelkem"], r["kcodhlasek"],
                                     r["kcpocet"], r["obj1"])
                                .arg(r["obj2"], r["obj3"], r["vyd1"], r["vyd2"], r["vyd3"]);
            // The first 10 characters of datum are the day as yyyy-MM-dd.
            if (p.rezim == billing::rvPorceSkupinyDen)
                radek = r["datum"].left(10) + QLatin1Char('|') + radek;
            out << radek;
            // In these rows the month and year read 0 and the name and symbol are empty, so
            // together they give "00".
            EXPECT_EQ(r["mesic"] + r["rok"] + r["jmeno"] + r["vs"], "00") << "month rows' columns stay empty";
        }
        return out;
    }

    billing::Ulohy ulohy;
};

// One diner, one meal kind; the order code of Tuesday 5 March 2019 decides the menus counted.
TEST_F(PorceTest, OrderCodesCountAsOrderedAndIssuedMenus)
{
    struct Pripad {
        QString kod;
        QString obj, vyd;
    };
    // Digits 1-3 count an ordered menu 1-3. A-C and D-F count the same menu as ordered and as
    // issued. "0", empty, "4" and "a" count no menu. The eaten day (1 0 1) is the same for every
    // code.
    const QList<Pripad> pripady = {
        {"1", "1 0 0", "0 0 0"}, {"2", "0 1 0", "0 0 0"}, {"3", "0 0 1", "0 0 0"},
        {"A", "1 0 0", "1 0 0"}, {"B", "0 1 0", "0 1 0"}, {"C", "0 0 1", "0 0 1"},
        {"D", "1 0 0", "1 0 0"}, {"E", "0 1 0", "0 1 0"}, {"F", "0 0 1", "0 0 1"},
        {"0", "0 0 0", "0 0 0"}, {"", "0 0 0", "0 0 0"},   {"4", "0 0 0", "0 0 0"},
        {"a", "0 0 0", "0 0 0"},   // only the upper-case letters are issue codes
    };
    zak(1, "Novák", "5A");
    skupina(1, "1");
    p.rezim = billing::rvPorceSkupiny;
    rozsah(QDate(2019, 3, 5), QDate(2019, 3, 5));
    for (const Pripad &c : pripady) {
        // The meal rows are cleared each time, so only the current code's row is in the month.
        conn.exec(QStringLiteral("DELETE FROM jidlo"));
        mesic(1, 3, 1, "25.00", {}, {{5, c.kod}});
        spust(ulohy);
        EXPECT_EQ(soucty(), QStringList({"1|1|1 0 1|25.00 0.00 25.00|" + c.obj + "|" + c.vyd})) << "code '" << c.kod.toStdString() << "'";
    }
}

// Tuesday 5 March 2019, counted by hand for each summing key.
TEST_F(PorceTest, HandCountedDayByEachKey)
{
    zak(1, "Novák", "5A", 1, "H");
    skupina(1, "1");
    mesic(1, 3, 1, "25.00", {}, {{5, "1"}});
    mesic(1, 3, 2, "25.00", {}, {{5, "A"}});   // a second kind at the same price
    zak(2, "Dvořák", "6B", 2, "*");
    skupina(2, "1");
    // Cancelled on the 5th: counted in celkem and odhlasek, not in pocet, as "2 1 1" in group 1
    // shows.
    mesic(2, 3, 1, "25.00", {{5, "X"}}, {{5, "0"}});
    // Svoboda and Černý differ only in these last two arguments. By payment type they come out as
    // B and S when ctx.maSporoziro is set, and both as B without it.
    zak(3, "Svoboda", "6B", 3, "123456", "0100");
    skupina(3, "2");
    mesic(3, 3, 1, "32.50", {}, {{5, "2"}});
    zak(4, "Černý", "6B", 4, "1234567890", "0800");
    skupina(4, "2");
    mesic(4, 3, 1, "32.50", {{4, "S"}}, {{5, "E"}});
    // The whole month cancelled: not counted on any day, whatever its codes say.
    zak(5, "Beneš", "5A", 5);
    skupina(5, "3");
    // The April row is outside the range as well, so Beneš appears in no case.
    mesic(5, 3, 1, "25.00", {}, {{5, "1"}}, "Z");
    mesic(5, 4, 1, "25.00", {}, {{5, "1"}});
    // Meal rows of a diner without a row in zaci: an empty key.
    mesic(9, 3, 1, "25.00", {}, {{5, "4"}});
    // Another school year's March.
    conn.exec(QStringLiteral("INSERT INTO jidlo (id, srok, mesic, rok, jidlo, sazba, jidlo5) VALUES (1, '20172018', 3, 2018, 1, 20.00, '1')"));

    struct Pripad {
        billing::Rezim rezim;
        bool maSporoziro;
        QStringList soucty;
    };
    // In each mode the rows of kind 1 come before kind 2. The key-less row "1||" is diner 9, whose
    // code 4 counts no menu.
    const QList<Pripad> pripady = {
        {billing::rvPorceSkupiny, true,
         {"1||1 0 1|25.00 0.00 25.00|0 0 0|0 0 0", "1|1|2 1 1|50.00 25.00 25.00|1 0 0|0 0 0",
          "1|2|2 0 2|65.00 0.00 65.00|0 2 0|0 1 0", "2|1|1 0 1|25.00 0.00 25.00|1 0 0|1 0 0"}},
        {billing::rvPorceTridy, true,
         {"1||1 0 1|25.00 0.00 25.00|0 0 0|0 0 0", "1|5A|1 0 1|25.00 0.00 25.00|1 0 0|0 0 0",
          "1|6B|3 1 2|90.00 25.00 65.00|0 2 0|0 1 0", "2|5A|1 0 1|25.00 0.00 25.00|1 0 0|1 0 0"}},
        // Meal kinds of one price stay apart.
        {billing::rvPorceSazby, true,
         {"1|25.00|3 1 2|75.00 25.00 50.00|1 0 0|0 0 0", "1|32.50|2 0 2|65.00 0.00 65.00|0 2 0|0 1 0",
          "2|25.00|1 0 1|25.00 0.00 25.00|1 0 0|1 0 0"}},
        {billing::rvPorceTypPlatby, true,
         {"1||1 0 1|25.00 0.00 25.00|0 0 0|0 0 0", "1|*|1 1 0|25.00 25.00 0.00|0 0 0|0 0 0",
          "1|B|1 0 1|32.50 0.00 32.50|0 1 0|0 0 0", "1|H|1 0 1|25.00 0.00 25.00|1 0 0|0 0 0",
          "1|S|1 0 1|32.50 0.00 32.50|0 1 0|0 1 0", "2|H|1 0 1|25.00 0.00 25.00|1 0 0|1 0 0"}},
        // Without a savings-bank account its code is a bank like any other.
        {billing::rvPorceTypPlatby, false,
         {"1||1 0 1|25.00 0.00 25.00|0 0 0|0 0 0", "1|*|1 1 0|25.00 25.00 0.00|0 0 0|0 0 0",
          "1|B|2 0 2|65.00 0.00 65.00|0 2 0|0 1 0", "1|H|1 0 1|25.00 0.00 25.00|1 0 0|0 0 0",
          "2|H|1 0 1|25.00 0.00 25.00|1 0 0|1 0 0"}},
    };
    rozsah(QDate(2019, 3, 5), QDate(2019, 3, 5));
    for (const Pripad &c : pripady) {
        p.rezim = c.rezim;
        // Set on the context before each run, because it changes which key a payment type gets.
        ctx.maSporoziro = c.maSporoziro;
        spust(ulohy);
        EXPECT_EQ(soucty(), c.soucty) << "mode " << c.rezim << (c.maSporoziro ? " with" : " without") << " savings bank";
    }
}

TEST_F(PorceTest, DateRangeEdges)
{
    // March 2019: Monday 18th a holiday; the last month of the school year and its September.
    conn.exec(QStringLiteral("INSERT INTO svatky (srok, mesic, den) VALUES (?, 3, 18)"), kSrok);
    zak(1, "Novák", "5A");
    for (int m : {3, 4, 8, 9})
        mesic(1, m, 1);
    // Even with weekends allowed, Saturdays and Sundays count nothing, as the second case shows.
    ctx.vikend = true;   // weekends are skipped all the same
    struct Pripad {
        const char *jak;
        QDate od, do_;
        QString dnu;     // diner-days counted; empty: disketa stays empty
        int mesic;       // mesicVypoctu afterwards (7 before the run)
    };
    const QList<Pripad> pripady = {
        {"one working day", {2019, 3, 5}, {2019, 3, 5}, "1", 3},
        {"Saturday and Sunday only", {2019, 3, 9}, {2019, 3, 10}, "", 7},
        {"Friday to the holiday Monday", {2019, 3, 15}, {2019, 3, 18}, "1", 3},
        {"over the month's end", {2019, 3, 29}, {2019, 4, 1}, "2", 4},
        {"last day before the first", {2019, 4, 1}, {2019, 3, 29}, "", 7},
        {"September of this school year", {2018, 9, 3}, {2018, 9, 3}, "1", 9},
        // The next school year's September has no rows here: its days count nothing.
        {"into the next school year", {2019, 8, 30}, {2019, 9, 3}, "1", 9},
        {"next school year only", {2019, 9, 2}, {2019, 9, 2}, "", 9},
        {"from the previous school year", {2018, 8, 31}, {2018, 9, 3}, "1", 9},
    };
    p.rezim = billing::rvPorceTridy;
    for (const Pripad &c : pripady) {
        // Reset before every run, so a case that reaches no working day leaves 7. In "next school
        // year only" nothing is counted, yet the value becomes 9.
        p.mesicVypoctu = 7;
        rozsah(c.od, c.do_);
        spust(ulohy);
        EXPECT_EQ(hodnota("select group_concat(celkem) from disketa"), c.dnu) << c.jak;
        EXPECT_EQ(p.mesicVypoctu, c.mesic) << c.jak;
    }
    // This is the range of the last case, 31 August to 3 September 2018, which ends on Monday 3
    // September.
    EXPECT_EQ(p.datumDne, QDateTime(QDate(2018, 9, 3), QTime(0, 0))) << "the last day of the range";
}

TEST_F(PorceTest, GroupsPerDayInDayOrder)
{
    conn.exec(QStringLiteral("INSERT INTO svatky (srok, mesic, den) VALUES (?, 3, 7)"), kSrok);
    zak(1, "Novák", "5A");
    skupina(1, "2");
    mesic(1, 3, 1, "25.00", {{6, "X"}}, {{4, "1"}, {5, "1"}, {6, "0"}, {8, "D"}});
    zak(2, "Dvořák", "6B");
    skupina(2, "1");
    mesic(2, 3, 1, "30.00", {}, {{4, "1"}, {5, "1"}, {6, "1"}, {8, "1"}});
    mesic(2, 3, 2, "10.00", {{5, "X"}});
    p.rezim = billing::rvPorceSkupinyDen;
    // Monday 4 to Sunday 10 March: the holiday on the 7th and the weekend leave the 4th, 5th, 6th
    // and 8th.
    rozsah(QDate(2019, 3, 4), QDate(2019, 3, 10));
    spust(ulohy);
    // On the 6th Novák's cancellation counts as "1 1 0" and his code 0 as no menu. On the 8th his
    // D is ordered and issued. Dvořák's kind 2 has no codes, so it orders nothing.
    EXPECT_EQ(soucty(), QStringList({
                            "2019-03-04|1|1|1 0 1|30.00 0.00 30.00|1 0 0|0 0 0",
                            "2019-03-04|1|2|1 0 1|25.00 0.00 25.00|1 0 0|0 0 0",
                            "2019-03-04|2|1|1 0 1|10.00 0.00 10.00|0 0 0|0 0 0",
                            "2019-03-05|1|1|1 0 1|30.00 0.00 30.00|1 0 0|0 0 0",
                            "2019-03-05|1|2|1 0 1|25.00 0.00 25.00|1 0 0|0 0 0",
                            "2019-03-05|2|1|1 1 0|10.00 10.00 0.00|0 0 0|0 0 0",
                            "2019-03-06|1|1|1 0 1|30.00 0.00 30.00|1 0 0|0 0 0",
                            "2019-03-06|1|2|1 1 0|25.00 25.00 0.00|0 0 0|0 0 0",
                            "2019-03-06|2|1|1 0 1|10.00 0.00 10.00|0 0 0|0 0 0",
                            "2019-03-08|1|1|1 0 1|30.00 0.00 30.00|1 0 0|0 0 0",
                            "2019-03-08|1|2|1 0 1|25.00 0.00 25.00|1 0 0|1 0 0",
                            "2019-03-08|2|1|1 0 1|10.00 0.00 10.00|0 0 0|0 0 0",
                        }));
    EXPECT_EQ(p.mesicVypoctu, 3);
}

TEST_F(PorceTest, ModesWithoutAKeyCountNothing)
{
    zak(1, "Novák", "5A");
    mesic(1, 3, 1);
    rozsah(QDate(2019, 3, 4), QDate(2019, 3, 8));
    // The mode numbers are given raw. These two modes have no key, and their runs write no row.
    for (int rezim : {306, 309}) {
        p.rezim = qint16(rezim);
        spust(ulohy);
        EXPECT_EQ(hodnota("select count(*) from disketa"), "0") << rezim;
    }
    // klicPorci returns no key for 300 and 310 either.
    EXPECT_EQ(billing::klicPorci(300), nullptr);
    EXPECT_EQ(billing::klicPorci(310), nullptr);
}

}  // namespace
