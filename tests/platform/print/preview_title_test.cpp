// A print preview's window carries the print's own title and opens large enough to read.
#include "platform/widgets/modal.h"
#include "platform/print/report.h"
#include "../test_app.h"

#include <QPrintPreviewDialog>

namespace {

using PreviewTitleTest = ProgramDirTest;

TEST_F(PreviewTitleTest, ThePreviewIsTitledWithThePrintsTitle)
{
    const struct {
        const char *templateText;   // nullptr: no template file
        const char *title;
    } cases[] = {
        {"title: Vyúčtování stravného – hotově\ncolumn: JMENO | Jméno | 20", "Vyúčtování stravného – hotově"},
        {"title: Trvalé odhlášky za období %1/%2\ntitle: druhý řádek\ncolumn: JMENO | Jméno | 20",
         "Trvalé odhlášky za období 9/2026"},
        // Without a title, or without a template to read, the file's name is all there is.
        {"column: JMENO | Jméno | 20", "sestava.pts"},
        {"title: x\nbarva: modrá", "sestava.pts"},
        {nullptr, "sestava.pts"},
    };
    for (const auto &c : cases) {
        QFile::remove(path("sestava.pts"));
        if (c.templateText)
            writeBytes("sestava.pts", c.templateText);
        platform::TSestava report;
        report.setTemplateName("sestava.pts");
        report.Parametry = {"9", "2026"};
        report.setData({{"JMENO"}, {{"Nováková Eva"}}});
        platform::ReportLog log(false);
        bool preview = false;
        QSize size;
        platform::ModalDriver driver([&](QDialog &d) {
            preview = qobject_cast<QPrintPreviewDialog *>(&d) != nullptr;
            size = d.size();
        });
        report.Preview();
        EXPECT_TRUE(preview) << c.title;
        // Large enough to read the page without zooming (Qt's own size shows it at half size).
        EXPECT_GE(size.width(), 1000) << c.title;
        EXPECT_GE(size.height(), 650) << c.title;
        EXPECT_EQ(driver.shown(), QStringList({QString::fromUtf8(c.title)}));
    }
}

}  // namespace
