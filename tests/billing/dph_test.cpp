// VAT of a month: the rate groups and constants by billing year, the split a billing run
// stores for the VAT report, and the report's rows.
#include "billing/pravidla.h"
#include "tests/billing/tisky.h"

using namespace billingtest;
using billing::KonstantyDph;
using billing::SkupinaDph;

namespace {

// The rate a diner's days are taxed at: the group by the diner's rate, the percentage by
// the billing year; 0 for no VAT, nullopt for a rate outside every group.
TEST(Dph, RateTaxedByYearAndDinersRate)
{
    struct Pripad {
        int rok;
        int dph;
        std::optional<int> delitel;   // base = gross * 100 / delitel
        std::optional<int> sazba;     // tax = base * sazba / 100
    };
    const std::nullopt_t mimo = std::nullopt;
    const QList<Pripad> pripady = {
        {2012, 0, 100, 0},  {2012, 5, mimo, mimo}, {2012, 10, 114, 14}, {2012, 12, 114, 14}, {2012, 15, 114, 14}, {2012, 21, 120, 20},
        {2013, 0, 100, 0},  {2013, 5, mimo, mimo}, {2013, 10, 115, 15}, {2013, 12, 115, 15}, {2013, 15, 115, 15}, {2013, 21, 121, 21},
        {2023, 0, 100, 0},  {2023, 5, mimo, mimo}, {2023, 10, 115, 15}, {2023, 12, 115, 15}, {2023, 15, 115, 15}, {2023, 21, 121, 21},
        {2024, 0, 100, 0},  {2024, 5, mimo, mimo}, {2024, 10, 112, 12}, {2024, 12, 112, 12}, {2024, 15, 112, 12}, {2024, 21, 121, 21},
        {2026, 0, 100, 0},  {2026, 5, mimo, mimo}, {2026, 10, 112, 12}, {2026, 12, 112, 12}, {2026, 15, 112, 12}, {2026, 21, 121, 21},
    };
    for (const Pripad &c : pripady) {
        const KonstantyDph k = billing::konstantyDph(c.rok);
        std::optional<int> delitel, sazba;
        switch (billing::skupinaDph(c.dph)) {
        case SkupinaDph::BezDph:
            delitel = 100;
            sazba = 0;
            break;
        case SkupinaDph::Snizena:
            delitel = k.snizenaDelitel;
            sazba = k.snizenaSazba;
            break;
        case SkupinaDph::Zakladni:
            delitel = k.zakladniDelitel;
            sazba = k.zakladniSazba;
            break;
        case SkupinaDph::Mimo:
            break;
        }
        EXPECT_EQ(delitel, c.delitel) << c.rok << " at " << c.dph << " %";
        EXPECT_EQ(sazba, c.sazba) << c.rok << " at " << c.dph << " %";
        EXPECT_EQ(billing::uplatnenaSazbaDph(c.dph, c.rok), c.sazba) << "shown as applied: " << c.rok << " at " << c.dph << " %";
        if (sazba) {
            EXPECT_EQ(*delitel, 100 + *sazba) << c.rok << " at " << c.dph << " %";
        }
    }
}

// Three diners of March at 12 %, 15 % and 21 % with issued codes, in the VAT report's mode.
// Bases and taxes worked by hand: base = gross * 100 / (100 + rate), tax = base * rate / 100,
// each kept to 4 decimals (half up) before the tax is taken from it.
class DphVypocetTest : public SkolaTest {
protected:
    void SetUp() override
    {
        SkolaTest::SetUp();
        // 25.00 at 12 %: days 1-3 cancelled (day 1 also issued "A"), "A" on days 4-10, "D"
        // on days 11-13: 17 eaten, 8 issued at the standard rate and 3 at the reduced one.
        zak(1, "Novák", "5A", 7, "H", "", 12);
        QMap<int, QString> vydano1 = {{1, "A"}, {11, "D"}, {12, "D"}, {13, "D"}};
        for (int d = 4; d <= 10; ++d)
            vydano1.insert(d, "A");
        mesic(1, 3, 1, "25.00", {{1, "X"}, {2, "X"}, {3, "X"}}, vydano1);
        // 28.00 at 15 %: "D" on days 4-8, "B" on days 11-12; all 20 days eaten.
        zak(2, "Dvořák", "5A", 11, "H", "", 15);
        mesic(2, 3, 1, "28.00", {}, {{4, "D"}, {5, "D"}, {6, "D"}, {7, "D"}, {8, "D"}, {11, "B"}, {12, "B"}});
        // 32.50 at 21 %: "A" on days 4-11, "E" on days 12-14; all 20 days eaten.
        zak(3, "Svoboda", "6B", 3, "H", "", 21);
        QMap<int, QString> vydano3 = {{12, "E"}, {13, "E"}, {14, "E"}};
        for (int d = 4; d <= 11; ++d)
            vydano3.insert(d, "A");
        mesic(3, 3, 1, "32.50", {}, vydano3);
        p.rezim = billing::rvVykazDPH;
    }
};

TEST_F(DphVypocetTest, BasesAndTaxesOfReducedAndStandardRateByBillingYear)
{
    struct Pripad {
        int rok, jakdph, id;
        QString dni0, dni9, dni19, zakl9, dan9, zakl19, dan19;
    };
    const QList<Pripad> pripady = {
        // 2026: the reduced group at 12 % (base divisor 112), whatever the diner's own rate.
        {2026, 0, 1, "0", "17", "0", "379.4643", "45.5357", "0.0000", "0.0000"},
        {2026, 0, 2, "0", "20", "0", "500.0000", "60.0000", "0.0000", "0.0000"},
        {2026, 0, 3, "0", "0", "20", "0.0000", "0.0000", "537.1901", "112.8099"},
        // Issued days decide the standard group only; 12 % and 15 % stay in the reduced one.
        {2026, 1, 1, "0", "17", "0", "379.4643", "45.5357", "0.0000", "0.0000"},
        {2026, 1, 2, "0", "20", "0", "500.0000", "60.0000", "0.0000", "0.0000"},
        {2026, 1, 3, "0", "3", "8", "87.0536", "10.4464", "214.8760", "45.1240"},
        {2026, 2, 3, "0", "3", "17", "87.0536", "10.4464", "456.6116", "95.8884"},
        // 2023: the same groups at 15 % (divisor 115) and 21 %.
        {2023, 1, 1, "0", "17", "0", "369.5652", "55.4348", "0.0000", "0.0000"},
        {2023, 1, 2, "0", "20", "0", "486.9565", "73.0435", "0.0000", "0.0000"},
        {2023, 1, 3, "0", "3", "8", "84.7826", "12.7174", "214.8760", "45.1240"},
    };
    int rok = 0, jakdph = -1;
    QMap<int, QMap<QString, QString>> radky;
    for (const Pripad &c : pripady) {
        if (c.rok != rok || c.jakdph != jakdph) {
            rok = c.rok;
            jakdph = c.jakdph;
            conn.exec(QStringLiteral("UPDATE dni SET jakdph=?"), jakdph);
            p.rokVypoctu = qint16(rok);
            spust();
            radky.clear();
            for (const auto &r : disketa())
                radky.insert(r["id"].toInt(), r);
            ASSERT_EQ(radky.size(), 3);
        }
        const auto &r = radky[c.id];
        const std::string kde = QStringLiteral("%1 basis %2 diner %3").arg(c.rok).arg(c.jakdph).arg(c.id).toStdString();
        EXPECT_EQ(QStringList({r["dni0"], r["dni9"], r["dni19"]}), QStringList({c.dni0, c.dni9, c.dni19})) << kde;
        EXPECT_EQ(QStringList({r["zakl9"], r["dan9"], r["zakl19"], r["dan19"]}), QStringList({c.zakl9, c.dan9, c.zakl19, c.dan19}))
            << kde;
        // Base and tax of the days in the columns give back their gross price.
        const platform::Money cena = platform::Money::parse(r["sazba"]).value();
        const platform::Money brutto = cena * (r["dni9"].toInt() + r["dni19"].toInt());
        EXPECT_EQ(hodnota(QStringLiteral("select round(zakl9+dan9+zakl19+dan19, 2) from disketa where id=%1").arg(c.id)),
                  brutto.toSql())
            << kde;
    }
}

// The VAT report's rows of a diner whose one-time advance is deducted in the billed month
// carry the advance in the amount due; the VAT columns count the days eaten.
TEST_F(TiskyTest, VatReportRowsCarryTheAdvanceOfTheBilledMonth)
{
    brezen();
    conn.exec(QStringLiteral("UPDATE zaci SET jr_zaloha=300, jrz_mesic=3 where id=1"));   // Novák: March
    conn.exec(QStringLiteral("UPDATE zaci SET jr_zaloha=200, jrz_mesic=4 where id=2"));   // Svoboda: April
    conn.exec(QStringLiteral("UPDATE zaci SET jr_zaloha=100, jrz_mesic=3 where id=3"));   // Beneš: March
    const auto tisky = tiskni<TFdph>();
    ASSERT_EQ(tisky.size(), 1);
    const platform::ReportData &data = tisky[0].data;
    EXPECT_EQ(sloupec(data, "jmeno"), QStringList({"Beneš", "Beneš", "Novák", "Svoboda"}));
    EXPECT_EQ(sloupec(data, "jidlo"), QStringList({"1", "2", "1", "1"}));
    // Only kind 1 of a diner deducts the advance, and only in its month.
    EXPECT_EQ(sloupec(data, "jr_zaloha"), QStringList({"100.00", "0.00", "300.00", "0.00"}));
    EXPECT_EQ(sloupec(data, "kcpocet"), QStringList({"500.00", "200.00", "425.00", "650.00"}));
    EXPECT_EQ(sloupec(data, "kc"), QStringList({"400.00", "200.00", "125.00", "650.00"}));
    // 17 days at 25.00 with 15 % in 2019, 20 at 32.50 with 21 %: the advance lowers no base.
    EXPECT_EQ(sloupec(data, "zakl9"), QStringList({"0.0000", "0.0000", "369.5652", "0.0000"}));
    EXPECT_EQ(sloupec(data, "dan9"), QStringList({"0.0000", "0.0000", "55.4348", "0.0000"}));
    EXPECT_EQ(sloupec(data, "zakl19"), QStringList({"0.0000", "0.0000", "0.0000", "537.1901"}));
    EXPECT_EQ(sloupec(data, "zakl0"), QStringList({"500.0000", "200.0000", "0.0000", "0.0000"}));
    EXPECT_EQ(shown, QStringList({"Výkaz DPH", "Probíhá výpočet"}));
}

}  // namespace
