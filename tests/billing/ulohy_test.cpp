/*
 * Runs the default billing tasks, billing::vychoziUlohy, directly against the test school without
 * any dialog. Each test sets up diners and monthly bills through the SkolaTest helpers, sets the
 * run parameters in p, calls spust and reads the disketa table back as text rows. The cases cover
 * the summary split by group or by payment type, the payment type each settlement mode keeps,
 * advance bills, non-payers, the diner card, regular-payment totals and the rows dropped by the
 * class overview and other prices. Some tests also check what the run wrote back into jidlo, or
 * that it wrote nothing there.
 */
#include "billing/ulohy.h"
#include "billing/vypocet.h"
#include "tests/billing/skola.h"

using namespace billingtest;

namespace {

using Radky = QList<QMap<QString, QString>>;

// Adds helpers that read disketa back as "|"-joined text rows and set a diner's group.
class UlohyTest : public SkolaTest {
protected:
    void spust() { SkolaTest::spust(billing::vychoziUlohy()); }

    // One text per row of disketa: the named columns joined by "|", rows in the table's order.
    QStringList vypis(const QString &sloupce, const QString &poradi = QStringLiteral("ids"))
    {
        QStringList out;
        for (const auto &r : radky(QStringLiteral("select %1 from disketa order by %2").arg(sloupce, poradi))) {
            QStringList hodnoty;
            for (const QString &s : sloupce.split(QLatin1Char(',')))
                hodnoty << r.value(s.trimmed().toLower());
            out << hodnoty.join(QLatin1Char('|'));
        }
        return out;
    }
    void skupina(int id, const QString &s) { conn.exec(QStringLiteral("UPDATE zaci SET skupina=? where id=?"), s, id); }
};

TEST_F(UlohyTest, SummaryKeepsGroupsWithDaysOrRegularPaymentAndIgnoresAdvances)
{
    // Group A: cash, one day cancelled, and a second kind.
    zak(1, "Novák", "5A", 7, "H");
    mesic(1, 3, 1, "25.00", {{4, "X"}});
    mesic(1, 3, 2, "10.00");
    // Group A: an account number without bank code; the month cancelled as a whole but with a
    // regular payment, and the advance deducted in March.
    zak(2, "Dvořák", "5A", 11, "123456789", "", 15, "0", "500.00", 3);
    mesic(2, 3, 1, "25.00", {}, {}, "Z", "300.00");
    // Group B: neither serving days nor regular payment.
    zak(3, "Svoboda", "6B", 3, "*");
    mesic(3, 3, 1, "32.50", {}, {}, "Z");
    skupina(1, "A");
    skupina(2, "A");
    skupina(3, "B");

    struct Pripad {
        int rozdelit;
        QString sloupce;
        QStringList radky;
    };
    // With rozdelit 0 the rows go by group and only skupina is filled. Group A kind 1 has 20 days
    // with 1 cancelled, so 19 counted and 500.00 − 25.00 = 475.00, plus Dvořák's 300.00 regular
    // payment makes kc 775.00. Group B has neither days nor payment and gives no row. With
    // rozdelit 1 only typplatby is filled.
    QList<Pripad> pripady = {
        {0, "skupina,typplatby",
         {"A||1|20|1|19|500.00|25.00|475.00|300.00|775.00|3|2019", "A||2|20|0|20|200.00|0.00|200.00|0.00|200.00|3|2019"}},
        {1, "typplatby,skupina", {}},
    };
    // By payment type in the server's order of the types ("1" before "H" in cp1250).
    const QMap<QString, QStringList> podleTypu = {
        {"1", {"1||1|0|0|0|0.00|0.00|0.00|300.00|300.00|3|2019"}},
        {"H", {"H||1|20|1|19|500.00|25.00|475.00|0.00|475.00|3|2019", "H||2|20|0|20|200.00|0.00|200.00|0.00|200.00|3|2019"}},
    };
    // The type split's rows come in the server's collation order of typplatby, so the expected
    // list is built in that order at run time.
    for (const QString &typ : poradiServeru(QStringLiteral("disketa"), QStringLiteral("typplatby"), podleTypu.keys()))
        pripady[1].radky << podleTypu[typ];
    p.rezim = billing::rvSumarne;
    for (const Pripad &c : pripady) {
        p.rozdelit = qint16(c.rozdelit);
        spust();
        EXPECT_EQ(vypis(c.sloupce + ",jidlo,celkem,odhlasek,pocet,kccelkem,kcodhlasek,kcpocet,pzal,kc,mesic,rok"), c.radky)
            << "split " << c.rozdelit;
        // Summary rows must carry no diner's id, name, variable symbol or advance.
        EXPECT_EQ(hodnota("select count(*) from disketa where id<>0 or jmeno<>'' or vs<>'' or jr_zaloha<>0"), "0");
    }
    // The diners' own rows got their bills, the advance subtracted.
    EXPECT_EQ(hodnota("select castka from jidlo where id=2 and mesic=3 and jidlo=1"), "-200.00");
}

TEST_F(UlohyTest, EachSettlementKindKeepsOnlyItsPaymentType)
{
    ctx.maSporoziro = true;
    zak(1, "Hotový", "5A", 1, "H");
    zak(2, "Složenka", "5A", 2, "*");
    zak(3, "Faktura", "5A", 3, "F");
    zak(4, "Banka", "5A", 4, "1234567890", "0100");
    zak(5, "Spořitel", "5A", 5, "1234567890", "0800");
    zak(6, "Bez typu", "5A", 6, "");
    zak(7, "Jen účet", "5A", 7, "987654", "");
    for (int id = 1; id <= 7; ++id)
        mesic(id, 3, 1);

    // Pairs of mode and the only id left. Mode 1 keeps the 0800 account, 2 keeps "*", 3 keeps "H",
    // 4 keeps the 0100 account and 5 keeps "F". No mode keeps the diner without a type or the one
    // with an account but no bank code.
    const QList<QPair<int, QString>> pripady = {{1, "5"}, {2, "2"}, {3, "1"}, {4, "4"}, {5, "3"}};
    for (const auto &[rezim, zustane] : pripady) {
        p.rezim = qint16(rezim);
        spust();
        EXPECT_EQ(vypis("id").join(','), zustane) << "mode " << rezim;
    }
    // The advance bills go through the same filter.
    conn.exec(QStringLiteral("UPDATE zaci SET jr_zaloha=100"));
    // jenJRZ bills only the advances. With cash mode only the "H" diner stays, and kc is his
    // 100.00 advance.
    p.jenJRZ = 1;
    p.rezim = billing::rvHotove;
    spust();
    EXPECT_EQ(vypis("id,kc"), QStringList({"1|100.00"}));
}

TEST_F(UlohyTest, AdvanceBillsOfTheSchoolYearWithTheAmountInWords)
{
    ctx.maSporoziro = true;
    zak(1, "Novák", "5A", 7, "*", "", 15, "0", "150.00", 11);
    zak(2, "Dvořák", "6B", 2, "1234567890", "0800", 15, "0", "-150.00", 11);
    zak(3, "Svoboda", "6B", 3, "H", "", 15, "0", "0.00", 11);
    zak(4, "Černý", "6B", 4, "1234567890", "0300", 15, "0", "1234.50", 11);
    conn.exec(QStringLiteral("INSERT INTO zaci (id, srok, jmeno, trida, jr_zaloha) VALUES (5, '20172018', 'Loňský', '5A', 80)"));
    mesic(1, 11, 1);

    // Mode 6 with jenJRZ lists the advances of November 2018. Svoboda's 0.00 advance drops out, a
    // negative advance keeps its sign, also in words, and the 20172018 diner never appears. The
    // words cover whole crowns only, so 1234.50 is written as 1234.
    p.rezim = 6;
    p.jenJRZ = 1;
    p.mesicVypoctu = 11;
    p.rokVypoctu = 2018;
    spust();
    EXPECT_EQ(vypis("id,jmeno,trida,cislo_zaka,ulice,karta,spec_symb,ucet,kod_banky,typplatby,jr_zaloha,kc,slovy,vs,mesic,rok"),
              QStringList({"1|Novák|5A|7|Dlouhá 1|0A1B|77|*||*|150.00|150.00|stopadesát|9181110507|11|2018",
                           "2|Dvořák|6B|2|Dlouhá 1|0A1B|77|1234567890|0800|S|-150.00|-150.00|minusstopadesát|9181110602|11|2018",
                           "4|Černý|6B|4|Dlouhá 1|0A1B|77|1234567890|0300|B|1234.50|1234.50|jedentisícdvěstětřicetčtyři|"
                           "9181110604|11|2018"}));
    EXPECT_EQ(hodnota("select count(*) from jidlo where castka<>0"), "0") << "nothing written back";

    // One diner of one class.
    p.idZaka = 2;
    // Both filters apply together; p keeps mode 6, jenJRZ and the month from the run before.
    p.filtrTrid = "6B";
    spust();
    EXPECT_EQ(vypis("id"), QStringList({"2"}));
}

TEST_F(UlohyTest, NonPayersAreTheMonthsWhosePaymentDiffersFromTheBill)
{
    // Sets the kind-1 payment of one month. An empty dne gives an invalid QDate, which the rows
    // read back as an empty dat_uhrady.
    const auto platba = [this](int id, int mesic, const QString &uhrazeno, const QString &dne = QString()) {
        conn.exec(QStringLiteral("UPDATE jidlo SET uhrazeno=?, dat_uhrady=? where id=? and mesic=? and jidlo=1"),
                  platform::Money::parse(uhrazeno).value(), QDate::fromString(dne, Qt::ISODate), id, mesic);
    };
    zak(1, "Novák", "5A", 7, "*");
    // September paid in full, October underpaid, November paid twice over, December neither
    // billed nor paid, January unpaid with a second kind, February after the month asked for.
    mesic(1, 9, 1, "25.00", {}, {}, "", "0", "400.00");
    platba(1, 9, "400.00", "2018-10-05");
    mesic(1, 10, 1, "25.00", {}, {}, "", "0", "500.00");
    platba(1, 10, "450.00", "2018-11-05");
    mesic(1, 11, 1, "25.00", {}, {}, "", "0", "300.00");
    platba(1, 11, "600.00", "2018-12-05");
    mesic(1, 12, 1, "25.00");
    mesic(1, 1, 1, "25.00", {}, {}, "", "0", "420.00");
    mesic(1, 1, 2, "10.00", {}, {}, "", "0", "105.00");
    mesic(1, 2, 1, "25.00", {}, {}, "", "0", "380.00");
    // A second kind whose month is cancelled as a whole adds nothing; its first kind is
    // cancelled too and still listed.
    mesic(1, 10, 2, "10.00", {}, {}, "Z", "0", "80.00");
    zak(2, "Dvořák", "6B", 2, "1234567890", "0800");
    mesic(2, 1, 1, "32.50", {}, {}, "Z", "0", "0.00");
    platba(2, 1, "50.00", "2019-01-20");
    // Another school year's rows never count.
    conn.exec(QStringLiteral("INSERT INTO jidlo (id, srok, mesic, rok, jidlo, castka) VALUES (1, '20172018', 1, 2018, 1, 99.00)"));

    ctx.maSporoziro = true;
    // Only the "S" and "*" diners are asked for, for January 2019.
    p.typyPlateb = "S*";
    p.mesicVypoctu = 1;
    p.rokVypoctu = 2019;
    const QString sloupce = "id,jidlo,mesic,rok,castka,uhrazeno,dat_uhrady,jmeno,typplatby,vs";

    p.rezim = billing::rvNeplatici;
    spust();
    // A month is listed when its bill, summed over kinds, differs from its payment. September,
    // paid exactly, and December, with nothing billed or paid, drop out, while November, overpaid,
    // stays. January sums 420.00 + 105.00 = 525.00, and February lies after the month asked for.
    // October's second kind, cancelled as a whole, adds nothing to its 500.00.
    EXPECT_EQ(vypis(sloupce, "id,rok,mesic"),
              QStringList({"1|1|10|2018|500.00|450.00|2018-11-05|Novák|*|181010507",
                           "1|1|11|2018|300.00|600.00|2018-12-05|Novák|*|181110507",
                           "1|1|1|2019|525.00|0.00||Novák|*|190110507",
                           "2|1|1|2019|0.00|50.00|2019-01-20|Dvořák|S|190110602"}));

    // This mode keeps only the month asked for, so January alone remains for both diners.
    p.rezim = billing::rvNeplaticiUhrady;
    spust();
    EXPECT_EQ(vypis("id,mesic,castka,uhrazeno", "id"), QStringList({"1|1|525.00|0.00", "2|1|0.00|50.00"}));

    // One meal kind: the second kind's bill is not added.
    ctx.pocetjidel = 1;
    spust();
    EXPECT_EQ(vypis("id,castka", "id"), QStringList({"1|420.00", "2|0.00"}));
    // Put back so that the filter cases below count both kinds again.
    ctx.pocetjidel = 2;

    // The payment types asked for, and the class filter.
    struct Pripad {
        QString typy, filtr;
        QStringList id;
    };
    // Types are matched against each diner's type, so "HBF" and the empty string list nobody. The
    // class filter takes one class or a comma-separated list.
    const QList<Pripad> pripady = {
        {"S", "", {"2"}}, {"*", "", {"1"}}, {"HBF", "", {}}, {"", "", {}}, {"S*", "6B", {"2"}}, {"S*", "5A,6B", {"1", "2"}},
    };
    for (const Pripad &c : pripady) {
        p.typyPlateb = c.typy;
        p.filtrTrid = c.filtr;
        spust();
        EXPECT_EQ(vypis("id", "id"), c.id) << c.typy.toStdString() << " " << c.filtr.toStdString();
    }
    EXPECT_EQ(hodnota("select count(*) from jidlo where castka=99"), "1") << "the non-payer list writes nothing";
}

TEST_F(UlohyTest, CardHasEveryMonthOfTheDinersSchoolYear)
{
    zak(1, "Novák", "5A", 7);
    zak(2, "Dvořák", "5A", 8);
    mesic(1, 9, 1, "25.00", {}, {}, "", "100.00", "400.00");
    mesic(1, 9, 2, "10.00", {}, {}, "Z", "0", "0.00");
    mesic(1, 1, 1, "25.00", {}, {}, "", "0", "420.00");
    mesic(2, 9, 1);
    conn.exec(QStringLiteral("UPDATE jidlo SET uhrazeno=400, dat_uhrady='2018-10-02' where id=1 and mesic=9 and jidlo=1"));
    conn.exec(QStringLiteral("INSERT INTO jidlo (id, srok, mesic, rok, jidlo, castka) VALUES (1, '20172018', 9, 2017, 1, 99.00)"));

    p.rezim = billing::rvKartaZaka;
    p.idZaka = 1;
    // Even with mesicVypoctu at 8, the card lists September's two kinds and January of the current
    // school year. The 2017 row and Dvořák's month are left out.
    p.mesicVypoctu = 8;
    spust();
    EXPECT_EQ(vypis("mesic,rok,jidlo,sazba,zrusen,pzal,castka,uhrazeno,dat_uhrady,jmeno,vs", "rok,mesic,jidlo"),
              QStringList({"9|2018|1|25.00||100.00|400.00|400.00|2018-10-02|Novák|180910507",
                           "9|2018|2|10.00|Z|0.00|0.00|0.00||Novák|180910507",
                           "1|2019|1|25.00||0.00|420.00|0.00||Novák|190110507"}));
}

TEST_F(UlohyTest, RegularPaymentTotalsOfTheTwoHalvesOfTheYear)
{
    zak(1, "Novák", "5A", 7);
    zak(2, "Dvořák", "5A", 8);
    zak(3, "Svoboda", "6B", 3);
    for (int m : {9, 12})
        mesic(1, m, 1, "25.00", {}, {}, "", "200.00");
    mesic(1, 12, 2, "25.00", {}, {}, "", "50.00");
    for (int m : {1, 8})
        mesic(1, m, 1, "25.00", {}, {}, "", "150.00");
    mesic(3, 3, 1, "25.00", {}, {}, "", "75.50");
    conn.exec(QStringLiteral("INSERT INTO jidlo (id, srok, mesic, rok, jidlo, pzal) VALUES (2, '20172018', 9, 2017, 1, 99.00)"));

    p.rezim = billing::rvPravPlatby;
    const QString sloupce = "id,jmeno,trida,ulice,karta,pzal,jr_zaloha";
    spust();
    // pzal adds September to December: 200 + 200 + 50 = 450.00. jr_zaloha adds January to August:
    // 150 + 150 = 300.00, and Svoboda's March 75.50 goes there as well. Dvořák's only row is from
    // 20172018, so his totals are zero, but he is still listed.
    EXPECT_EQ(vypis(sloupce, "id"), QStringList({"1|Novák|5A|Dlouhá 1|0A1B|450.00|300.00", "2|Dvořák|5A|Dlouhá 1|0A1B|0.00|0.00",
                                                 "3|Svoboda|6B|Dlouhá 1|0A1B|0.00|75.50"}));
    p.filtrTrid = "5A";
    spust();
    EXPECT_EQ(vypis("id", "id"), QStringList({"1", "2"}));
    // The filter also takes a list of quoted classes; 7C has no diners and adds nothing.
    p.filtrTrid = "'6B','7C'";
    spust();
    EXPECT_EQ(vypis("id", "id"), QStringList({"3"}));
}

TEST_F(UlohyTest, ClassOverviewAndOtherPricesDropTheirRows)
{
    zak(1, "Novák", "5A", 7);
    mesic(1, 3, 1, "25.00", {}, {}, "Z");
    mesic(1, 3, 2, "0.00", {}, {}, "Z");
    mesic(1, 3, 3, "0.00");
    ctx.pocetjidel = 3;

    p.rezim = billing::rvPrehledTridy;
    spust();
    // The class overview drops only kind 2, whose month is cancelled at a price of 0.00. Kind 1 is
    // cancelled but priced 25.00 and stays, and kind 3 is not cancelled.
    EXPECT_EQ(vypis("jidlo", "jidlo"), QStringList({"1", "3"})) << "a cancelled month priced above 0 stays";

    // Once the calendar names kind 3, other prices keep that kind's row alone.
    conn.exec(QStringLiteral("UPDATE dni SET cislojidla=3"));
    p.rezim = billing::rvOstatniCeny;
    spust();
    EXPECT_EQ(vypis("jidlo,cena1", "jidlo"), QStringList({"3|4.50"}));
}

}  // namespace
