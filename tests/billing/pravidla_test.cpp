/*
 * Checks the billing rules that stand without a database. VAT divisors and rates are chosen by
 * billing year, and a VAT rate is sorted into a group. Variable symbols are taken apart and put
 * together again, and a class filter is split into class names. Every test walks a table of cases
 * and names the input that fails.
 */
#include "billing/pravidla.h"
#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

using namespace billing;

namespace {

TEST(Pravidla, VatConstantsByBillingYear)
{
    // Each divisor is 100 plus its rate: 114 with 14 and 120 with 20.
    const KonstantyDph do2012{114, 14, 120, 20};
    const KonstantyDph od2013{115, 15, 121, 21};
    const KonstantyDph od2024{112, 12, 121, 21};
    struct Pripad {
        int rok;
        KonstantyDph konstanty;
    };
    // Sets change between 2012 and 2013 and between 2023 and 2024. Years before the first change
    // or after the last keep the nearest set.
    const QList<Pripad> pripady = {
        {2007, do2012}, {2012, do2012}, {2013, od2013}, {2019, od2013},
        {2023, od2013}, {2024, od2024}, {2026, od2024}, {2040, od2024},
    };
    for (const Pripad &c : pripady)
        EXPECT_EQ(konstantyDph(c.rok), c.konstanty) << c.rok;
}

TEST(Pravidla, VatGroups)
{
    struct Pripad {
        int dph;
        SkupinaDph skupina;
    };
    // The groups are lists of rates, not ranges. 11 and 13 fall outside the reduced group although
    // 10, 12 and 14 are in it.
    const QList<Pripad> pripady = {
        {0, SkupinaDph::BezDph},    {9, SkupinaDph::Snizena},   {10, SkupinaDph::Snizena}, {12, SkupinaDph::Snizena},
        {14, SkupinaDph::Snizena},  {15, SkupinaDph::Snizena},  {19, SkupinaDph::Zakladni}, {20, SkupinaDph::Zakladni},
        {21, SkupinaDph::Zakladni}, {5, SkupinaDph::Mimo},      {11, SkupinaDph::Mimo},     {13, SkupinaDph::Mimo},
        {29, SkupinaDph::Mimo},     {30, SkupinaDph::Mimo},     {-1, SkupinaDph::Mimo},
    };
    for (const Pripad &c : pripady)
        EXPECT_EQ(skupinaDph(c.dph), c.skupina) << c.dph;
    // A rate outside every group has no rates to offer.
    EXPECT_TRUE(sazbySkupiny(SkupinaDph::Mimo).isEmpty());
}

TEST(Pravidla, VariableSymbolDecodesWhatItBuilds)
{
    struct Pripad {
        QString vs;
        std::optional<VariabilniSymbol> symbol;
    };
    // Nine digits read as year, month, the 105 part and pupil number: "190310507" gives 19, 3,
    // "105", 7. A tenth leading 9 marks an advance. Month 13 or 00, eight digits, a letter or an
    // empty text give nothing.
    const QList<Pripad> pripady = {
        {"190310507", VariabilniSymbol{false, 19, 3, "105", 7}},
        {"9181110523", VariabilniSymbol{true, 18, 11, "105", 23}},
        {"071200199", VariabilniSymbol{false, 7, 12, "001", 99}},
        {"8181110523", std::nullopt},   // ten digits without the advance mark
        {"191310507", std::nullopt},    // month 13
        {"190010507", std::nullopt},
        {"19031050", std::nullopt},
        {"19031050x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Pripad &c : pripady) {
        EXPECT_EQ(VariabilniSymbol::rozloz(c.vs), c.symbol) << c.vs.toStdString();
        // Rebuilding the text is checked here only for two-digit years. Year 7 is checked below
        // through 2007.
        if (c.symbol && c.symbol->rok >= 10) {
            EXPECT_EQ(c.symbol->text(), c.vs);
        }
    }
    // Four-digit years and longer pupil numbers keep their last two digits.
    EXPECT_EQ((VariabilniSymbol{false, 2007, 12, "001", 99}).text(), "071200199");
    // Pupil 107 keeps "07", and pupil 0 is written "00".
    EXPECT_EQ((VariabilniSymbol{false, 2019, 3, "105", 107}).text(), "190310507");
    EXPECT_EQ((VariabilniSymbol{false, 2019, 3, "105", 0}).text(), "190310500");
}

TEST(Pravidla, ClassFilterItems)
{
    struct Pripad {
        QString filtr;
        std::optional<QStringList> tridy;
    };
    // An empty filter gives no list at all, while "," gives an empty list. Quotes are doubled or
    // escaped by a backslash. Spaces outside quotes are dropped, and a quoted space is kept. A
    // repeated class appears once.
    const QList<Pripad> pripady = {
        {"", std::nullopt},
        {"5A", QStringList{"5A"}},
        {"11,12", QStringList{"11", "12"}},
        {"'5A','6B'", QStringList{"5A", "6B"}},
        {"'5A', 6B ,", QStringList{"5A", "6B"}},
        {"'O''B','x\\'y'", QStringList{"O'B", "x'y"}},
        {"5A,5A", QStringList{"5A"}},
        {",", QStringList{}},
        {"' '", QStringList{" "}},
    };
    for (const Pripad &c : pripady)
        EXPECT_EQ(tridyFiltru(c.filtr), c.tridy) << c.filtr.toStdString();
}

}  // namespace
