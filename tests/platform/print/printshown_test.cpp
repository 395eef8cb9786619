// What the preview and the designer show is what prints: a paper the print does not fit shows
// and prints nothing but why, a figure in a text is never dropped, the designer refuses what
// every print would refuse, and word-only columns never run into each other. PDFs read back.
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/print/formlayout.h"
#include "platform/print/pagesview.h"
#include "platform/print/printfont.h"
#include "platform/print/report.h"
#include "platform/print/reportdesigner.h"
#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"
#include "platform/print/tablelayout.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/app/pdfwords.h"
#include "tests/platform/print/schoolreport.h"
#include "tests/support/qstring_print.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using namespace platform;

class PrintShownTest : public SchoolReportTest {
protected:
    // The preview turned to the other orientation: what it says, how many pages it shows, and
    // whether Ctrl+P or a print of the page writes the PDF; then turned back and printed.
    struct Turned {
        QString said;     // the preview's refusal once turned
        int pagesShown = -1;   // the page that says why
        bool printedTurned = false;
        QString boxOnPrint;
        int pagesBack = 0;
    };
    Turned turnAndBack(TSestava &r, const QString &pdf)
    {
        Turned out;
        bool shown = false;
        ModalDriver driver([&](QDialog &d) {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(&d);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            auto *preview = dialog->findChild<QPrintPreviewWidget *>();
            auto *said = dialog->findChild<QLabel *>(QStringLiteral("odmitnuti"));
            ASSERT_TRUE(preview && said);
            EXPECT_TRUE(said->isHidden()) << "nothing to say on the template's own paper";
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            const bool landscape = dialog->printer()->pageLayout().orientation() == QPageLayout::Landscape;
            if (landscape)
                preview->setPortraitOrientation();
            else
                preview->setLandscapeOrientation();
            out.said = said->isVisible() ? said->text() : QString();
            out.pagesShown = preview->pageCount();
            // OBEDAR_SHOTS=<folder> keeps a picture of the turned preview there.
            if (const QString shots = qEnvironmentVariable("OBEDAR_SHOTS"); !shots.isEmpty())
                dialog->grab().save(QDir(shots).filePath(QFileInfo(pdf).baseName() + QStringLiteral("-turned.png")));
            // Ctrl+P, and the page printed straight away.
            QAction *print = nullptr;
            for (QAction *a : dialog->findChild<QToolBar *>()->actions()) {
                if (a->shortcut() == QKeySequence(QKeySequence::Print))
                    print = a;
            }
            ASSERT_NE(print, nullptr);
            ScriptedAnswers answers;
            if (!out.said.isEmpty())
                answers.expect(out.said);
            print->trigger();
            EXPECT_EQ(answers.pending(), 0);
            if (!answers.shown().isEmpty())
                out.boxOnPrint = answers.shown().constFirst().text;
            preview->print();
            out.printedTurned = QFileInfo::exists(pdf);
            QFile::remove(pdf);
            // Back to the template's paper: the good pages again, and printed.
            if (landscape)
                preview->setLandscapeOrientation();
            else
                preview->setPortraitOrientation();
            EXPECT_TRUE(said->isHidden()) << said->text().toStdString();
            out.pagesBack = preview->pageCount();
            preview->print();
        });
        r.Preview();
        EXPECT_TRUE(shown);
        return out;
    }
};

