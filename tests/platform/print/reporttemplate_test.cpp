/*
 * Tests the report template reader and the layout built on it: a template is text of "key: value"
 * lines whose values are split by "|". It is parsed into a ReportTemplate and laid out against
 * ReportData with parameters that fill %1, %2 and so on, and with a fixed print date. Most checks
 * flatten the pages to one string and look for pieces in reading order. Other tests cover
 * date-time forms, form blocks, fonts of mono columns, parse errors that name their line, and
 * finding a template file by name before it is rendered to PDF.
 */
#include "platform/print/report.h"
#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"

#include "tests/support/qstring_print.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The template names its fields in capitals while rows() names them in lower case, so the lookup
// has to ignore case. A column line gives field, heading and width, then an optional alignment and
// format; sum lists the columns added up per group and in the total, whose caption comes from
// total.
const char *kSettlement = R"(# settlement of a month
title: Vyúčtování stravného %1/%2
title: %3
orientation: landscape
group: TRIDA | Třída {TRIDA}
column: JMENO | Jméno | 30
column: DNY | Dny | 6 | right | int
column: KC | Částka | 12 | right | money
column: DAT_UHRADY | Zaplaceno dne | 12 | center | date
sum: KC, DNY
total: Celkem za školu
footer: Vystavil: %4
)";

ReportData rows()
{
    ReportData d;
    d.fieldNames = {QStringLiteral("trida"), QStringLiteral("jmeno"), QStringLiteral("dny"), QStringLiteral("kc"),
                    QStringLiteral("dat_uhrady")};
    // Class 5A sums to 20 + 19 = 39 days and 525.00 + 1420.50 = 1945.50; 6B's single zero row
    // gives a zero subtotal, and empty payment dates print as nothing.
    d.rows = {{"5A", "Nováková Eva", "20", "525.00", "2027-03-20"},
              {"5A", "Říha Tomáš", "19", "1420.50", ""},
              {"6B", "Šťastná Žaneta", "0", "0.00", ""}};
    return d;
}

// The printed text in reading order, blanks folded (no-break spaces too).
QString plain(const ReportTemplate &t, const ReportData &data, const QStringList &parameters)
{
    return layoutReport(t, data, parameters, QDate(2027, 4, 1)).text().simplified();
}

TEST(ReportTemplateTest, GroupsSumsAndFormatsAsTheClerkReadsThem)
{
    const ReportTemplate t = parseReportTemplate(QString::fromUtf8(kSettlement));
    EXPECT_TRUE(t.landscape);
    // Parameters fill %1 to %4 in order, so the first title reads 3/2027.
    const QString text = plain(t, rows(), {"3", "2027", "ZŠ Nádražní", "Jana Malá"});
    // Money gets a thousands separator and a decimal comma (1420.50 prints as 1 420,50), an ISO
    // date prints as day.month.year without leading zeros, and each group opens with its heading
    // and closes with a Součet line before the total.
    const struct {
        const char *part;
    } expected[] = {
        {"Vyúčtování stravného 3/2027 ZŠ Nádražní"},
        {"Jméno Dny Částka Zaplaceno dne"},
        {"Třída 5A Nováková Eva 20 525,00 20.3.2027"},
        {"Říha Tomáš 19 1 420,50"},
        {"Součet 39 1 945,50 Třída 6B"},
        {"Šťastná Žaneta 0 0,00 Součet 0 0,00 Celkem za školu 39 1 945,50"},
        {"Vystavil: Jana Malá"},
    };
    for (const auto &e : expected)
        EXPECT_TRUE(text.contains(QString::fromUtf8(e.part))) << e.part << "\n in: " << text.toStdString();
}

