/*
 * Checks the text helpers: removing diacritics from a fixed table of letters, writing dates and
 * timestamps in the SQL form, and spelling an amount given in hellers as Czech words of whole
 * crowns. Each group runs a table of cases and reports the failing input.
 */
#include "common/core/texthelpers.h"

#include <QLocale>

#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

namespace {

// Test sources hold UTF-8, so every literal with accents is converted through this helper.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(BezDiakritikyTest, CeskaAbeceda)
{
    const QString velka = u8("AÁBCČDĎEÉĚFGHIÍJKLMNŇOÓPQRŘSŠTŤUÚŮVWXYÝZŽ");
    EXPECT_EQ(core::bezDiakritiky(velka), u8("AABCCDDEEEFGHIIJKLMNNOOPQRRSSTTUUUVWXYYZZ"));
    EXPECT_EQ(core::bezDiakritiky(velka.toLower()),
              u8("aabccddeeefghiijklmnnoopqrrssttuuuvwxyyzz"));
    EXPECT_EQ(core::bezDiakritiky(u8("Šťastný Řehoř")), u8("Stastny Rehor"));
    // Upper-case Ł is in the table but lower-case ł is not. That is why "Łukasz Małek" keeps its
    // ł.
    EXPECT_EQ(core::bezDiakritiky(u8("Łukasz Małek")), u8("Lukasz Małek"));
}

TEST(BezDiakritikyTest, VsechnaPismenaTabulky)
{
    // Each group lists the accented letters the table covers and the base letter each one maps to,
    // one for one.
    const std::pair<const char*, const char*> skupiny[] = {
        {"ÁÂĂÄĄ", "AAAAA"}, {"áâăäą", "aaaaa"}, {"ĆÇČ", "CCC"},   {"ćçč", "ccc"},
        {"ĎĐ", "DD"},       {"ďđ", "dd"},       {"ÉĘËĚ", "EEEE"}, {"éęëě", "eeee"},
        {"ÍÎ", "II"},       {"íî", "ii"},       {"ĹĽŁ", "LLL"},   {"ĺľ", "ll"},
        {"ŃŇ", "NN"},       {"ńň", "nn"},       {"ÓÔŐÖ", "OOOO"}, {"óôőö", "oooo"},
        {"ŔŘ", "RR"},       {"ŕř", "rr"},       {"ŚŠŞ", "SSS"},   {"śšş", "sss"},
        {"ŤŢ", "TT"},       {"ťţ", "tt"},       {"ÚŮŰÜ", "UUUU"}, {"úůűü", "uuuu"},
        {"Ý", "Y"},         {"ý", "y"},         {"ŹŽŻ", "ZZZ"},   {"źžż", "zzz"},
    };
    for (const auto& [pismena, zaklad] : skupiny)
        EXPECT_EQ(core::bezDiakritiky(u8(pismena)), u8(zaklad)) << pismena;
}

TEST(BezDiakritikyTest, OstatniZnakyZustavaji)
{
    // Characters outside the list, other Windows-1250 symbols among them, and a
    // character outside the basic plane (two UTF-16 units) pass unchanged.
    const QString ostatni = u8("ł ß × ÷ € § ° ñ ø Æ 0123 ~!@#$%^&*() \t\n 😀");
    EXPECT_EQ(core::bezDiakritiky(ostatni), ostatni);
    EXPECT_EQ(core::bezDiakritiky(QString()), QString());
    const QString jmeno = u8("Pavel Dvořák 😀");
    // The length in UTF-16 units stays the same, even with the emoji's surrogate pair, because
    // characters outside the table are copied unchanged.
    EXPECT_EQ(core::bezDiakritiky(jmeno).size(), jmeno.size());
}

TEST(DatumSQLTest, Datum)
{
    const std::pair<QDate, const char*> pripady[] = {
        {QDate(2020, 1, 1), "2020-01-01"}, {QDate(2019, 3, 5), "2019-03-05"},
        {QDate(2019, 12, 31), "2019-12-31"}, {QDate(999, 2, 3), "999-02-03"},
        {QDate(), ""},
    };
    for (const auto& [datum, text] : pripady)
        EXPECT_EQ(core::datumSQL(datum), QString::fromLatin1(text)) << text;
}

TEST(DatumSQLTest, DatumACasNezavisleNaLokalizaci)
{
    const std::pair<QDateTime, const char*> pripady[] = {
        {QDateTime(QDate(2019, 3, 5), QTime(7, 4, 9)), "2019-03-05 7:04:09"},
        {QDateTime(QDate(2019, 3, 5), QTime(0, 0, 0)), "2019-03-05 0:00:00"},
        {QDateTime(QDate(2020, 1, 1), QTime(23, 59, 59)), "2020-01-01 23:59:59"},
        {QDateTime(QDate(2020, 1, 1), QTime(12, 30, 5, 999)), "2020-01-01 12:30:05"},
        {QDateTime(), ""},
    };
    const QLocale puvodni;
    // The same cases run under Czech and US English default locales to show the output does not
    // depend on the locale.
    for (const auto& jazyk : {QLocale(QLocale::Czech), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(jazyk);
        for (const auto& [cas, text] : pripady)
            EXPECT_EQ(core::datumCasSQL(cas), QString::fromLatin1(text))
                << text << " in " << jazyk.name().toStdString();
    }
    // Restores the default locale so that later tests do not run under the last locale set here.
    QLocale::setDefault(puvodni);
}

TEST(CastkaSlovyTest, Castky)
{
    // Amounts are in hellers and spelled as whole crowns with the hellers cut off. For example,
    // 234500 is 2345 crowns, which gives "dvatisíctřistačtyřicetpět", and 99 gives "nula".
    const std::pair<qint64, const char*> pripady[] = {
        // the worked examples
        {0, "nula"},
        {750, "sedm"},
        {2100, "dvacetjeden"},
        {11000, "stodeset"},
        {100000, "jedentisíc"},
        {234500, "dvatisíctřistačtyřicetpět"},
        {10000000, "stotisíc"},
        {-1200, "minusdvanáct"},
        // the edge cases
        {200000, "dvatisíc"},
        {1000000, "desettisíc"},
        {1500000, "patnácttisíc"},
        {10500000, "stopěttisíc"},
        {20000500, "dvěstětisícpět"},
        {99999900, "devětsetdevadesátdevěttisícdevětsetdevadesátdevět"},
        {99, "nula"}, // hellers are dropped, not rounded
        // around the word tables
        {100, "jeden"},
        {1000, "deset"},
        {1900, "devatenáct"},
        {2000, "dvacet"},
        {9900, "devadesátdevět"},
        {10000, "sto"},
        {10100, "stojeden"},
        {11900, "stodevatenáct"},
        {40000, "čtyřista"},
        {100100, "jedentisícjeden"},
        {1001000, "desettisícdeset"},
        {2101000, "dvacetjedentisícdeset"},
        {99999999, "devětsetdevadesátdevěttisícdevětsetdevadesátdevět"},
        {-99999999, "minusdevětsetdevadesátdevěttisícdevětsetdevadesátdevět"},
        {-50, "minusnula"}, // a negative amount below one crown
        // a million crowns or more: digits
        {100000000, "1000000"},
        {123456789, "1234567"},
        {-100000000, "-1000000"},
        {std::numeric_limits<qint64>::max(), "92233720368547758"},
        {std::numeric_limits<qint64>::min(), "-92233720368547758"},
    };
    for (const auto& [halere, slova] : pripady)
        EXPECT_EQ(core::castkaSlovy(halere), QString::fromUtf8(slova)) << halere;
}

} // namespace