// The VAT report of a whole school with six more money columns fits its landscape paper only:
// turned to portrait the preview shows no page but why, Ctrl+P refuses and nothing is written.
TEST_F(PrintShownTest, AReportTurnedToAPaperItDoesNotFitShowsWhyAndPrintsNothing)
{
    QString tmpl = QStringLiteral("title: Výkaz DPH – celá škola\norientation: landscape\ngroup: TRIDA | Třída {TRIDA}\n"
                                  "column: JMENO | Jméno | 30\n");
    QStringList fields{"TRIDA", "JMENO"};
    QStringList sums;
    for (int k = 1; k <= 14; ++k) {
        tmpl += QStringLiteral("column: K%1 | Kč %1 | 9 | right | money\n").arg(k);
        fields << QStringLiteral("K%1").arg(k);
        sums << QStringLiteral("K%1").arg(k);
    }
    tmpl += QStringLiteral("sum: %1\n").arg(sums.join(QStringLiteral(", ")));
    ReportData data{fields, {}};
    for (int i = 0; i < 3; ++i) {
        QStringList row{"5A", QStringLiteral("Šťastná-Procházková Maximiliána %1").arg(i)};
        for (int k = 1; k <= 14; ++k)
            row << QStringLiteral("4612611.29");
        data.rows << row;
    }
    TSestava r = report(QStringLiteral("dph2.pts"), tmpl, data);
    ASSERT_EQ(r.layout().refusal, QString()) << "the template's landscape holds it";
    const QString pdf = folder.filePath(QStringLiteral("dph2.pdf"));
    const Turned t = turnAndBack(r, pdf);
    EXPECT_TRUE(t.said.startsWith(QStringLiteral("Na papír zvolený v náhledu sestavu vytisknout nelze. Čísla sloupce „Kč")))
        << t.said.toStdString();
    EXPECT_EQ(t.pagesShown, 1);
    EXPECT_EQ(t.boxOnPrint, t.said);
    EXPECT_FALSE(t.printedTurned) << "a turned print was written";
    EXPECT_EQ(t.pagesBack, 1);
    const PdfPages pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_GT(pages[0].width, pages[0].height);
    EXPECT_TRUE(pages.hasWhole(QStringLiteral("13 837 833,87"))) << "the total of every column, whole";
    EXPECT_TRUE(pages.hasWhole(QStringLiteral("Strana 1/1")));
    for (const PdfWord &w : pages[0].words)
        EXPECT_LE(w.box.right(), pages[0].width) << w.text.toStdString();
}

// A postal order keeps its own paper: turned, it would lose the amount and the symbol at the edge.
TEST_F(PrintShownTest, AFormTurnedInThePreviewIsRefusedAndComesBackWhole)
{
    TSestava r = report(QStringLiteral("tisl.pts"),
                        QStringLiteral("page: 210 x 99\nfield: JMENO | 72 | 70 | 10 | 130\nfield: KC | 150 | 12 | 12 | 52 | right | money\n"
                                       "field: VS | 150 | 58 | 11 | 52\nfield: SLOVY | 72 | 22 | 10 | 130\n"),
                        {{"JMENO", "KC", "VS", "SLOVY"}, {{"Nováková Eva", "1420.50", "2612000417", "tisícčtyřistadvacetkorunpadesáthaléřů"}}});
    const QString pdf = folder.filePath(QStringLiteral("tisl.pdf"));
    const Turned t = turnAndBack(r, pdf);
    EXPECT_TRUE(t.said.startsWith(QStringLiteral("Sestava se tiskne na papír 210 x 99 mm, zvolený papír měří 99 x 210 mm")))
        << t.said.toStdString();
    EXPECT_EQ(t.pagesShown, 1);
    EXPECT_EQ(t.boxOnPrint, t.said);
    EXPECT_FALSE(t.printedTurned);
    EXPECT_EQ(t.pagesBack, 1);
    const PdfPages pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    for (const char *whole : {"1 420,50", "2612000417", "tisícčtyřistadvacetkorunpadesáthaléřů"})
        EXPECT_TRUE(pages.hasWhole(QString::fromUtf8(whole))) << whole;
}

