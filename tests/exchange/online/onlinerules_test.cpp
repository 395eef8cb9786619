/*
 * Tests the pure rules behind the online exchange by calling each helper with fixed inputs and
 * comparing against literal expected values. These helpers check that an ICO is digits only, write
 * a day's Czech text, test the September-to-August school year and compute the serving-day dates
 * DATUM_UZ and DATUM_UZ2. The last test has the inter.err writer append one masked entry to a file
 * in a temporary directory.
 */
#include "exchange/intererr.h"
#include "exchange/onlinerules.h"
#include "platform/base/files.h"
#include "tests/support/qstring_print.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(OnlineRules, IcoIsDigitsOnly)
{
    for (const char *ok : {"70985103", "1", "00012345"})
        EXPECT_TRUE(exchange::platneIco(QString::fromLatin1(ok))) << ok;
    // Leading or inner spaces, a quote, an SQL fragment, a country prefix and non-ASCII digits all
    // fail, as does the empty string.
    for (const char *bad : {"", " 70985103", "7098 5103", "70985103'", "1;drop", "CZ70985103", "१२"})
        EXPECT_FALSE(exchange::platneIco(QString::fromUtf8(bad))) << bad;
}

TEST(OnlineRules, DayTextHasTheCzechDayName)
{
    // The date is zero-padded dd.MM.yyyy and is followed by the lowercase Czech weekday, with
    // 26.10.2026 being a Monday.
    EXPECT_EQ(exchange::textDne(QDate(2026, 10, 26)), QStringLiteral("26.10.2026 pondělí"));
    EXPECT_EQ(exchange::textDne(QDate(2026, 11, 4)), QStringLiteral("04.11.2026 středa"));
    EXPECT_EQ(exchange::textDne(QDate(2027, 1, 1)), QStringLiteral("01.01.2027 pátek"));
    EXPECT_EQ(exchange::textDne(QDate(2027, 1, 3)), QStringLiteral("03.01.2027 neděle"));
}

TEST(OnlineRules, SchoolYearRunsFromSeptemberToAugust)
{
    // Both ends are inclusive: 1 September of the first year through 31 August of the second,
    // while the day before and the day after fall outside.
    EXPECT_FALSE(exchange::veSkolnimRoce(QDate(2026, 8, 31), 2026, 2027));
    EXPECT_TRUE(exchange::veSkolnimRoce(QDate(2026, 9, 1), 2026, 2027));
    EXPECT_TRUE(exchange::veSkolnimRoce(QDate(2027, 8, 31), 2026, 2027));
    EXPECT_FALSE(exchange::veSkolnimRoce(QDate(2027, 9, 1), 2026, 2027));
}

TEST(OnlineRules, DatumUzIsTheServingDayBefore)
{
    // Monday 26.10.2026; Wednesday 28.10. is a holiday; no cooking on weekends.
    const QDate dnes(2026, 10, 26);
    const QSet<QDate> svatky = {QDate(2026, 10, 28)};
    // A kitchen closed on weekends and on the holiday. The sVikendem lambda skips only the
    // holiday.
    auto bezVikendu = [&](const QDate &d) { return d.dayOfWeek() < 6 && !svatky.contains(d); };
    auto sVikendem = [&](const QDate &d) { return !svatky.contains(d); };
    struct Case {
        const char *name;
        std::function<bool(const QDate &)> serving;
        int kolikaty;
        QList<int> days;   // day of month of DATUM_UZ for 27.10. .. 9.11.
    };
    const Case cases[] = {
        // A Monday gets the Friday before; Saturday and Sunday keep Friday's value.
        {"DATUM_UZ", bezVikendu, 1, {26, 26, 27, 29, 29, 29, 30, 2, 3, 4, 5, 5, 5, 6}},
        {"DATUM_UZ2", bezVikendu, 2, {23, 23, 26, 27, 27, 27, 29, 30, 2, 3, 4, 4, 4, 5}},
        {"weekend cooking", sVikendem, 1, {26, 26, 27, 29, 30, 31, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case &c : cases) {
        // For Thursday 29.10, the first serving day back skips the 28.10 holiday and lands on
        // 27.10, and the second lands on 26.10. Days that are not served, such as 28.10 or the
        // weekend, repeat the previous day's value.
        const QList<QDate> uz = exchange::datumyUz(dnes, 14, c.kolikaty, c.serving);
        ASSERT_EQ(uz.size(), 14) << c.name;
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(uz[i].day(), c.days[i]) << c.name << ", day " << dnes.addDays(i + 1).toString().toStdString();
    }
    // With no serving day before it, a day keeps today (yesterday for DATUM_UZ2).
    auto nic = [](const QDate &d) { return d >= QDate(2026, 10, 30); };
    // No day before 30.10 counts as serving, so each of 27.10–29.10 has no serving day before it
    // and takes the fallback.
    EXPECT_EQ(exchange::datumyUz(dnes, 3, 1, nic), QList<QDate>(3, dnes));
    EXPECT_EQ(exchange::datumyUz(dnes, 3, 2, nic), QList<QDate>(3, dnes.addDays(-1)));
}

TEST(InterErr, EntriesAreAppendedWithPasswordsHidden)
{
    // The writer appends, so a line written beforehand must still come first.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("inter.err"));
    platform::writeTextLines(file, {QStringLiteral("older entry")});
    const QString skript = QStringLiteral("BEGIN;\nUPDATE zaci SET heslo='4711' WHERE id = 5 and ICO='1';\ncommit;");
    // The last argument lists texts to mask: each occurrence in both the error text and the script
    // becomes a quoted run of five asterisks, while the id 5 and the ICO stay readable.
    exchange::zapisInterErr(file, QDateTime(QDate(2026, 10, 26), QTime(7, 5, 9)), 1,
                            QStringLiteral("near '4711' WHERE id = 5'"), skript, {QStringLiteral("'4711'")});
    // An entry is a dashed separator, a DL line with the time (hour not padded), the row number,
    // the masked error, a -- line and then the script split into its lines.
    const QStringList expected = {
        QStringLiteral("older entry"),
        QStringLiteral("-------------------------------------"),
        QStringLiteral("DL 26.10.2026 7:05:09"),
        QStringLiteral("radek 1"),
        QStringLiteral("chyba near '*****' WHERE id = 5'"),
        QStringLiteral("--"),
        QStringLiteral("BEGIN;"),
        QStringLiteral("UPDATE zaci SET heslo='*****' WHERE id = 5 and ICO='1';"),
        QStringLiteral("commit;"),
    };
    EXPECT_EQ(platform::readTextLines(file), expected);
}

}  // namespace
