// The savings-bank direct-debit file against files written by hand from the layout table
// (tests/payments/savings/make_savings.py) and line by line at the table's widths.
#include "payments/savingsdebitfile.h"

#include "platform/base/files.h"
#include "tests/support/qstring_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using payments::SavingsDebitFile;
using payments::SavingsOrder;
using platform::Money;

// Every header carries this date as "270314", and due dates take its year and month: due day 5
// gives "270305".
const QDate kDnes(2027, 3, 14);
// The name has diacritics; the NP line for "ZŠ" reads "NP:ZS".
const QString kNazev = QStringLiteral("Mateřská škola Šťastná, Žďár nad Sázavou");

Money kc(const char *text)
{
    // The optional is dereferenced unchecked, so every literal passed in must parse.
    return *Money::parseExact(QString::fromLatin1(text));
}

SavingsOrder prikaz(const QString &ucet, const QString &specSymb, qint64 id, Money castka,
                    const QString &trida = QStringLiteral("5.A"), const QString &jmeno = QStringLiteral("Adámek Jan"))
{
    // The fields go in aggregate order, with "2703050101" fourth. The VK line repeats that value,
    // as "VK:2703050101".
    return {ucet, specSymb, id, QStringLiteral("2703050101"), trida, jmeno, castka};
}

QByteArray obsah(const QString &path)
{
    QFile f(path);
    // A missing file yields marker bytes that name its path, so the comparison fails instead of
    // matching two empty arrays.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

// A line cut into fields of these widths, the rest (which should be empty) last.
QStringList rozrizni(const QString &line, std::initializer_list<int> widths)
{
    QStringList fields;
    qsizetype at = 0;
    for (int w : widths) {
        fields << line.mid(at, w);
        at += w;
    }
    // The remainder is expected to be "", so a line longer than the listed widths fails the
    // comparison.
    fields << line.mid(at);
    return fields;
}

TEST(SavingsDebitFileTest, WritesTheGoldenFiles)
{
    // The month mixes positive amounts with a refund of -120.50 and includes a seven-digit id.
    const QList<SavingsOrder> mesic = {
        {QStringLiteral("1234567890"), QString(), 17, QStringLiteral("2703050101"), "5.A", QStringLiteral("Adámek Jan"),
         kc("525.00")},
        {QStringLiteral("0987654321"), QStringLiteral("778899"), 23, QStringLiteral("2703050102"), "5.A",
         QStringLiteral("Dvořák Petr"), kc("-120.50")},
        {QStringLiteral("5555555555"), QString(), 1234567, QStringLiteral("2703060103"), "6.B",
         QStringLiteral("Šimková Eva"), kc("8.20")},
    };
    const struct {
        const char *golden;
        QList<SavingsOrder> orders;
    } cases[] = {{"month", mesic}, {"empty", {}}};

    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        // The file name is made from the account's last ten digits with a dot before the final two
        // and "a" appended: 19-2000145399 gives 20001453.99a.
        const SavingsDebitFile file(kNazev, QStringLiteral("19-2000145399"), 5, 100, QStringLiteral("4512"), kDnes);
        ASSERT_EQ(file.fileName(), "20001453.99a");
        const QString path = dir.filePath(QString::fromLatin1(c.golden));
        platform::writeTextLines(path, file.lines(c.orders));
        // The comparison is byte for byte against the golden file kept in the source tree.
        EXPECT_EQ(obsah(path),
                  obsah(QStringLiteral(OBEDAR_SOURCE_DIR "/tests/payments/savings/%1/20001453.99a").arg(c.golden)));
    }
}

TEST(SavingsDebitFileTest, OrderAndTotalsLinesCutAtTheTableWidths)
{
    const SavingsDebitFile file(kNazev, QStringLiteral("1234567890"), 28, 7, QStringLiteral("1"), kDnes);
    // A negative amount gives type 11 and a positive one type 32. Amounts are written in hellers
    // over 15 digits with no sign: -120.50 becomes 000000000012050. An empty specific symbol falls
    // back to the id, zero-padded to 10 digits. An id that is too long keeps its last ten digits:
    // 12345678901 becomes 2345678901. Due day 28 gives 270328.
    const struct {
        const char *name;
        SavingsOrder order;
        QStringList bz;   // type, amount, due date, bank, prefix, account, symbol, constant, rest
    } cases[] = {
        {"a refund of 120.50", prikaz("0987654321", "778899", 23, kc("-120.50")),
         {"11", "000000000012050", "270328", "0000800", "000000", "0987654321", "0000778899", "0308", ""}},
        {"no specific symbol: the id", prikaz("1111111111", "", 17, kc("525.00")),
         {"32", "000000000052500", "270328", "0000800", "000000", "1111111111", "0000000017", "0308", ""}},
        {"a collection of 0.05", prikaz("2222222222", "1", 5, kc("0.05")),
         {"32", "000000000000005", "270328", "0000800", "000000", "2222222222", "0000000001", "0308", ""}},
        {"too long: the last digits", prikaz("3333333333", "", 12345678901, kc("-99999999.99")),
         {"11", "000009999999999", "270328", "0000800", "000000", "3333333333", "2345678901", "0308", ""}},
    };
    QList<SavingsOrder> orders;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = file.lines({c.order});
        // For one order the lines are UZ, NP, BZ, TE, VK and, last, KZ.
        ASSERT_EQ(lines.size(), 6);
        ASSERT_TRUE(lines[2].startsWith("BZ:"));
        // The "BZ:" prefix is stripped before the line is cut.
        EXPECT_EQ(rozrizni(lines[2].mid(3), {2, 15, 6, 7, 6, 10, 10, 4}), c.bz);
        EXPECT_EQ(lines[3], "TE:Obedar");
        EXPECT_EQ(lines[4], "VK:2703050101");
        orders << c.order;
    }

    // Refunds first, then collections: count (7) and the sum of absolute amounts (15).
    const QString kz = file.lines(orders).constLast();
    ASSERT_TRUE(kz.startsWith("KZ:"));
    EXPECT_EQ(rozrizni(kz.mid(3), {7, 15, 7, 15}),
              QStringList({"0000002", "000010000012049", "0000002", "000000000052505", ""}));
    // totals() must agree with the numbers written in the KZ line.
    const payments::SavingsTotals t = SavingsDebitFile::totals(orders);
    EXPECT_EQ(t.vratky, 2);
    EXPECT_EQ(t.vratkyKc, kc("100000120.49"));
    EXPECT_EQ(t.inkasa, 2);
    EXPECT_EQ(t.inkasaKc, kc("525.05"));
}