// A street whose name takes the field's width keeps its house number: wrapped below where the
// field has room, else the print is refused naming the field.
TEST_F(PrintShownTest, AHouseNumberIsPrintedWholeOrThePrintRefused)
{
    const ReportData data{{"ULICE", "MESTO"}, {{"Třída Kapitána Jaroše 1234/56", "Brno"}}};
    const struct {
        const char *what;
        const char *fields;
        const char *refused;   // nullptr: printed with the number whole
    } cases[] = {
        {"room for a second line", "field: ULICE | 10 | 10 | 8 | 30\nfield: MESTO | 10 | 30 | 8 | 30", nullptr},
        {"the town right under it", "field: ULICE | 10 | 10 | 8 | 30\nfield: MESTO | 10 | 13 | 8 | 30",
         "Pole ULICE na řádku 2 šablony je na „Třída Kapitána Jaroše 1234/56“ úzké"},
        {"a town beside it leaves the room", "field: ULICE | 10 | 10 | 8 | 30\nfield: MESTO | 45 | 13 | 8 | 30", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TSestava r = report(QStringLiteral("ulice.pts"), QStringLiteral("page: 100 x 40\n") + QString::fromUtf8(c.fields), data);
        const PrintLayout l = r.layout();
        const QString pdf = folder.filePath(QStringLiteral("ulice.pdf"));
        QFile::remove(pdf);
        EXPECT_EQ(r.renderPdf(pdf), !c.refused);
        if (c.refused) {
            EXPECT_TRUE(l.refusal.startsWith(QString::fromUtf8(c.refused))) << l.refusal.toStdString();
            EXPECT_EQ(l.refusalLine, 2);
            EXPECT_FALSE(QFileInfo::exists(pdf));
            continue;
        }
        const PdfPages pages = readPdf(pdf);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages.hasWhole(QStringLiteral("1234/56"))) << l.text().toStdString();
        EXPECT_TRUE(pages.hasWhole(QStringLiteral("Třída Kapitána"))) << l.text().toStdString();
        // Each line of the street within the field's 30 mm.
        for (const PdfWord &w : pages[0].words) {
            if (w.text != QStringLiteral("Brno"))
                EXPECT_LE(w.box.right(), (10 + 30) * 72 / 25.4 + 0.5) << w.text.toStdString();
        }
    }
    // Words of letters only are still cut after the last whole word that fits.
    const FittedField cut = fitField(QStringLiteral("Třída Kapitána Jaroše Dlouhá"), 8, false, mmToDots(25), false, mmToDots(30));
    EXPECT_TRUE(cut.fits);
    EXPECT_TRUE(cut.below.isEmpty());
    EXPECT_TRUE(QStringLiteral("Třída Kapitána Jaroše Dlouhá").startsWith(cut.text)) << cut.text.toStdString();
}

