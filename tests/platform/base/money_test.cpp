/*
 * Tests Money, an amount held as a whole number of hellers: parse accepts a dot or a comma and
 * rounds any extra decimals, parseExact refuses any non-zero digit after the second, and the
 * arithmetic and scaling stay in whole hellers.
 */
#include "platform/base/money.h"

#include <gtest/gtest.h>

using platform::Money;

namespace {

TEST(MoneyTest, ParsesWhatTheClerkAndTheServerWrite)
{
    const struct {
        const char *text;
        std::optional<qint64> loose, exact;
    } cases[] = {
        {"12.5", 1250, 1250},     {"12,50", 1250, 1250}, {" -3 ", -300, -300},  {"+7.00", 700, 700},
        {".5", 50, 50},           {"12.345", 1235, {}},  {"-12.345", -1235, {}}, {"12.3400", 1234, 1234},
        {"", {}, {}},             {"1e3", {}, {}},       {"12.5 Kč", {}, {}},   {"1.2.3", {}, {}},
        {"-", {}, {}},            {"99999999999999999999", {}, {}},
    };
    for (const auto &c : cases) {
        const QString t = QString::fromUtf8(c.text);
        const auto loose = Money::parse(t);
        const auto exact = Money::parseExact(t);
        EXPECT_EQ(loose ? std::optional<qint64>(loose->hellers()) : std::nullopt, c.loose) << c.text;
        EXPECT_EQ(exact ? std::optional<qint64>(exact->hellers()) : std::nullopt, c.exact) << c.text;
    }
}

TEST(MoneyTest, FormatsAndComputes)
{
    EXPECT_EQ(Money(-5).toSql(), QStringLiteral("-0.05"));
    EXPECT_EQ(Money(123456).toText(), QStringLiteral("1234,56"));
    EXPECT_EQ(Money(std::numeric_limits<qint64>::min()).toSql(), QStringLiteral("-92233720368547758.08"));
    // 3250 × 21 = 68250, minus 60000 for 600 crowns, plus 50, gives 8300.
    EXPECT_EQ(Money(3250) * 21 - Money::crowns(600) + Money(50), Money(8300));
    // VAT part of 121,00 at 21 %: 21,00; halves round away from zero.
    EXPECT_EQ(Money(12100).scaled(21, 121), Money(2100));
    // 5 × 1 / 2 = 2.5 rounds to 3 and -2.5 to -3, while 4 / 3 rounds down to 1.
    EXPECT_EQ(Money(5).scaled(1, 2), Money(3));
    EXPECT_EQ(Money(-5).scaled(1, 2), Money(-3));
    EXPECT_EQ(Money(4).scaled(1, 3), Money(1));
    EXPECT_THROW(Money(1).scaled(1, 0), std::invalid_argument);
    EXPECT_LT(Money(-1), Money());
}

}  // namespace