TEST(SavingsDebitFileTest, HeaderNumberDayAndFileName)
{
    // In the expected headers, the dash is dropped from the account and the file number keeps only
    // its last two digits: 100 becomes "00" and 7 becomes "07". These are followed by kDnes as
    // 270314, then 2703, then the org 4512.
    const struct {
        const char *ucet;
        int den;
        int cislo;
        const char *header;
        const char *due;
        const char *fileName;
    } cases[] = {
        {"1234567890", 5, 100, "UZ:N1234567890" "01" "00" "270314" "2703" "4512" "3646", "270305", "12345678.90a"},
        {"19-2000145399", 31, 7, "UZ:N192000145399" "01" "07" "270314" "2703" "4512" "3646", "270331", "20001453.99a"},
        {"000019-0000012345", 15, 42, "UZ:N0000190000012345" "01" "42" "270314" "2703" "4512" "3646", "270315",
         "00000123.45a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ucet);
        const SavingsDebitFile file(QStringLiteral("ZŠ"), QString::fromLatin1(c.ucet), c.den, c.cislo,
                                    QStringLiteral("4512"), kDnes);
        const QStringList lines = file.lines({prikaz("1234567890", "", 1, kc("1"))});
        EXPECT_EQ(lines[0], c.header);
        EXPECT_EQ(lines[1], "NP:ZS");
        // Skipping "BZ:", the type and the amount lands on the six-character due date.
        EXPECT_EQ(lines[2].mid(3 + 2 + 15, 6), c.due);
        EXPECT_EQ(file.fileName(), c.fileName);
    }
}

TEST(SavingsDebitFileTest, AccountsAndSchoolRecordThatCannotBeWritten)
{
    const QList<SavingsOrder> dobre = {prikaz("1234567890", "", 1, kc("1")), prikaz("0000000001", "", 2, kc("-1"))};
    // An empty string means every account can be written.
    EXPECT_EQ(SavingsDebitFile::spatnyUcet(dobre), "");
    const struct {
        const char *ucet;
    } spatne[] = {{"123456789"}, {"12345678901"}, {"19-1234567"}, {"12345 6789"}, {""}};
    for (const auto &c : spatne) {
        SCOPED_TRACE(c.ucet);
        QList<SavingsOrder> orders = dobre;
        // A bad account goes in at index 1 and another bad one, empty, at the end. The message
        // must name only the first, by class#name.
        orders.insert(1, prikaz(QString::fromLatin1(c.ucet), "", 3, kc("2"), "7.C", QStringLiteral("Říha Ondřej")));
        orders << prikaz("", "", 4, kc("3"), "9.A", QStringLiteral("Další"));
        EXPECT_EQ(SavingsDebitFile::spatnyUcet(orders), "Špatný účet u 7.C#Říha Ondřej") << "the first bad row";
    }

    // Days 1 and 31 are accepted while 0 and 32 are refused. Empty and "-" accounts are refused
    // whatever the day.
    const struct {
        const char *ucet;
        int den;
        bool dobre;
    } skoly[] = {{"1234567890", 1, true}, {"1234567890", 31, true}, {"1234567890", 0, false},
                 {"1234567890", 32, false}, {"", 5, false}, {"-", 5, false}};
    for (const auto &s : skoly) {
        SCOPED_TRACE(testing::Message() << s.ucet << " " << s.den);
        const QString chyba = SavingsDebitFile::chybaSkoly(QString::fromLatin1(s.ucet), s.den);
        EXPECT_EQ(chyba.isEmpty(), s.dobre) << chyba.toStdString();
        if (!s.dobre) {
            // Each refusal sends the clerk to "Servis → Škola".
            EXPECT_TRUE(chyba.contains("Servis → Škola")) << chyba.toStdString();
        }
    }
}

}  // namespace
