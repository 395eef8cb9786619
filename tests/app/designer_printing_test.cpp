// "/ES": the template designer over a real print, and the school's own copy it saves.
#include "common/context.h"
#include "common/dbgrid.h"
#include "diners/tfhistorie.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "platform/print/reportdesigner.h"
#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A school database with one row in zmeny, and the program folder set to a temporary one, where
// the designer saves the school's copy of a template.
class DesignerPrintingTest : public testsupport::SchoolDbTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        platform::setProgramDir(folder.path());
        ctx.srok = QStringLiteral("20262027");
        ctx.ZConnection1 = &conn;
        // The single change row; its datcas text 4.12.2026 7:15:02 is what the preview must show
        // as the print's rows.
        conn.exec(QStringLiteral("insert into zmeny (id, datum, jidlo, obj_p, obj_n, datcas, odkud, zapis) values"
                                 " (1,'2026-12-07','1','1','0','4.12.2026 7:15:02','I','4.12.2026 7:20:00')"));
    }
    void TearDown() override { platform::setProgramDir({}); }

    // The history of diner 1 shown, a double click on its grid, the dialogs it opens driven.
    // below: the double click under the rows, else on the first.
    void printHistory(const std::function<void(QDialog &)> &drive, bool below = false)
    {
        platform::ModalDriver driver([&](QDialog &d) {
            // The history dialog comes first: a double click on its grid starts the print, and
            // every later dialog goes to drive.
            if (auto *h = qobject_cast<TFhistorie *>(&d)) {
                QWidget *grid = h->suiDBGrid1()->viewport();
                // Five pixels above the grid's bottom edge lies below the single row; five pixels
                // from the top hits it.
                QTest::mouseDClick(grid, Qt::LeftButton, {}, below ? QPoint(20, grid->height() - 5) : QPoint(20, 5));
                return;
            }
            drive(d);
        });
        TFhistorie h(ctx);
        h.nastavZaka(1);
        h.jmenoZaka = QStringLiteral("Fialová Markéta");
        h.tridaZaka = QStringLiteral("1A");
        platform::showModal(h);
        // The titles of all dialogs the driver saw, for the test to compare.
        shown = driver.shown();
    }

    QTemporaryDir folder;
    common::ProgramContext ctx;
    QStringList shown;
};

