// A figure is printed as the clerk gave it or the print says why: a house number with a letter
// and a postcode whole in a narrow field or column, the designer judging a field by the values
// the print puts in it and naming the template's own line, a paper chosen in the print dialog
// refused aloud, the smallest size tried, a preview that sits still. PDFs read back.
#include "platform/base/clock.h"
#include "platform/print/formlayout.h"
#include "platform/print/pagesview.h"
#include "platform/print/printfont.h"
#include "platform/print/report.h"
#include "platform/print/reportdesigner.h"
#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/app/pdfwords.h"
#include "tests/platform/print/schoolreport.h"
#include "tests/support/qstring_print.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QToolBar>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace platform;

constexpr double kPtPerMm = 72.0 / 25.4;

class PrintFiguresTest : public SchoolReportTest {
protected:
    // The print written and read back; no pages when it is refused (and then no file).
    PdfPages printed(const TSestava &r, const QString &name)
    {
        const QString pdf = folder.filePath(name);
        QFile::remove(pdf);
        const bool written = r.renderPdf(pdf);
        EXPECT_EQ(written, QFileInfo::exists(pdf));
        return written ? readPdf(pdf) : PdfPages();
    }
    // The print's designer (its layouts shown before a wait returns), driven by drive.
    static void design(TSestava &r, const std::function<void(ReportDesigner &)> &drive)
    {
        FakeTime time(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        ReportLog log(false);
        bool shown = false;
        ModalDriver driver([&](QDialog &d) {
            shown = true;
            drive(dynamic_cast<ReportDesigner &>(d));
        });
        r.Edit();
        EXPECT_TRUE(shown);
    }
};

// The street of a postal order in a 20 mm field: its house number, letters and all, is printed
// whole on a line of its own box, or the print is refused naming the field.
TEST_F(PrintFiguresTest, AHouseNumberWithALetterInANarrowFieldIsWholeOrRefused)
{
    const struct {
        const char *street;
        const char *figure;
    } streets[] = {
        {"Třída Kapitána Jaroše 1234/56b", "1234/56b"},
        {"Vinohradská 1234/56a", "1234/56a"},
        {"(vchod B) 12", "12"},
        {"Nové Město nad Metují 123 45", "123 45"},
    };
    const struct {
        const char *what;
        const char *town;   // the field under the street
        bool refused;
    } places[] = {
        {"room below for the lines", "field: MESTO | 10 | 30 | 8 | 20", false},
        {"the town right under the street", "field: MESTO | 10 | 13 | 8 | 20", true},
    };
    for (const auto &place : places) {
        for (const auto &s : streets) {
            const QString street = QString::fromUtf8(s.street);
            SCOPED_TRACE(std::string(place.what) + ": " + s.street);
            TSestava r = report(QStringLiteral("tisl.pts"), QStringLiteral("page: 100 x 40\nfield: ULICE | 10 | 10 | 8 | 20\n") + place.town,
                                {{"ULICE", "MESTO"}, {{street, "Lipov"}}});
            const PrintLayout l = r.layout();
            const PdfPages pages = printed(r, QStringLiteral("ulice.pdf"));
            // A street on one line of the field at the smallest size needs no room under it.
            const bool oneLine = printMetrics(printFont(FittedField::kFieldFloor)).horizontalAdvance(street) <= mmToDots(20);
            if (place.refused && !oneLine) {
                EXPECT_TRUE(l.refusal.startsWith(QStringLiteral("Pole ULICE na řádku 2 šablony"))) << l.refusal.toStdString();
                EXPECT_EQ(l.refusalLine, 2);
                EXPECT_TRUE(pages.isEmpty());
                continue;
            }
            ASSERT_EQ(pages.size(), 1) << l.refusal.toStdString();
            EXPECT_TRUE(pages.hasWhole(QString::fromUtf8(s.figure))) << l.text().toStdString();
            for (const PdfWord &w : pages[0].words) {
                if (w.text != QStringLiteral("Lipov")) {
                    EXPECT_LE(w.box.right(), 30 * kPtPerMm + 0.5) << w.text.toStdString();
                }
            }
        }
    }
}

// A narrow table column holds its house numbers and postcodes whole: the column takes their
// width, and a line never ends inside one.
TEST_F(PrintFiguresTest, AHouseNumberAndAPostcodeInANarrowColumnAreWhole)
{
    QString tmpl = QStringLiteral("title: Adresy\norientation: landscape\n");
    ReportData data;
    const QStringList addresses = {"Jaroše 1234/56b", "Vinohradská 1234/56a", "Lipov 123 45", "Nové Město 549 01"};
    for (int k = 0; k < 20; ++k) {
        tmpl += QStringLiteral("column: A%1 | Adresa | 4\n").arg(k);
        data.fieldNames << QStringLiteral("A%1").arg(k);
    }
    for (const QString &a : addresses)
        data.rows << QStringList(20, a);
    const TSestava r = report(QStringLiteral("adresy.pts"), tmpl, data);
    ASSERT_EQ(r.layout().refusal, QString());
    const PdfPages pages = printed(r, QStringLiteral("adresy.pdf"));
    ASSERT_FALSE(pages.isEmpty());
    for (const char *figure : {"1234/56b", "1234/56a", "123 45", "549 01"}) {
        const QString f = QString::fromUtf8(figure);
        int whole = 0;
        for (const PdfPage &page : pages) {
            for (int i = 0; i < page.lines.size(); ++i)
                whole += page.lineText(i).count(f);
        }
        EXPECT_EQ(whole, 20) << figure << " whole in every column";
    }
    // Wrapped where a line would end inside the postcode: the postcode goes on whole.
    const QFont font = printFont(8);
    const double width = printMetrics(font).horizontalAdvance(QStringLiteral("Nové Město 123")) + 1;
    EXPECT_EQ(wrappedText(QStringLiteral("Nové Město 123 45"), font, width), QStringList({"Nové Město", "123 45"}));
    const double streetWidth = printMetrics(font).horizontalAdvance(QStringLiteral("Lipová 12-")) + 1;
    EXPECT_EQ(wrappedText(QStringLiteral("Lipová 12-A"), font, streetWidth), QStringList({"Lipová", "12-A"}));
}

TEST_F(PrintFiguresTest, AnyWordHoldingADigitIsAFigure)
{
    const struct {
        const char *text;
        bool figure;
        QStringList pieces;
    } cases[] = {
        {"1234/56b", true, {"1234/56b"}},
        {"56b", true, {"56b"}},
        {"123 45", true, {"123 45"}},
        {"12 - 3", true, {"12", "3"}},
        {"Třída Kapitána Jaroše 1234/56b", false, {"1234/56b"}},
        {"(vchod B) 12", false, {"12"}},
        {"123 45 Lipov 5", false, {"123 45", "5"}},
        {"Lipov 12 56b 3", false, {"12", "56b", "3"}},
        {"1\u00a0234,50 Kč", false, {"1\u00a0234,50"}},
        {"Nováková Eva", false, {}},
        {"", false, {}},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(isFigure(text), c.figure) << c.text;
        EXPECT_EQ(figurePieces(text), c.pieces) << c.text;
    }
}

// The refusal says what is wrong: a number or a figure wider than the field at the smallest size,
// or a text whose lines have no room under the field.
TEST_F(PrintFiguresTest, ARefusalSaysWhatIsWrong)
{
    const struct {
        const char *what;
        const char *fields;
        QStringList row;
        const char *says;
        const char *notSays;
    } cases[] = {
        {"an amount", "field: KC | 10 | 10 | 8 | 14 | right | money", {"123456789.50", ""},
         "Pole KC na řádku 2 šablony je na „123\u00a0456\u00a0789,50“ úzké i písmem 6 bodů: je širší než pole (14 mm).", nullptr},
        {"an account in a text, 89 mm free below", "field: ULICE | 10 | 2 | 8 | 20", {"", "účet 19-2000145399/0800"},
         "Pole ULICE na řádku 2 šablony je na „účet 19-2000145399/0800“ úzké i písmem 6 bodů: „19-2000145399/0800“ je "
         "širší než pole (20 mm).",
         "není místo"},
        {"a street with the town right under it", "field: ULICE | 10 | 10 | 8 | 20\nfield: KC | 10 | 13 | 8 | 20",
         {"", "Třída Kapitána Jaroše 1234/56b"}, "a pod ním není místo na další řádek", "širší než pole"},
        // the school's account, a parameter: its field named as the template names it
        {"the school's account", "field: %1 | 10 | 10 | 8 | 12", {"", ""},
         "Pole %1 na řádku 2 šablony je na „19-123457/0100“ úzké i písmem 6 bodů: je širší než pole (12 mm).", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TSestava r = report(QStringLiteral("duvod.pts"), QStringLiteral("page: 100 x 99\n") + QString::fromUtf8(c.fields),
                            {{"KC", "ULICE"}, {c.row}});
        r.Parametry = {QStringLiteral("19-123457/0100")};
        const PrintLayout l = r.layout();
        EXPECT_TRUE(l.refusal.contains(QString::fromUtf8(c.says))) << l.refusal.toStdString() << l.text().toStdString();
        if (c.notSays) {
            EXPECT_FALSE(l.refusal.contains(QString::fromUtf8(c.notSays))) << l.refusal.toStdString();
        }
        EXPECT_TRUE(printed(r, QStringLiteral("duvod.pdf")).isEmpty());
    }
}

// A field of 8.3 points that holds its value at 6 points exactly: printed at 6, as the designer's
// check (measured at the floor) promised.
TEST_F(PrintFiguresTest, TheSmallestSizeItselfIsTried)
{
    const QString amount = QStringLiteral("12\u00a0345,50");
    const double at6 = printMetrics(printFont(6)).horizontalAdvance(amount);
    const double at63 = printMetrics(printFont(6.3)).horizontalAdvance(amount);
    ASSERT_LT(at6, at63);
    const double width = (at6 + at63) / 2;
    for (const bool number : {true, false}) {
        const FittedField f = fitField(amount, 8.3, false, width, number);
        EXPECT_TRUE(f.fits) << number;
        EXPECT_EQ(f.size, 6) << number;
        EXPECT_EQ(f.text, amount) << number;
    }
    const double widthMm = width / mmToDots(1);
    const QString tmpl = QStringLiteral("page: 100 x 40\nfield: KC | 10 | 10 | 8.3 | %1 | right | money\n").arg(widthMm, 0, 'f', 4);
    EXPECT_EQ(reportTemplateProblems(tmpl), QStringList()) << "the designer's check at the floor";
    const TSestava r = report(QStringLiteral("kc.pts"), tmpl, {{"KC"}, {{"12345.50"}}});
    ASSERT_EQ(r.layout().refusal, QString());
    EXPECT_TRUE(printed(r, QStringLiteral("kc.pdf")).hasWhole(QStringLiteral("12 345,50")));
}

// The designer judges a field by the values this print puts in it: a month of 8 mm and a year of
// 10 mm are saved; a value wider than its field, alone or in a text, is refused naming the line.
TEST_F(PrintFiguresTest, TheDesignerJudgesAFieldByThePrintsValues)
{
    const ReportData data{{"MESIC", "ROK", "CISLO_ZAKA", "ULICE"}, {{"12", "2026", "2612000417", "Jaroše 1234/56b"}}};
    const struct {
        const char *what;
        const char *field;
        const char *refused;   // nullptr: saved
    } cases[] = {
        {"a month of 8 mm", "field: MESIC | 150 | 40 | 10 | 8", nullptr},
        {"a year of 10 mm", "field: ROK | 160 | 40 | 10 | 10", nullptr},
        {"a pupil number of 8 mm", "field: CISLO_ZAKA | 150 | 40 | 10 | 8", "řádek 2: pole je úzké: 2612000417 se do 8 mm"},
        {"a house number wider than its street", "field: ULICE | 10 | 40 | 10 | 6", "řádek 2: pole je úzké: 1234/56b se do 6 mm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString tmpl = QStringLiteral("page: 210 x 99\n") + QString::fromUtf8(c.field) + QLatin1Char('\n');
        TSestava r = report(QStringLiteral("tisl.pts"), QStringLiteral("page: 210 x 99\nfield: JMENO | 72 | 70 | 10 | 130\n"), data);
        design(r, [&](ReportDesigner &designer) {
            designer.editor()->setPlainText(tmpl);
            ScriptedAnswers answers;
            if (c.refused) {
                EXPECT_TRUE(designer.problem()->text().startsWith(QStringLiteral("Šablona sestavy, ") + QString::fromUtf8(c.refused)))
                    << designer.problem()->text().toStdString();
                answers.expectContains(QString::fromUtf8(c.refused));
            } else {
                EXPECT_EQ(designer.problem()->text(), QString());
            }
            EXPECT_EQ(designer.save(), !c.refused);
            EXPECT_EQ(answers.pending(), 0);
        });
        QFile saved(r.templatePath());
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(saved.readAll()) == tmpl, !c.refused);
    }
}

// A template that does not read, over rows of forty fields: the designer's label names the
// template's line at open and after every key, never the rows' own print as the school's fault,
// and the rows are printed as they are, every value whole.
TEST_F(PrintFiguresTest, TheDesignersLabelNamesTheTemplatesLine)
{
    ReportData data;
    QStringList row;
    for (int k = 0; k < 40; ++k) {
        data.fieldNames << QStringLiteral("POLE%1").arg(k);
        row << QStringLiteral("den %1, Jaroše 1234/56b").arg(k % 28 + 1);
    }
    data.fieldNames << QStringLiteral("datum");
    row << QStringLiteral("2026-12-12 10:00:00");
    data.rows = {row, row};
    const QString bad = QStringLiteral("title: Soupis\ncolumn: POLE1 | Pole | 20\nsum: KC\n");
    const char *badLine = "Šablona sestavy, řádek 3: součet sčítá sloupec: pole \"KC\" nemá řádek \"column:\".";
    TSestava r = report(QStringLiteral("soupis.pts"), bad, data);
    design(r, [&](ReportDesigner &designer) {
            EXPECT_EQ(designer.problem()->text(), QString::fromUtf8(badLine)) << "at open";
            EXPECT_FALSE(designer.shown().pages.isEmpty()) << "the rows as they are";
            designer.editor()->moveCursor(QTextCursor::End);
            designer.editor()->insertPlainText(QStringLiteral("# poznámka\n"));
            EXPECT_EQ(designer.problem()->text(), QString::fromUtf8(badLine)) << "after a key";
            // A template that reads, whose print of these rows is refused: its problem follows.
            designer.editor()->setPlainText(QStringLiteral("page: 100 x 40\nfield: POLE1 | 10 | 10 | 8 | 5\n"));
            const QString noted = QStringLiteral("Šablona sestavy, řádek 2: pole je úzké: 1234/56b se do 5 mm");
            EXPECT_TRUE(designer.problem()->text().startsWith(noted)) << designer.problem()->text().toStdString();
            // Laid out once typing pauses: the print's refusal under the template's line.
            Waits::wait(ReportDesigner::kPauseMs);
            const QStringList said = designer.problem()->text().split(QLatin1Char('\n'));
            ASSERT_EQ(said.size(), 2) << designer.problem()->text().toStdString();
            EXPECT_TRUE(said[0].startsWith(noted)) << said[0].toStdString();
            EXPECT_TRUE(said[1].startsWith(QStringLiteral("Pole POLE1 na řádku 2 šablony je na „den 2, Jaroše 1234/56b“ úzké i "
                                                          "písmem 6 bodů: „1234/56b“ je širší než pole (5 mm).")))
                << said[1].toStdString();
    });
    const PdfPages pages = printed(r, QStringLiteral("soupis.pdf"));
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages.hasWhole(QStringLiteral("2026-12-12 10:00:00")));
    EXPECT_TRUE(pages.hasWhole(QStringLiteral("den 28, Jaroše 1234/56b")));
    EXPECT_TRUE(pages[0].lineText(1).startsWith(QStringLiteral("Šablonu"))) << pages[0].lineText(1).toStdString();
}

// The print dialog after Ctrl+P: another paper or orientation there is refused aloud as in the
// preview, which stays open; a postal order prints on its own paper only.
TEST_F(PrintFiguresTest, APaperChosenInThePrintDialogIsRefusedAloud)
{
    QString table = QStringLiteral("title: Výkaz DPH\norientation: landscape\ncolumn: JMENO | Jméno | 30\n");
    ReportData tableData{{"JMENO"}, {}};
    QStringList tableRow{"Nováková Eva"};
    for (int k = 1; k <= 14; ++k) {
        table += QStringLiteral("column: K%1 | Kč %1 | 9 | right | money\n").arg(k);
        tableData.fieldNames << QStringLiteral("K%1").arg(k);
        tableRow << QStringLiteral("4612611.29");
    }
    tableData.rows = {tableRow};
    const QString form = QStringLiteral("page: 210 x 99\nfield: JMENO | 72 | 70 | 10 | 130\nfield: KC | 150 | 12 | 12 | 52 | right | money\n");
    const ReportData formData{{"JMENO", "KC"}, {{"Nováková Eva", "1420.50"}}};
    const struct {
        const char *what;
        QString tmpl;
        ReportData data;
        QPageLayout chosen;
        const char *said;   // nullptr: printed
        QSizeF pageMm;      // of the PDF
    } cases[] = {
        {"a wide table turned", table, tableData, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
         "Na papír zvolený v náhledu sestavu vytisknout nelze. Čísla sloupce „Kč", {}},
        {"a wide table on A3 landscape", table, tableData, QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF()),
         nullptr, {420, 297}},
        {"a postal order on Letter", form, formData, QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()),
         "Sestava se tiskne na papír 210 x 99 mm, zvolený papír měří 216 x 279 mm (Letter / ANSI A): formulář by vyšel v jeho rohu", {}},
        {"a postal order on its own paper", form, formData, QPageLayout(), nullptr, {210, 99}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TSestava r = report(QStringLiteral("tisk.pts"), c.tmpl, c.data);
        const QString pdf = folder.filePath(QStringLiteral("tisk.pdf"));
        QFile::remove(pdf);
        bool printDialog = false;
        bool keptOpen = false;
        QString label;
        ScriptedAnswers answers;
        if (c.said)
            answers.expectContains(QString::fromUtf8(c.said));
        ModalDriver driver([&](QDialog &d) {
            if (auto *choice = qobject_cast<QPrintDialog *>(&d)) {
                printDialog = true;
                if (c.chosen.isValid()) {
                    choice->printer()->setPageSize(c.chosen.pageSize());
                    choice->printer()->setPageOrientation(c.chosen.orientation());
                }
                d.done(QDialog::Accepted);
                return;
            }
            auto *preview = qobject_cast<QPrintPreviewDialog *>(&d);
            ASSERT_NE(preview, nullptr);
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(pdf);
            QAction *print = nullptr;
            for (QAction *a : preview->findChild<QToolBar *>()->actions()) {
                if (a->shortcut() == QKeySequence(QKeySequence::Print))
                    print = a;
            }
            ASSERT_NE(print, nullptr);
            print->trigger();
            keptOpen = preview->isVisible();
            label = preview->findChild<QLabel *>(QStringLiteral("odmitnuti"))->text();
        });
        r.Preview();
        EXPECT_TRUE(printDialog);
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(keptOpen, c.said != nullptr) << "the preview stays when the paper is refused";
        if (c.said) {
            EXPECT_TRUE(label.startsWith(QString::fromUtf8(c.said))) << label.toStdString();
            EXPECT_FALSE(QFileInfo::exists(pdf)) << "nothing printed";
            continue;
        }
        const PdfPages pages = readPdf(pdf);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_NEAR(pages[0].width, c.pageMm.width() * kPtPerMm, 1);
        EXPECT_NEAR(pages[0].height, c.pageMm.height() * kPtPerMm, 1);
        EXPECT_TRUE(pages.hasWhole(QStringLiteral("Nováková Eva")));
    }
}

// Fit to width (or the whole page) at every size of the pane: the zoom is set once for a size
// and stays.
TEST(PagesViewTest, AFittedZoomSettlesAtEverySize)
{
    PrintLayout layout;
    layout.page = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    layout.pages << PrintedPage();
    for (const bool whole : {false, true}) {
        PagesView view;
        view.showPages(layout);
        if (whole)
            view.fitInView();
        view.show();
        int changes = 0;
        QObject::connect(&view, &PagesView::zoomChanged, [&] { ++changes; });
        for (const int width : {400, 540, 700}) {
            for (int height = width * 4 / 3 - 20; height <= width * 3 / 2 + 20; ++height) {
                view.resize(width, height);
                QApplication::processEvents();
                const double zoom = view.zoomFactor();
                changes = 0;
                for (int i = 0; i < 5; ++i)
                    QApplication::processEvents();
                EXPECT_EQ(changes, 0) << width << " x " << height << (whole ? ", whole page" : ", width");
                EXPECT_EQ(view.zoomFactor(), zoom) << width << " x " << height;
                if (changes > 0)
                    return;
            }
        }
    }
}

}  // namespace
