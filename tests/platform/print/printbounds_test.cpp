// What a print never does, read back from its PDF: cut a number to another number, run off the
// paper, or take a value it does not know without a word. Each case prints whole and on the
// paper, or is refused naming its field or line.
#include "platform/widgets/dotaz.h"
#include "platform/base/paths.h"
#include "platform/print/printfont.h"
#include "platform/print/report.h"
#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"
#include "platform/print/tablelayout.h"
#include "tests/app/pdfwords.h"
#include "tests/platform/print/schoolreport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace platform;

constexpr double kPtPerMm = 72.0 / 25.4;

class PrintBoundsTest : public SchoolReportTest {
protected:
    // The template as the school's own copy, printed with the rows: the pages read back, or the
    // refusal (no PDF then).
    struct Printed {
        PdfPages pages;
        QString refusal;
    };
    Printed print(const QString &name, const QString &tmpl, const ReportData &data)
    {
        const TSestava report = schoolReport(folder.path(), name, tmpl, data);
        Printed out;
        out.refusal = report.layout().refusal;
        const QString pdf = folder.filePath(name + QStringLiteral(".pdf"));
        EXPECT_EQ(report.renderPdf(pdf), out.refusal.isEmpty()) << name.toStdString();
        if (out.refusal.isEmpty())
            out.pages = readPdf(pdf);
        return out;
    }

    // Every word inside the paper.
    static void expectOnPaper(const PdfPages &pages, const std::string &what)
    {
        EXPECT_FALSE(pages.isEmpty()) << what;
        for (int p = 0; p < pages.size(); ++p) {
            for (const PdfWord &w : pages[p].words) {
                EXPECT_TRUE(w.box.left() >= 0 && w.box.top() >= 0 && w.box.right() <= pages[p].width &&
                            w.box.bottom() <= pages[p].height)
                    << what << ", page " << p + 1 << ": \"" << w.text.left(30).toStdString() << "\" at " << w.box.left() << "/"
                    << w.box.top() << " of " << pages[p].width << " x " << pages[p].height;
            }
        }
    }
};

// An amount in a form field too narrow for it shrinks to the floor or refuses the print; a text
// is still cut after a whole word.
TEST_F(PrintBoundsTest, AFormFieldPrintsItsNumberWholeOrRefusesThePrint)
{
    const ReportData data{{"KC", "VS", "MESTO", "CISLO"}, {{"1234.50", "261210507", "Brandýs nad Labem-Stará Boleslav", "261210507"}}};
    const struct {
        const char *what;
        const char *fields;
        const char *printed;   // whole on one line of the PDF
        const char *refused;   // nullptr: printed
    } cases[] = {
        {"an amount with room", "field: KC | 10 | 10 | 12 | 40 | right | money", "1 234,50", nullptr},
        {"an amount in a narrow field", "field: KC | 10 | 10 | 12 | 13 | right | money", "1 234,50", nullptr},
        {"a symbol in a narrow text field", "field: VS | 10 | 10 | 12 | 17", "261210507", nullptr},
        {"a number in a field too narrow for it", "field: CISLO | 10 | 10 | 12 | 8", nullptr, "Pole CISLO na řádku 3 šablony"},
        {"a town cut after a whole word", "field: MESTO | 10 | 10 | 12 | 30", "Brandýs nad", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Printed p = print(QStringLiteral("pole.pts"),
                                QStringLiteral("page: 100 x 40\noffset: 0 | 0\n") + QString::fromUtf8(c.fields), data);
        if (c.refused) {
            EXPECT_TRUE(p.refusal.startsWith(QString::fromUtf8(c.refused))) << p.refusal.toStdString();
            continue;
        }
        EXPECT_EQ(p.refusal, QString());
        ASSERT_EQ(p.pages.size(), 1);
        EXPECT_TRUE(p.pages.hasWhole(QString::fromUtf8(c.printed))) << p.pages[0].lineText(0).toStdString();
        expectOnPaper(p.pages, c.what);
    }
    // An amount larger than the field holds is refused at print time, never printed shorter.
    const Printed large = print(QStringLiteral("velka.pts"), QStringLiteral("page: 100 x 40\nfield: KC | 10 | 10 | 12 | 13 | right | money"),
                                {{"KC"}, {{"1234567.50"}}});
    EXPECT_TRUE(large.refusal.startsWith(QStringLiteral("Pole KC na řádku 2 šablony je na „1\u00a0234\u00a0567,50“ úzké")))
        << large.refusal.toStdString();
    // The preview says so and opens no window.
    TSestava report;
    report.setTemplateName(QStringLiteral("velka.pts"));
    report.setData({{"KC"}, {{"1234567.50"}}});
    ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Pole KC na řádku 2 šablony"));
    report.Preview();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.shown().size(), 1);
}