TEST_F(DesignerPrintingTest, AHeadingChangedInTheDesignerIsPreviewedSavedAndPrintedNextTime)
{
    platform::FakeTime time(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    // The shipped template text, compared with the editor's and with what stays shipped after
    // saving.
    const QString shipped = *platform::reportTemplateText(QStringLiteral("kartazh.pts"), {});
    ASSERT_TRUE(shipped.contains(QStringLiteral("column: DATCAS | Provedeno | 20")));
    platform::ReportLog log(false);
    {
        // With design mode on, the print opens the template designer instead of the preview.
        platform::DesignModeOverride es(true);
        printHistory([&](QDialog &d) {
            auto &designer = dynamic_cast<platform::ReportDesigner &>(d);
            // The designer opens on the shipped text, with its preview drawn from the print's
            // data.
            EXPECT_EQ(designer.editor()->toPlainText(), shipped) << "the shipped template to start from";
            EXPECT_TRUE(designer.shown().text().contains(QStringLiteral("Provedeno")));
            EXPECT_TRUE(designer.shown().text().contains(QStringLiteral("4.12.2026 7:15:02"))) << "the print's rows";

            // A broken line is named and the preview keeps the last good page.
            designer.editor()->appendPlainText(QStringLiteral("sloupec: X"));
            EXPECT_TRUE(designer.problem()->text().contains(QStringLiteral("řádek 12"))) << designer.problem()->text().toStdString();
            EXPECT_TRUE(designer.shown().text().contains(QStringLiteral("Provedeno")));

            // A field the rows lack is named with its line; the preview still follows.
            QString unknown = shipped;
            unknown.replace(QStringLiteral("column: DATCAS |"), QStringLiteral("column: DATCAS2 |"));
            designer.editor()->setPlainText(unknown);
            // Edits are previewed only once typing has paused for kPauseMs, so the test waits that
            // long.
            platform::Waits::wait(platform::ReportDesigner::kPauseMs);   // the preview follows once typing pauses
            EXPECT_TRUE(designer.problem()->text().contains(QStringLiteral("Řádek 8: pole „DATCAS2“")))
                << designer.problem()->text().toStdString();
            // With DATCAS2 missing from the rows, the change times no longer show.
            EXPECT_FALSE(designer.shown().text().contains(QStringLiteral("4.12.2026 7:15:02")));

            QString text = shipped;
            text.replace(QStringLiteral("column: DATCAS | Provedeno | 20"), QStringLiteral("column: DATCAS | Kdy provedeno | 20"));
            designer.editor()->setPlainText(text);
            platform::Waits::wait(platform::ReportDesigner::kPauseMs);
            // A valid text clears the problem label.
            EXPECT_TRUE(designer.problem()->text().isEmpty());
            EXPECT_TRUE(designer.shown().text().contains(QStringLiteral("Kdy provedeno"))) << "the preview follows the edit";
            // Uložit must be found and pressed; it writes the school's copy, and Zavřít then
            // closes the designer.
            ASSERT_TRUE(platform::clickButton(d, QStringLiteral("Uložit")));
            platform::clickButton(d, QStringLiteral("Zavřít"));
        });
    }
    // Only the history dialog and the designer, titled with the template's name, were shown.
    EXPECT_EQ(shown, QStringList({"Historie", "Návrh sestavy – kartazh.pts"}));
    QFile own(platform::WinPath(QStringLiteral("kartazh.pts"), folder.path()));
    // WinPath gives the copy's path in the program folder.
    ASSERT_TRUE(own.open(QIODevice::ReadOnly)) << "the school's copy in the program folder";
    EXPECT_TRUE(QString::fromUtf8(own.readAll()).contains(QStringLiteral("Kdy provedeno")));
    // Saving leaves the shipped template as it was.
    EXPECT_EQ(*platform::reportTemplateText(QStringLiteral("kartazh.pts"), {}), shipped) << "the shipped one unchanged";

    // Without "/ES" the next print previews the school's copy, titled with the print's title.
    platform::DesignModeOverride normal(false);
    printHistory([](QDialog &d) { EXPECT_TRUE(qobject_cast<QPrintPreviewDialog *>(&d)); });
    // The second title is the print's own, shown by the preview.
    EXPECT_EQ(shown, QStringList({"Historie", "Historie změn"}));
    // Both prints were logged, the second one as a preview.
    ASSERT_EQ(log.entries().size(), 2);
    EXPECT_EQ(log.entries()[1].mode, platform::ReportMode::Preview);
    platform::TSestava next;
    // Rebuilding the report from the logged template name, parameters and data shows the edited
    // heading, so the school's copy was used.
    next.setTemplateName(log.entries()[1].templateName);
    next.Parametry = log.entries()[1].parameters;
    next.setData(log.entries()[1].data);
    EXPECT_TRUE(next.layout().text().contains(QStringLiteral("Kdy provedeno")));
}

TEST_F(DesignerPrintingTest, ADoubleClickBelowTheRowsPrintsTheHistoryToo)
{
    platform::ReportLog log;
    printHistory([](QDialog &) {}, true);
    // No dialog follows the history one, yet the log holds one print of kartazh.pts with the one
    // change row.
    EXPECT_EQ(shown, QStringList({"Historie"}));
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.entries()[0].templateName, "kartazh.pts");
    EXPECT_EQ(log.entries()[0].data.rows.size(), 1);
}

TEST_F(DesignerPrintingTest, ASaveThatCannotBeWrittenIsSaid)
{
    platform::ReportLog log(false);
    platform::DesignModeOverride es(true);
    // A folder where the file would go.
    const QString own = platform::WinPath(QStringLiteral("kartazh.pts"), folder.path());
    ASSERT_TRUE(QDir().mkpath(own));
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Šablonu se nepodařilo uložit"));
    printHistory([&](QDialog &d) {
        platform::clickButton(d, QStringLiteral("Uložit"));
        platform::clickButton(d, QStringLiteral("Zavřít"));
    });
    EXPECT_EQ(answers.pending(), 0);
    // The designer still opened; the failed save brought only the message.
    EXPECT_EQ(shown, QStringList({"Historie", "Návrh sestavy – kartazh.pts"}));
}

}  // namespace
