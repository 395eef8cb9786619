// The payment files of tests/payments/fixtures, written by make_fixtures.py straight from the
// column tables: the program reads the same fields as that script's own reader (NAME.expect).

#include "payments/paymentfiles.h"
#include "payments/paymentimport.h"
#include "platform/base/files.h"
#include "tests/support/qstring_print.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using payments::BankStatementFile;
using payments::PaymentFileError;
using payments::PostalPaymentFile;

// The path is built from the source tree at compile time, so fixtures are read in place and are
// not copied beside the test binary.
QString fixture(const QString &name)
{
    return QStringLiteral(OBEDAR_SOURCE_DIR "/tests/payments/fixtures/") + name;
}

// The lines of NAME.expect without its comment.
QStringList expectLines(const QString &name)
{
    QFile file(fixture(name));
    // EXPECT rather than ASSERT: a missing file gives an empty list, and the later comparison then
    // fails under the file's trace.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    // SkipEmptyParts drops blank lines and the trailing newline, and lines starting with '#' are
    // the file's comment.
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString &line) { return line.startsWith(u'#'); });
    return lines;
}

// One tab-joined line per item, with the fields in the .expect column order. The amount is given
// in hellers and the date in ISO form, so both compare as plain text.
QStringList gpcView(const QString &name)
{
    QStringList view;
    for (const payments::GpcItem &i : BankStatementFile::read(platform::readTextLines(fixture(name))))
        view << QStringList{QString::number(i.line), i.ownAccount, i.ucet, QString::number(i.kc.hellers()), i.typPlatby,
                            i.vs,       i.kodBanky,   i.ks,   i.specSymb,  i.dni, i.datum.toString(Qt::ISODate)}
                    .join(u'\t');
    return view;
}

TEST(GpcFixtures, ItemsReadAsTheLayoutsOwnReaderReadsThem)
{
    // Each fixture has a matching NAME.expect. vypis_lf.gpc must also read the same as vypis.gpc,
    // and hlavicky.gpc must yield no items.
    for (const char *name : {"vypis", "vypis_lf", "hlavicky", "vnitrni", "cizi", "mezera"}) {
        SCOPED_TRACE(name);
        const QString n = QString::fromLatin1(name);
        EXPECT_EQ(gpcView(n + QStringLiteral(".gpc")), expectLines(n + QStringLiteral(".expect")));
    }
    EXPECT_EQ(gpcView(QStringLiteral("vypis_lf.gpc")), gpcView(QStringLiteral("vypis.gpc"))) << "LF as CRLF";
    EXPECT_TRUE(gpcView(QStringLiteral("hlavicky.gpc")).isEmpty());
}

TEST(PostalFixtures, PaymentsReadAsTheLayoutsOwnReaderReadsThem)
{
    QStringList view;
    for (const payments::PostalItem &i : PostalPaymentFile::read(platform::readTextLines(fixture("SL0001.001"))))
        view << QStringList{QString::number(i.line), i.datum.toString(Qt::ISODate), i.kc.toSql(), i.vs, i.specSymb,
                            i.jmeno, i.ulice}
                    .join(u'\t');
    EXPECT_EQ(view, expectLines(QStringLiteral("SL0001.expect")));
}

// A GPC item line with the given amount and date columns.
QString gpcLine(const QString &castka, const QString &datum, const QString &kod = QStringLiteral("2"))
{
    // The pieces add up to 128 characters only when castka has 12 characters and datum has 6:
    // 3+16+16+13+12+1+10+10+10+6+20+5+6 = 128. A shorter datum therefore gives a shorter line.
    return QStringLiteral("075") + QString(16, u'0') + QString(16, u'1') + QString(13, u'0') + castka + kod +
           QStringLiteral("0190310507") + QStringLiteral("0001000558") + QString(10, u'0') + QString(6, u'0') +
           QString(20, u' ') + QStringLiteral("00203") + datum;
}

// The ok cases show that code 1 makes the amount negative while codes 2 and 4 keep it positive.
// The date is read as DDMMYY in 20YY, and 2147483647 hellers is the largest accepted amount; one
// more is refused below.
TEST(BankStatementFile, AmountsAndDatesByFixedRules)
{
    const struct {
        const char *what;
        QString castka;
        QString datum;
        QString kod;
        qint64 halere;
        QDate den;
    } ok[] = {
        {"credit", "000000042550", "140319", "2", 42550, QDate(2019, 3, 14)},
        {"debit: 123.45 out", "000000012345", "010120", "1", -12345, QDate(2020, 1, 1)},
        {"reversal keeps its sign", "000000012345", "311219", "4", 12345, QDate(2019, 12, 31)},
        {"largest amount", "002147483647", "290224", "2", 2147483647, QDate(2024, 2, 29)},
    };
    for (const auto &c : ok) {
        SCOPED_TRACE(c.what);
        const QString line = gpcLine(c.castka, c.datum, c.kod);
        ASSERT_EQ(line.size(), 128);
        const QList<payments::GpcItem> items = BankStatementFile::read({QStringLiteral("074 header"), line});
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].line, 2);
        EXPECT_EQ(items[0].kc.hellers(), c.halere);
        EXPECT_EQ(items[0].datum, c.den);
    }

    const struct {
        const char *what;
        QString line;
        QString zprava;
    } bad[] = {
        {"letter in the amount", gpcLine("0000001234A5", "140319"), "Řádek 3: částka „0000001234A5“"},
        {"amount past 32 bits", gpcLine("002147483648", "140319"), "Řádek 3: částka „002147483648“"},
        {"blank amount", gpcLine("            ", "140319"), "Řádek 3: částka"},
        {"30 February", gpcLine("000000000100", "300219"), "Řádek 3: datum „300219“"},
        {"line cut short", gpcLine("000000000100", "1403"), "Řádek 3: datum „1403“"},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.what);
        try {
            BankStatementFile::read({QStringLiteral("074"), gpcLine("000000000100", "140319"), c.line});
            ADD_FAILURE() << "read";
        } catch (const PaymentFileError &e) {
            EXPECT_EQ(e.line(), 3);
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(c.zprava)) << e.what();
        }
    }
}