// Columns narrowed to the page keep every amount whole; numbers that cannot fit even in the
// smallest font refuse the print, naming a column.
TEST_F(PrintBoundsTest, MoneyColumnsNarrowedKeepEveryAmountWhole)
{
    const struct {
        const char *what;
        bool landscape;
        const char *amount;   // in every cell
        const char *printed;
        bool refused;
    } cases[] = {
        {"24 columns of tens, portrait", false, "34.50", "34,50", false},
        {"24 columns of thousands, landscape", true, "1234.50", "1 234,50", false},
        {"24 columns of thousands, portrait", false, "1234.50", nullptr, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString tmpl = c.landscape ? QStringLiteral("orientation: landscape\n") : QString();
        ReportData data{{}, {{}, {}, {}}};
        for (int k = 0; k < 24; ++k) {
            tmpl += QStringLiteral("column: K%1 | Částka %1 | 12 | right | money\n").arg(k);
            data.fieldNames << QStringLiteral("K%1").arg(k);
            for (QStringList &row : data.rows)
                row << QString::fromUtf8(c.amount);
        }
        tmpl += QStringLiteral("sum: K0, K23\n");
        const Printed p = print(QStringLiteral("sloupce.pts"), tmpl, data);
        if (c.refused) {
            EXPECT_TRUE(p.refusal.startsWith(QStringLiteral("Čísla sloupce „Částka"))) << p.refusal.toStdString();
            EXPECT_TRUE(p.refusal.contains(QStringLiteral("šablony) se s čísly ostatních sloupců nevejdou"))) << p.refusal.toStdString();
            continue;
        }
        ASSERT_EQ(p.pages.size(), 1);
        expectOnPaper(p.pages, c.what);
        // Three rows of 24 amounts, none elided or cut.
        const QString row = QStringList(24, QString::fromUtf8(c.printed)).join(QLatin1Char(' '));
        int rows = 0;
        for (int i = 0; i < p.pages[0].lines.size(); ++i) {
            EXPECT_FALSE(p.pages[0].lineText(i).contains(QStringLiteral("…"))) << p.pages[0].lineText(i).toStdString();
            rows += p.pages[0].lineText(i) == row;
        }
        EXPECT_EQ(rows, 3) << c.what;
    }
}

// A template whose fields or titles would leave the paper is refused naming its line; one
// that reads prints every word on the paper.
TEST_F(PrintBoundsTest, EveryTemplateThatReadsStaysOnThePaper)
{
    const ReportData rows{{"KC", "JMENO"}, {{"525.00", "Nováková Eva"}, {"1420.50", "Říha Tomáš"}}};
    const QString titles = QStringLiteral("title: Nadpis\n").repeated(60);
    const QString fields = QStringLiteral("field: JMENO | 10 | 12 | 10\nfield: KC | 150 | 12 | 12 | 40 | right | money\n"
                                          "field: JMENO | 10 | 82 | 10\n");
    const struct {
        const char *what;
        QString tmpl;
        const char *refusal;   // nullptr: printed on the paper
    } cases[] = {
        {"60 title lines", titles + QStringLiteral("column: JMENO | Jméno | 20"), "řádek 32: Nadpisy sestavy (řádky „title:“ šablony) se záhlavím tabulky zaberou"},
        {"60 title lines on landscape", QStringLiteral("orientation: landscape\n") + titles + QStringLiteral("column: JMENO | Jméno | 20"),
         "řádek 22: Nadpisy sestavy"},
        {"12 title lines", QStringLiteral("title: Nadpis\n").repeated(12) + QStringLiteral("column: KC | Částka | 10 | right | money"), nullptr},
        {"31 title lines, as many as the check lets by", QStringLiteral("title: Nadpis\n").repeated(31) + QStringLiteral("column: KC | Částka | 10 | right | money"),
         nullptr},
        {"a field at the bottom edge", QStringLiteral("page: 210 x 99\nfield: KC | 10 | 96 | 11"), "řádek 2: pole leží mimo stránku"},
        {"a field just above the bottom edge", QStringLiteral("page: 210 x 99\nfield: KC | 10 | 94 | 11 | 0 | left | money"), nullptr},
        {"offset 0 | 60 on a 99 mm page", QStringLiteral("page: 210 x 99\noffset: 0 | 60\n") + fields, "řádek 2: posun smí být nejvýš 50 mm"},
        {"offset 0 | 20 on a 99 mm page", QStringLiteral("page: 210 x 99\noffset: 0 | 20\n") + fields, "řádek 5: pole leží mimo stránku"},
        {"offset 0 | 10 on a 99 mm page", QStringLiteral("page: 210 x 99\noffset: 0 | 10\n") + fields, nullptr},
        {"offset -15 | 0 on a 99 mm page", QStringLiteral("page: 210 x 99\noffset: -15 | 0\n") + fields, "řádek 3: pole leží mimo stránku"},
        {"a page of 1e308 mm", QStringLiteral("page: 1e308 x 1e308\nfield: KC | 10 | 10"), "řádek 1: stránka smí měřit nejvýš 1000 x 1000 mm"},
        {"an offset of 1e9 mm", QStringLiteral("page: 210 x 99\noffset: 0 | 1e9\nfield: KC | 10 | 10"), "řádek 2: posun smí být nejvýš 50 mm"},
        {"a page of a metre", QStringLiteral("page: 1000 x 1000\nfield: KC | 900 | 990 | 10 | 0 | left | money"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList problems = reportTemplateProblems(c.tmpl);
        if (c.refusal) {
            ASSERT_FALSE(problems.isEmpty());
            EXPECT_TRUE(problems.first().startsWith(QStringLiteral("Šablona sestavy, ") + QString::fromUtf8(c.refusal)))
                << problems.first().toStdString();
            continue;
        }
        EXPECT_EQ(problems, QStringList());
        const Printed p = print(QStringLiteral("papir.pts"), c.tmpl, rows);
        EXPECT_EQ(p.refusal, QString());
        expectOnPaper(p.pages, c.what);
        EXPECT_TRUE(p.pages.hasWhole(QStringLiteral("525,00"))) << c.what;
    }
    // A single title line wrapped past half a page (the parameters known only at print time).
    TSestava report;
    QFile f(folder.filePath(QStringLiteral("nadpis.pts")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("title: %1\ncolumn: JMENO | Jméno | 20\n");
    f.close();
    report.setTemplateName(QStringLiteral("nadpis.pts"));
    report.setData(rows);
    report.Parametry = {QStringLiteral("Velmi dlouhý nadpis ").repeated(400)};
    EXPECT_TRUE(report.layout().refusal.startsWith(QStringLiteral("Nadpisy sestavy (řádky „title:“ šablony)"))) << report.layout().refusal.toStdString();
    EXPECT_FALSE(report.renderPdf(folder.filePath(QStringLiteral("nadpis.pdf"))));
}

// A value the template does not know is a named problem line, as an unknown format is.
TEST(PrintValuesTest, AValueTakenWithoutAWordIsANamedProblem)
{
    const struct {
        const char *text;
        QStringList lines;   // the problems' beginnings, in order
    } cases[] = {
        {"orientation: lanscape\ncolumn: A | A | 5", {"řádek 1: neznámá orientace \"lanscape\""}},
        {"orientation: Portrait\ncolumn: A | A | 5", {}},
        {"column: A | A | 5 | rigth", {"řádek 1: neznámé zarovnání \"rigth\""}},
        {"page: 210 x 99\nfield: A | 10 | 10 | 10 | 40 | vpravo", {"řádek 2: neznámé zarovnání \"vpravo\""}},
        {"column: KC | Částka | 10 | right | money\nsum: KC, DNY\nsum: NIC", {"řádek 2: součet sčítá sloupec: pole \"DNY\"",
                                                                            "řádek 3: součet sčítá sloupec: pole \"NIC\""}},
        {"column: A | A | 5 | left | text | navíc", {"řádek 1: column má nejvýš 5 částí oddělených \"|\", tento řádek jich má 6"}},
        {"group: TRIDA | Třída {TRIDA} | navíc\nform: A | B | C", {"řádek 1: group má nejvýš 2 části oddělené \"|\"", "řádek 2: form má nejvýš 2 části"}},
        {"page: 210 x 99\nfield: A | 10 | 10 | 10 | 40 | left | text | 5", {"řádek 2: field má nejvýš 7 částí"}},
        {"page: 210 x 99\nfield: KC | 10 | 10 | 12 | 9 | right | money", {"řádek 2: pole je úzké: 99 999,99 se do 9 mm nevejde"}},
        {"page: 210 x 99\nfield: D | 205 | 10 | 10 | 0 | left | date", {"řádek 2: pole je úzké: 30.12.2026 se do 5 mm nevejde"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QStringList problems = reportTemplateProblems(QString::fromUtf8(c.text));
        ASSERT_EQ(problems.size(), c.lines.size()) << problems.join('\n').toStdString();
        for (int i = 0; i < problems.size(); ++i)
            EXPECT_TRUE(PdfPage::normal(problems[i]).startsWith(QStringLiteral("Šablona sestavy, ") + c.lines[i])) << problems[i].toStdString();
    }
}

// The words of a text column break inside the column before the font steps down, each line a
// piece of the word in order, a letter with its accent never parted from it.
TEST(PrintWrapTest, ALongWordBreaksInsideItsColumnAndKeepsTheFont)
{
    const QString combining = QStringLiteral("Zde\u0301nek\u030c");
    const struct {
        const char *what;
        QString word;
    } cases[] = {
        {"a word of 200 letters", QStringLiteral("Šťastná").repeated(28) + QStringLiteral("Konec")},
        {"a word of combining sequences", combining.repeated(40)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ReportTemplate t = parseReportTemplate(QStringLiteral("column: JMENO | Jméno | 12\ncolumn: KC | Částka | 10 | right | money"));
        const ReportData data{{"JMENO", "KC"}, {{c.word, "1234.50"}, {QStringLiteral("Nováková Eva"), "20.00"}}};
        const QStringList parameters;
        TableLayout table(t, parameters, t.columns, tableRows(t, data, {}), true, QDate(2026, 12, 12));
        const PrintLayout l = table.run(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        ASSERT_EQ(l.pages.size(), 1);
        EXPECT_EQ(table.fontSize(), TableLayout::kBaseSize);
        QString joined;
        int pieces = 0;
        for (const auto &text : l.pages[0].texts) {
            if (!c.word.contains(text.text))
                continue;
            EXPECT_FALSE(text.text.front().category() == QChar::Mark_NonSpacing) << text.text.toStdString();
            EXPECT_LE(printMetrics(text.font).horizontalAdvance(text.text), text.rect.width() + 1) << text.text.toStdString();
            joined += text.text;
            ++pieces;
        }
        EXPECT_EQ(joined, c.word);
        EXPECT_GT(pieces, 2);
        EXPECT_TRUE(l.text().contains(QStringLiteral("1\u00a0234,50")));
    }
}

}  // namespace
