// Prints as they come out: a PDF read back by an outside tool keeps every word on the paper, a
// form without rows is refused, and the preview lays the table out again for the paper chosen.
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "platform/print/reportlayout.h"
#include "tests/app/pdfwords.h"
#include "tests/platform/print/schoolreport.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Points per millimetre: 72 PDF points per inch over 25.4 mm per inch, so the 12 mm margin below
// is about 34.0 pt.
constexpr double kPtPerMm = 72.0 / 25.4;

// Each test gets a fresh temporary folder as the program dir in SetUp, and the program dir is
// cleared in TearDown, so templates and PDFs from one test never reach the next.
class PrintPaperTest : public ::testing::Test {
protected:
    void SetUp() override { setProgramDir(dir.path()); }
    void TearDown() override { setProgramDir(QString()); }

    // Builds the report in the temporary folder from the template read as UTF-8, with the data
    // moved in.
    TSestava report(const QString &name, const QByteArray &tmpl, ReportData data)
    {
        return schoolReport(dir.path(), name, QString::fromUtf8(tmpl), std::move(data));
    }

    // Every word inside the margins of 12 mm, none below the page's "Strana n/m".
    static void expectWithinPaper(const PdfPages &pages, const std::string &what)
    {
        // One point less than 12 mm, so a word drawn exactly on the margin does not fail on
        // rounding.
        const double margin = 12 * kPtPerMm - 1;
        for (int p = 0; p < pages.size(); ++p) {
            const PdfPage &page = pages[p];
            // An empty rectangle means the page shows no "Strana"; that is reported and the page's
            // words are still checked.
            const QRectF footer = page.find(QStringLiteral("Strana"));
            EXPECT_FALSE(footer.isEmpty()) << what << ", page " << p + 1;
            for (const PdfWord &w : page.words) {
                EXPECT_TRUE(w.box.left() >= margin && w.box.right() <= page.width - margin && w.box.bottom() <= page.height - margin)
                    << what << ", page " << p + 1 << ": \"" << w.text.left(30).toStdString() << "\" at " << w.box.left() << "-"
                    << w.box.right() << " of " << page.width;
                // Only words starting more than 1 pt above the footer must end above it, with 0.5
                // pt of slack, so the footer's own words are not held to this.
                if (w.box.top() < footer.top() - 1) {
                    EXPECT_LE(w.box.bottom(), footer.top() + 0.5) << what << ": \"" << w.text.left(30).toStdString() << "\"";
                }
            }
        }
    }