// The designer refuses a template every print of it would refuse, naming its line.
TEST_F(PrintShownTest, TheDesignerRefusesWhatThePrintWouldRefuseNamingTheLine)
{
    const QString longTitle = QStringLiteral("Přehled odebraných a odhlášených obědů ").repeated(80);
    QString headings = QStringLiteral("title: Soupis\n");
    for (int k = 0; k < 3; ++k)
        headings += QStringLiteral("column: F%1 | %2 | 6\n").arg(k).arg(QStringLiteral("Odebráno ").repeated(k == 1 ? 300 : 1));
    const struct {
        const char *what;
        QString tmpl;
        QStringList lines;   // the problems' beginnings
    } cases[] = {
        {"a 12 mm symbol field", QStringLiteral("page: 210 x 99\nfield: VS | 150 | 58 | 11 | 12"),
         {"řádek 2: pole je úzké: 9999999999 se do 12 mm nevejde"}},
        {"a 10 mm postcode field", QStringLiteral("page: 210 x 99\nfield: PSC | 6 | 66 | 8 | 6"), {"řádek 2: pole je úzké: 123 45 se do 6 mm"}},
        {"an account field", QStringLiteral("page: 210 x 99\nfield: UCET | 72 | 32 | 11 | 25"),
         {"řádek 2: pole je úzké: 000019-2000145399/0800 se do 25 mm"}},
        {"fields wide enough", QStringLiteral("page: 210 x 99\nfield: VS | 150 | 58 | 11 | 52\nfield: PSC | 6 | 66 | 8 | 14"), {}},
        {"a title wrapped past half of the page", QStringLiteral("title: Soupis\ntitle: ") + longTitle + QStringLiteral("\ncolumn: JMENO | Jméno | 20"),
         {"řádek 2: Nadpisy sestavy (řádky „title:“ šablony) se záhlavím tabulky zaberou víc než polovinu stránky"}},
        {"a heading wrapped past half of the page", headings, {"řádek 3: Záhlaví sloupce „Odebráno Odebráno"}},
        {"a sum of a column whose line does not read", QStringLiteral("column: JMENO | Jméno | 20\ncolumn: KC | Částka | deset | right | money\nsum: KC"),
         {"řádek 2: sloupec potřebuje pole a kladnou šířku", "řádek 3: součet sčítá sloupec \"KC\", jehož řádek 2 \"column:\" nejde přečíst"}},
        {"a sum as the only column's line does not read", QStringLiteral("column: KC | Částka | 10 | vpravo | money\nsum: KC"),
         {"řádek 1: neznámé zarovnání", "řádek 2: součet sčítá sloupec \"KC\", jehož řádek 1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList problems = reportTemplateProblems(c.tmpl);
        ASSERT_EQ(problems.size(), c.lines.size()) << problems.join('\n').toStdString();
        for (int i = 0; i < problems.size(); ++i)
            EXPECT_TRUE(PdfPage::normal(problems[i]).startsWith(QStringLiteral("Šablona sestavy, ") + c.lines[i])) << problems[i].toStdString();
    }
    // A title made long by its parameter: the print's refusal names the title's line.
    TSestava r = report(QStringLiteral("nadpis.pts"), QStringLiteral("title: Soupis\ntitle: %1\ncolumn: JMENO | Jméno | 20"),
                        {{"JMENO"}, {{"Nováková Eva"}}});
    r.Parametry = {longTitle};
    EXPECT_EQ(r.layout().refusalLine, 2);
    EXPECT_TRUE(r.layout().refusal.contains(QStringLiteral("nadpis na řádku 2 šablony"))) << r.layout().refusal.toStdString();
    EXPECT_FALSE(r.renderPdf(folder.filePath(QStringLiteral("nadpis.pdf"))));
}

// The school's account is a parameter of the postal orders: the designer judges its field by the
// account it holds and will not save a field every order would refuse.
TEST_F(PrintShownTest, TheDesignerJudgesAParameterFieldByTheFigureItHolds)
{
    const QString narrow = QStringLiteral("page: 210 x 99\nfield: %4 | 72 | 32 | 11 | 15\nfield: JMENO | 72 | 70 | 10 | 130\n");
    TSestava r = report(QStringLiteral("tisl.pts"), QStringLiteral("page: 210 x 99\nfield: JMENO | 72 | 70 | 10 | 130\n"),
                        {{"JMENO"}, {{"Nováková Eva"}}});
    r.Parametry = {"ZŠ Lipová", "Lipová 12", "123 45 Lipov", "19-123457/0100"};
    ReportLog log(false);
    bool shown = false;
    ModalDriver driver([&](QDialog &d) {
        auto &designer = dynamic_cast<ReportDesigner &>(d);
        shown = true;
        designer.editor()->setPlainText(narrow);
        EXPECT_TRUE(designer.problem()->text().startsWith(
            QStringLiteral("Šablona sestavy, řádek 2: pole je úzké: 19-123457/0100 se do 15 mm")))
            << designer.problem()->text().toStdString();
        ScriptedAnswers answers;
        answers.expectContains(QStringLiteral("řádek 2: pole je úzké"));
        EXPECT_FALSE(designer.save());
        EXPECT_EQ(answers.pending(), 0);
        designer.editor()->setPlainText(QString(narrow).replace(QStringLiteral("| 15"), QStringLiteral("| 70")));
        EXPECT_EQ(designer.problem()->text(), QString());
        EXPECT_TRUE(designer.save());
    });
    r.Edit();
    EXPECT_TRUE(shown);
}

// Many columns of words only: each at least as wide as its widest letter, no text over its
// neighbour; more than the page holds that way is refused.
TEST_F(PrintShownTest, WordOnlyColumnsNeverRunIntoEachOther)
{
    const QStringList words = {"Nováková", "Šťastná", "Eliška", "Louňovice", "Palackého", "Mnichovice", "Černý", "WWW"};
    const auto table = [&](int columns) {
        QString tmpl = QStringLiteral("orientation: landscape\n");
        ReportData data;
        for (int k = 0; k < columns; ++k) {
            tmpl += QStringLiteral("column: T%1 | Sloupec | 12\n").arg(k);
            data.fieldNames << QStringLiteral("T%1").arg(k);
        }
        for (int row = 0; row < 3; ++row) {
            QStringList values;
            for (int k = 0; k < columns; ++k)
                values << words[(row + k) % words.size()] + QLatin1Char(' ') + words[(row * 3 + k) % words.size()];
            data.rows << values;
        }
        return std::pair{tmpl, data};
    };
    const auto [tmpl, data] = table(60);
    TSestava r = report(QStringLiteral("slova.pts"), tmpl, data);
    ASSERT_EQ(r.layout().refusal, QString());
    const QString pdf = folder.filePath(QStringLiteral("slova.pdf"));
    ASSERT_TRUE(r.renderPdf(pdf));
    const PdfPages pages = readPdf(pdf);
    ASSERT_FALSE(pages.isEmpty());
    for (const PdfPage &page : pages) {
        for (const QList<PdfWord> &line : page.lines) {
            for (int i = 1; i < line.size(); ++i)
                EXPECT_LE(line[i - 1].box.right(), line[i].box.left() + 0.2)
                    << line[i - 1].text.toStdString() << " runs into " << line[i].text.toStdString();
        }
    }
    // Every column holds its widest letter (W) between its paddings.
    const ReportTemplate t = parseReportTemplate(tmpl);
    TableLayout layout(t, {}, t.columns, tableRows(t, data, {}), true, QDate(2026, 12, 12));
    ASSERT_EQ(layout.run(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF())).refusal, QString());
    const double w = printMetrics(printFont(layout.fontSize(), true)).horizontalAdvance(QLatin1Char('W'));
    for (double width : layout.columnWidths())
        EXPECT_GE(width, w + 2 * mmToDots(0.8));
    // Too many for the page even so: the template is refused naming its columns' lines, and the
    // print goes as the rows are, a block of lines a row, under that reason.
    const auto [many, manyData] = table(400);
    const QStringList problems = reportTemplateProblems(many);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("Šablona sestavy, řádek 2: Sloupce tabulky (400, řádky 2 až 401 šablony) se nevejdou")))
        << problems[0].toStdString();
    TSestava refused = report(QStringLiteral("mnoho.pts"), many, manyData);
    EXPECT_EQ(refused.layout().refusal, QString());
    ASSERT_TRUE(refused.renderPdf(folder.filePath(QStringLiteral("mnoho.pdf"))));
    const PdfPages rows = readPdf(folder.filePath(QStringLiteral("mnoho.pdf")));
    ASSERT_FALSE(rows.isEmpty());
    QStringList head;
    for (int i = 1; i < 4; ++i)
        head << rows[0].lineText(i);
    EXPECT_TRUE(head.join(QLatin1Char(' ')).contains(QStringLiteral("řádek 2: Sloupce tabulky (400"))) << head.join('|').toStdString();
    EXPECT_TRUE(rows.hasWhole(QStringLiteral("T399 ") + manyData.rows[2][399]));
}