TEST(BankStatementFile, SymbolsAndTheSchoolsAccount)
{
    const struct {
        const char *column;
        const char *symbol;
    } symbols[] = {
        {"0190310507", "190310507"},    // the bank's leading zero
        {"9190310507", "9190310507"},   // a one-time advance, read whole
        {" 190310507", "190310507"},    // a blank in front
        {"1190310507", "190310507"},    // any one character in front
        {"0A90310507", ""},
        {"019031050 ", ""},
        {"190310507", ""},
        {"", ""},
    };
    for (const auto &s : symbols)
        EXPECT_EQ(BankStatementFile::billSymbol(QString::fromLatin1(s.column)), QString::fromLatin1(s.symbol)) << s.column;

    const struct {
        const char *own;
        const char *sloz;
        bool school;
    } accounts[] = {
        {"0000192000145399", "19-2000145399/0800", true},
        {"9394200015000019", "19-2000145399/0800", true},   // the banks' internal order
        {"0000000123456789", "123456789/0100", true},
        {"123456789", "123456789/0100", true},
        {"0000192000145399", "2000145399/0800", false},
        {"0000001234567899", "19-2000145399/0800", false},
        {"0000192000145399", "19-2000145399", false},
        {"0000192000145399", "", false},
        {"                ", "19-2000145399/0800", false},
    };
    for (const auto &a : accounts)
        EXPECT_EQ(BankStatementFile::isSchoolAccount(QString::fromLatin1(a.own), QString::fromLatin1(a.sloz)), a.school)
            << a.own << " " << a.sloz;
}

TEST(PostalPaymentFile, DatesAmountsAndTheFileMask)
{
    auto radek = [](const QString &datum, const QString &castka) {
        // A postal line with the date padded to 10 columns, five blanks, and the amount
        // right-justified in 11 columns before the symbol. The date may be written with or without
        // leading zeros, and "7" reads as 7 crowns.
        return QStringLiteral("225706 ") + datum.leftJustified(10) + QString(5, u' ') + castka.rightJustified(11) +
               QStringLiteral("    190310521 ");
    };
    const QList<payments::PostalItem> items =
        PostalPaymentFile::read({radek("14.03.2019", "123.50"), radek("1.3.2019", "7"), radek("01.12.2018", "0.05")});
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].kc, platform::Money(12350));
    EXPECT_EQ(items[0].datum, QDate(2019, 3, 14));
    EXPECT_EQ(items[0].vs, "190310521");
    EXPECT_EQ(items[1].kc, platform::Money::crowns(7));
    EXPECT_EQ(items[1].datum, QDate(2019, 3, 1));
    EXPECT_EQ(items[2].kc, platform::Money(5));
    // The third line has no name columns, so jmeno is left empty and the line is not refused.
    EXPECT_TRUE(items[2].jmeno.isEmpty()) << "a line without the name columns";

    const struct {
        QString datum;
        QString castka;
        const char *zprava;
    } bad[] = {
        {"31.02.2019", "10.00", "Řádek 2: datum „31.02.2019“"},
        {"2019-03-14", "10.00", "Řádek 2: datum"},
        {"14.03.2019", "12,50", "Řádek 2: částka"},
        {"14.03.2019", "1.005", "Řádek 2: částka"},
        {"14.03.2019", "", "Řádek 2: částka"},
    };
    for (const auto &c : bad) {
        try {
            PostalPaymentFile::read({QStringLiteral("1 header"), radek(c.datum, c.castka)});
            ADD_FAILURE() << c.zprava;
        } catch (const PaymentFileError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(c.zprava))) << e.what();
        }
    }

    // mask trims blanks and appends ".*". An empty name, wildcards, a path separator, an inner
    // blank or a semicolon give nullopt instead.
    EXPECT_EQ(PostalPaymentFile::mask(QStringLiteral("SL0001")), QStringLiteral("SL0001.*"));
    EXPECT_EQ(PostalPaymentFile::mask(QStringLiteral(" SL0001 ")), QStringLiteral("SL0001.*"));
    for (const char *bad : {"", "*", "SL?1", "..\\x", "a b", "SL1;"})
        EXPECT_EQ(PostalPaymentFile::mask(QString::fromLatin1(bad)), std::nullopt) << bad;
}

TEST(PaymentImport, PeriodsOfTheSchoolYearAndOfASymbol)
{
    // Periods run as YYMM from September of the first year to August of the second, so 2100 comes
    // out as "00".
    EXPECT_EQ(payments::schoolYearPeriods(2018, 2019),
              QStringList({"1809", "1810", "1811", "1812", "1901", "1902", "1903", "1904", "1905", "1906", "1907", "1908"}));
    EXPECT_EQ(payments::schoolYearPeriods(2099, 2100).last(), "0008");
    const struct {
        const char *symbol;
        std::optional<QString> period;
    } cases[] = {
        {"190310507", QStringLiteral("1903")},
        {"9190310507", QStringLiteral("1903")},
        {"191210507", QStringLiteral("1912")},
        {"191310507", std::nullopt},
        {"190010507", std::nullopt},
        {"1903105070", std::nullopt},
        {"19031050", std::nullopt},
        {"19031O507", std::nullopt},
        {"1903' or 1", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(payments::periodOfSymbol(QString::fromLatin1(c.symbol)), c.period) << c.symbol;
}

}  // namespace