    // QTemporaryDir removes the folder and everything written into it when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

TEST_F(PrintPaperTest, ALongWordAndALongCellStayWithinThePaper)
{
    // 1500 distinct numbered words, so a lost, repeated or reordered word shows in the list
    // compared below.
    QStringList many;
    for (int i = 1; i <= 1500; ++i)
        many << QStringLiteral("slovo%1").arg(i);
    // The word has no space to wrap at, so the layout cannot keep it within a column by breaking
    // between words.
    const QString word = QStringLiteral("Dlouhéslovo").repeated(36) + QStringLiteral("Konec");   // 401 characters
    const struct {
        const char *what;
        QString cell;
        int pages;   // at least
    } cases[] = {
        {"a word of 400 characters", word, 1},
        {"a cell of 1500 words", many.join(' '), 2},
    };
    for (const auto &c : cases) {
        // The second row has an empty note, so the long cell decides the layout only for the first
        // row.
        TSestava r = report("poznamky.pts",
                            "title: Poznámky\ncolumn: JMENO | Jméno | 20\ncolumn: POZN | Poznámka | 30\n"
                            "column: KC | Částka | 10 | right | money\nsum: KC\n",
                            {{"JMENO", "POZN", "KC"}, {{"Nováková Eva", c.cell, "1234.50"}, {"Říha Tomáš", "", "20.00"}}});
        const QString pdf = dir.filePath(QStringLiteral("poznamky.pdf"));
        ASSERT_TRUE(r.renderPdf(pdf)) << c.what;
        const PdfPages pages = readPdf(pdf);
        EXPECT_GE(pages.size(), c.pages) << c.what;
        expectWithinPaper(pages, c.what);
        EXPECT_TRUE(pages.hasWhole(QStringLiteral("Říha Tomáš"))) << c.what;
        // The total is 1234.50 + 20.00 = 1254.50, printed with a space between thousands and a
        // decimal comma.
        EXPECT_TRUE(pages.hasWhole(QStringLiteral("1 254,50"))) << c.what << ": the total";
        // Collects the "slovo" words line by line, page after page, in the order they read.
        QStringList seen;
        for (const PdfPage &page : pages) {
            for (int i = 0; i < page.lines.size(); ++i) {
                for (const PdfWord &w : page.lines[i]) {
                    if (w.text.startsWith(QStringLiteral("slovo")))
                        seen << w.text;
                }
            }
        }
        // Only the many-words case is compared; "Dlouhéslovo" does not start with "slovo", so the
        // long word case leaves the list empty.
        if (c.cell == many.join(' ')) {
            EXPECT_EQ(seen, many) << c.what << ": every word once, in order";
        }
    }
}

TEST_F(PrintPaperTest, AFormPrintWithoutRowsSaysThereIsNothingToPrint)
{
    // Field names but no rows.
    const ReportData empty{{"JMENO", "KC"}, {}};
    const struct {
        const char *what;
        QByteArray tmpl;
        bool refused;
    } cases[] = {
        {"a form", "page: 210 x 99\nfield: JMENO | 10 | 10\nfield: KC | 100 | 10 | 10 | 40 | right | money", true},
        {"a table", "title: Seznam\ncolumn: JMENO | Jméno | 20", false},
    };
    for (const auto &c : cases) {
        TSestava r = report("prazdna.pts", c.tmpl, empty);
        // Only the refused form expects the message; no pending answers afterwards means it was
        // shown.
        ScriptedAnswers answers;
        if (c.refused)
            answers.expect(QStringLiteral("Není co tisknout."));
        ReportLog log(true);
        r.Preview();
        EXPECT_EQ(answers.pending(), 0) << c.what;
        EXPECT_EQ(answers.shown().size(), c.refused ? 1 : 0) << c.what;
        if (c.refused && !answers.shown().isEmpty())
            EXPECT_EQ(answers.shown().constFirst().icon, DotazIcon::Warning) << c.what << ": nothing printed is a refusal";
        // The refused form leaves no log entry, the table exactly one.
        EXPECT_EQ(log.entries().size(), c.refused ? 0 : 1) << c.what;
        const QString pdf = dir.filePath(QStringLiteral("prazdna.pdf"));
        // Removes the previous case's PDF so that the existence check reflects this render only.
        QFile::remove(pdf);
        EXPECT_EQ(r.renderPdf(pdf), !c.refused) << c.what;
        EXPECT_EQ(QFileInfo::exists(pdf), !c.refused) << c.what;
    }
}

// "Nastavení strany" or the orientation buttons of the preview change its printer's paper: the
// table is laid out again for it, every column on the page.
TEST_F(PrintPaperTest, ThePreviewLaysTheTableOutAgainForThePaperChosen)
{
    // Nine columns of 16 each, on the landscape paper the template asks for.
    QByteArray tmpl = "title: Přehled\norientation: landscape\n";
    // Two empty rows, filled in column by column in the loop.
    ReportData data{{}, {{}, {}}};
    QStringList headings;
    for (int k = 1; k <= 9; ++k) {
        tmpl += QStringLiteral("column: F%1 | Sloupec%1 | 16\n").arg(k).toUtf8();
        headings << QStringLiteral("Sloupec%1").arg(k);
        data.fieldNames << QStringLiteral("F%1").arg(k);
        data.rows[0] << QStringLiteral("Hodnota%1").arg(k);
        data.rows[1] << QStringLiteral("Údaj%1").arg(k);
    }
    TSestava r = report("prehled.pts", tmpl, data);
    const QString pdf = dir.filePath(QStringLiteral("prehled.pdf"));
    const struct {
        const char *what;
        bool portrait;
    } cases[] = {{"the template's landscape", false}, {"portrait chosen in the preview", true}};
    for (const auto &c : cases) {
        QFile::remove(pdf);
        // Proves the driver's callback ran; an ASSERT inside the lambda only returns from the
        // lambda, not from the test.
        bool shown = false;
        ModalDriver driver([&](QDialog &d) {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(&d);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            auto *preview = dialog->findChild<QPrintPreviewWidget *>();
            ASSERT_NE(preview, nullptr);
            // Redirects the preview's printer to a PDF in the temporary folder so that print()
            // writes a file to read back.
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(pdf);
            // Changes the preview printer's paper before printing, so the table must be laid out
            // again for portrait.
            if (c.portrait)
                preview->setPortraitOrientation();
            preview->print();
        });
        r.Preview();
        ASSERT_TRUE(shown) << c.what;
        const PdfPages pages = readPdf(pdf);
        // One page in both orientations: the table is laid out again to fit, not split onto more
        // pages.
        ASSERT_EQ(pages.size(), 1) << c.what;
        EXPECT_EQ(pages[0].width < pages[0].height, c.portrait) << c.what;
        expectWithinPaper(pages, c.what);
        for (const QString &h : headings)
            EXPECT_FALSE(pages[0].find(h).isEmpty()) << c.what << ": " << h.toStdString();
        // The last row's last cell, so the rightmost column is still on the page.
        EXPECT_FALSE(pages[0].find(QStringLiteral("Údaj9")).isEmpty()) << c.what;
    }
}

}  // namespace