// The change history holds its times as the office wrote them or as the server did.
TEST(ReportTemplateTest, ADateTimeIsPrintedInTheCzechFormWhicheverWayItWasStored)
{
    const ReportTemplate t = parseReportTemplate(QStringLiteral("column: ZAPIS | Zapsáno | 20 | left | datetime"));
    ASSERT_EQ(t.columns.size(), 1);
    EXPECT_EQ(t.columns[0].format, ReportTemplate::Format::DateTime);
    // ISO forms are reordered to day.month.year with the time kept as stored; a value already in
    // that form, an empty one, plain text and an impossible date with month 13 come back
    // unchanged.
    const struct {
        const char *stored, *printed;
    } cases[] = {
        {"2026-12-10 18:04:11", "10.12.2026 18:04:11"},
        {"2027-03-05 07:00:00", "5.3.2027 07:00:00"},
        {"3.12.2026 7:15:02", "3.12.2026 7:15:02"},
        {"2026-12-10", "10.12.2026"},
        {"", ""},
        {"ručně", "ručně"},
        {"2026-13-40 10:00:00", "2026-13-40 10:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formattedValue(QString::fromUtf8(c.stored), ReportTemplate::Format::DateTime), QString::fromUtf8(c.printed))
            << c.stored;
}

TEST(ReportTemplateTest, AGroupHeadingNamesFieldsOfItsFirstRow)
{
    // Placeholders match field names in either case; {nic} names no field and stays as written.
    const ReportTemplate t =
        parseReportTemplate(QStringLiteral("group: TRIDA | {trida}: {JMENO}, {nic}\ncolumn: KC | Částka | 10 | right | money"));
    const QString text = plain(t, rows(), {});
    EXPECT_TRUE(text.contains(QStringLiteral("5A: Nováková Eva, {nic} 525,00 1 420,50 6B: Šťastná Žaneta, {nic}")))
        << text.toStdString();
}

TEST(ReportTemplateTest, FormLayoutPrintsOneBlockPerRow)
{
    // Form lines pair a field with its label; with no format the amount prints as stored, 525.00,
    // unlike a money column.
    const ReportTemplate t = parseReportTemplate(QStringLiteral("title: Složenka\nform: JMENO | Plátce\nform: KC | Částka"));
    const QString text = plain(t, rows(), {});
    EXPECT_TRUE(text.contains(QStringLiteral("Plátce Nováková Eva Částka 525.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Plátce Šťastná Žaneta")));
}

TEST(ReportTemplateTest, ColumnHeadingsTakeParametersAndMonoColumnsLineUp)
{
    const ReportTemplate t = parseReportTemplate(
        QStringLiteral("column: JMENO | %2 | 20\ncolumn: KC | %1 (Kč) | 8 | right | money\ncolumn: DNY | %3 | 31 | left | mono"));
    const PrintLayout layout = layoutReport(t, rows(), {"Obědy", "Strávník", "12sn5"}, QDate(2027, 4, 1));
    const QString text = layout.text().simplified();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Strávník Obědy (Kč) 12sn5 Nováková Eva 525,00 20"))) << text.toStdString();
    // The heading and the values of the mono column in a fixed-width font, nothing else.
    ASSERT_EQ(layout.pages.size(), 1);
    // Collects texts drawn in the fixed-width family: only the DNY heading and its three values
    // may be among them, in page order.
    QStringList mono;
    for (const auto &item : layout.pages[0].texts) {
        if (item.font.family() == QStringLiteral("DejaVu Sans Mono"))
            mono << item.text;
    }
    EXPECT_EQ(mono, QStringList({"12sn5", "20", "19", "0"}));
}

TEST(ReportTemplateTest, ABrokenTemplateNamesItsLine)
{
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"title: x\nbez dvojtečky", "řádek 2"},
        {"column: KC | Částka | nula", "řádek 1"},
        {"column: KC | Částka | 10 | right | procenta", "neznámý formát"},
        {"barva: modrá", "neznámý klíč"},
        {"page: 210", "řádek 1: stránka potřebuje"},
        {"page: 210 x 5", "aspoň 20 x 20"},
        {"title: x\nfield: KC | 10", "řádek 2: pole potřebuje"},
        {"field: KC | 1O | 20", "x musí být číslo"},
        {"field: KC | 10 | 20 | 200", "4 až 72 bodů"},
        {"offset: 1", "posun potřebuje"},
        // fields placed on no page, or off the page, would print nothing
        {"title: x\nfield: KC | 10 | 20", "řádek 2: pole se umisťuje na stránku"},
        {"page: 210 x 99\nfield: KC | 10 | 20\nfield: VS | 215 | 20", "řádek 3: pole leží mimo stránku"},
        {"field: VS | 10 | 99\npage: 210 x 99", "řádek 1: pole leží mimo stránku"},
        {"page: 210 x 99\nfield: VS | -2 | 20", "řádek 2: pole leží mimo stránku"},
    };
    for (const auto &c : cases) {
        try {
            parseReportTemplate(QString::fromUtf8(c.text));
            ADD_FAILURE() << c.text;
        } catch (const std::invalid_argument &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
}

// The program folder's template wins over the one that comes with the program.
TEST(ReportTemplateTest, TheSchoolsOwnTemplateIsUsedAndPrintsToPdf)
{
    QTemporaryDir dir;
    const QString own = dir.path() + QStringLiteral("/vyucto1.pts");
    // Before the file exists no text is found for the name; once it is written, it is found even
    // under the name in capitals.
    EXPECT_FALSE(reportTemplateText(QStringLiteral("vyucto1.pts"), own).has_value());
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kSettlement);
    f.close();
    ASSERT_TRUE(reportTemplateText(QStringLiteral("VYUCTO1.PTS"), own).has_value());

    TSestava sestava;
    sestava.setTemplateName(own);
    sestava.setData(rows());
    sestava.Parametry = QStringList{"3", "2027", "ZŠ Nádražní", "Jana Malá"};
    EXPECT_TRUE(sestava.landscape());
    const QString pdf = dir.path() + QStringLiteral("/out.pdf");
    ASSERT_TRUE(sestava.renderPdf(pdf));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Šťastná Žaneta"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Celkem za školu"))) << text.toStdString();
    // Only the part after the thousands separator is checked, so the result does not depend on how
    // the extracted text renders that separator.
    EXPECT_TRUE(text.contains(QStringLiteral("945,50"))) << text.toStdString();
}

}  // namespace
