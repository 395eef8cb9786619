/*
 * Tests the report object TSestava. A ReportLog records each Preview and Edit call with the
 * template name, parameters, rows, mode and one-row flag in force at that moment. The layout text
 * and the PDF come from the template file in the program folder, and a note takes its place when
 * the file is missing or does not read. The preview and designer dialogs open through the modal
 * driver. Design mode follows the first command-line argument.
 */
#include "platform/print/report.h"

#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "platform/print/reportlayout.h"
#include "../test_app.h"

#include <QDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPrintPreviewDialog>

namespace {

using platform::ReportLog;
using platform::ReportMode;
using platform::TSestava;

// Two rows and two parameters. The first name holds angle brackets, so the layout text is expected
// to keep them exactly as typed.
TSestava sampleReport()
{
    TSestava report;
    report.setTemplateName("trvaleo.pts");
    report.Parametry << "září" << "2018";
    report.setData({{"jmeno", "trida"}, {{"Novák <Jan>", "1.A"}, {"Dvořák", "2.B"}}});
    return report;
}

TEST(ReportLog, RecordsEveryPrintWithoutWindow)
{
    testApp();
    // No ModalDriver is set up here, yet Preview and Edit are expected to return, and both calls
    // are expected in the log in call order.
    ReportLog log;
    TSestava report = sampleReport();
    report.Preview();
    // Parameters, the one-row flag and the data change between the calls. The second entry must
    // show the state at Edit time, while the first keeps what Preview saw.
    report.Parametry.clear();
    report.TiskJedenZaznam = true;
    report.setData({{"jmeno"}, {{"Novák"}}});
    report.Edit();

    ASSERT_EQ(log.entries().size(), 2);
    const auto &first = log.entries()[0];
    EXPECT_EQ(first.templateName, "trvaleo.pts");
    EXPECT_EQ(first.parameters, QStringList({"září", "2018"}));
    EXPECT_EQ(first.data.rows.size(), 2);
    EXPECT_EQ(first.mode, ReportMode::Preview);
    EXPECT_FALSE(first.currentRowOnly);
    const auto &second = log.entries()[1];
    EXPECT_EQ(second.mode, ReportMode::Edit);
    EXPECT_TRUE(second.parameters.isEmpty());
    EXPECT_TRUE(second.currentRowOnly);
    EXPECT_EQ(second.data.rows, QList<QStringList>{{"Novák"}});
}

using ReportFilesTest = ProgramDirTest;

TEST_F(ReportFilesTest, RendersParametersAndRowsToHtmlAndPdf)
{
    TSestava report = sampleReport();
    EXPECT_EQ(report.templatePath(), path("trvaleo.pts"));
    const QString text = report.layout().text();
    // With no template file, the layout still shows the file name, numbered parameters, field
    // names, every row and the not-found note.
    for (const char *part : {"trvaleo.pts", "1: září", "2: 2018", "jmeno", "Novák <Jan>", "2.B", "nebyla nalezena"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;

    // The file is written in upper case, yet the lower-case template name is expected to find it.
    // A file that exists but does not parse swaps the not-found note for the cannot-read note.
    writeBytes("TRVALEO.PTS", "template");
    EXPECT_FALSE(report.layout().text().contains("nebyla nalezena"));
    EXPECT_TRUE(report.layout().text().contains("nelze přečíst")) << "a broken template is named, the rows still print";
    EXPECT_TRUE(report.layout().text().contains("Novák <Jan>"));
    // In the title, %1 and %2 take the parameters in order, so the title reads "Trvalé odhlášky
    // září 2018".
    writeBytes("TRVALEO.PTS", "title: Trvalé odhlášky %1 %2\ncolumn: jmeno | Jméno | 30");
    EXPECT_TRUE(report.layout().text().contains("Trvalé odhlášky září 2018"));

    ASSERT_TRUE(report.renderPdf(path("out.pdf")));
    // Only the PDF header bytes are checked here, not what the pages hold.
    EXPECT_TRUE(readBytes("out.pdf").startsWith("%PDF"));
}

TEST_F(ReportFilesTest, PreviewAndDesignerGoThroughModalShow)
{
    TSestava report = sampleReport();
    ReportLog log(false);
    QStringList fields;
    QStringList parameters;
    // Each modal dialog gets an answer. The print preview is left alone, while the designer has
    // its field and parameter lists read and is then closed with Zavřít.
    platform::ModalDriver driver([&](QDialog &d) {
        if (qobject_cast<QPrintPreviewDialog *>(&d))
            return;
        const auto *pole = d.findChild<QListWidget *>("pole");
        const auto *parametry = d.findChild<QListWidget *>("parametry");
        ASSERT_TRUE(pole && parametry);
        for (int i = 0; i < pole->count(); ++i)
            fields << pole->item(i)->text();
        for (int i = 0; i < parametry->count(); ++i)
            parameters << parametry->item(i)->text();
        platform::clickButton(d, "Zavřít");
    });
    report.Preview();
    report.Edit();
    // Without a template the preview has only the file's name to show.
    EXPECT_EQ(driver.shown(), QStringList({"trvaleo.pts", "Návrh sestavy – trvaleo.pts"}));
    EXPECT_EQ(fields, QStringList({"jmeno", "trida"}));
    EXPECT_EQ(parameters, QStringList({"%1: září", "%2: 2018"})) << "as the template names them";
    EXPECT_EQ(log.entries().size(), 2);
}

TEST(DesignMode, FirstArgumentInAnyCase)
{
    const struct {
        QStringList args;
        bool design;
    } cases[] = {
        {{"/ES"}, true}, {{"/es"}, true}, {{"/Es", "x"}, true}, {{}, false},
        {{"x", "/ES"}, false}, {{"/ES "}, false}, {{"ES"}, false},
    };
    // Only an exact first argument /ES, in any letter case, turns design mode on. A trailing
    // space, a later position or a missing slash all leave it off.
    for (const auto &c : cases)
        EXPECT_EQ(platform::isDesignMode(c.args), c.design) << c.args.join(' ').toStdString();
    testApp();
    // The no-argument form is expected to be false under the test application.
    EXPECT_FALSE(platform::isDesignMode());
}

}  // namespace