// The designer's preview paints the pages in view only, however many the print has.
TEST_F(PrintShownTest, TheDesignersPreviewPaintsOnlyThePagesInView)
{
    ReportData data{{"JMENO", "KC"}, {}};
    for (int i = 0; i < 3000; ++i)
        data.rows << QStringList{QStringLiteral("Příjmení%1 Jméno").arg(i), QStringLiteral("%1.00").arg(i)};
    TSestava r = report(QStringLiteral("dlouha.pts"), QStringLiteral("title: Dlouhá\ncolumn: JMENO | Jméno | 30\ncolumn: KC | Kč | 10 | right | money"),
                        data);
    FakeTime time(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));   // the layout handed over before the wait returns
    ReportLog log(false);
    bool shown = false;
    ModalDriver driver([&](QDialog &d) {
        auto &designer = dynamic_cast<ReportDesigner &>(d);
        shown = true;
        PagesView *preview = designer.preview();
        ASSERT_GT(designer.shown().pages.size(), 40);
        EXPECT_EQ(preview->pageCount(), designer.shown().pages.size());
        preview->viewport()->repaint();
        EXPECT_GE(preview->paintedPages(), 1);
        EXPECT_LE(preview->paintedPages(), 2);
        if (const QString shots = qEnvironmentVariable("OBEDAR_SHOTS"); !shots.isEmpty())
            designer.grab().save(QDir(shots).filePath(QStringLiteral("designer-long.png")));
        // Scrolled to the end: the last pages, again only those.
        preview->verticalScrollBar()->setValue(preview->verticalScrollBar()->maximum());
        preview->viewport()->repaint();
        EXPECT_GE(preview->paintedPages(), 1);
        EXPECT_LE(preview->paintedPages(), 2);
    });
    r.Edit();
    EXPECT_TRUE(shown);
}

}  // namespace
