// A print goes by one template, chosen and read once: a pre-printed form without rows has
// nothing to print whichever copy it takes, and the check, the warning, the title and the pages
// all go by the copy chosen.
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "platform/print/reporttemplate.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The postal orders' form (page: 210 x 99) as a school may keep its own copy of it.
constexpr const char *kOwnForm = "title: Naše složenky\npage: 210 x 99\nfield: JMENO | 72 | 70 | 10 | 130\n";
constexpr const char *kDamagedForm = "title: Naše složenky\npage: 210 x 99\npole: JMENO | 72 | 70\n";
constexpr const char *kOwnTable = "title: Náš seznam\ncolumn: JMENO | Jméno | 30\n";

class OneTemplatePerPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        platform::setProgramDir(folder.path());
    }
    void TearDown() override { platform::setProgramDir({}); }

    // The school's own copy of the postal orders' template; nullptr: none.
    void schoolCopy(const char *text)
    {
        const QString path = print(0).templatePath();
        QFile::remove(path);
        if (!text)
            return;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static platform::TSestava print(int orders)
    {
        platform::TSestava r;
        r.setTemplateName(QStringLiteral("tisl.pts"));
        platform::ReportData data{{"JMENO", "KC", "VS"}, {}};
        for (int i = 0; i < orders; ++i)
            data.rows << QStringList{QStringLiteral("Nováková Eliška"), QStringLiteral("1234.00"), QStringLiteral("261210507")};
        r.setData(data);
        return r;
    }

    QTemporaryDir folder;
    platform::FakeTime time{QDateTime(QDate(2026, 12, 12), QTime(9, 0))};
};

TEST_F(OneTemplatePerPrintTest, AFormWithoutRowsHasNothingToPrintWhicheverCopyItTakes)
{
    const struct {
        const char *name;
        const char *copy;   // the school's own copy; nullptr: none
        int orders;
        const char *preview;   // the preview's title; nullptr: "Není co tisknout." instead
        const char *warning;   // part of the warning before the preview
        int reads;             // template files read for the print
    } cases[] = {
        {"the shipped form, no order", nullptr, 0, nullptr, nullptr, 1},
        {"the school's form, no order", kOwnForm, 0, nullptr, nullptr, 1},
        {"a damaged school form, no order: the shipped form has nothing to print", kDamagedForm, 0, nullptr, nullptr, 2},
        {"a damaged school form, an order: the shipped form under a warning", kDamagedForm, 1, "Složenky – platba stravného",
         "řádek 3: neznámý klíč", 2},
        {"the school's form, an order", kOwnForm, 1, "Naše složenky", nullptr, 1},
        {"a school's table in place of the form, no order: a table prints empty", kOwnTable, 0, "Náš seznam", nullptr, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        schoolCopy(c.copy);
        platform::TSestava r = print(c.orders);
        platform::ScriptedAnswers answers;
        if (c.warning)
            answers.expectContains(QString::fromUtf8(c.warning));
        if (!c.preview)
            answers.expect(QStringLiteral("Není co tisknout."));
        platform::ReportLog log(false);
        platform::ModalDriver driver([](QDialog &d) { EXPECT_TRUE(qobject_cast<QPrintPreviewDialog *>(&d)); });
        const int before = platform::reportTemplateReads();
        r.Preview();
        // The school's copy and, when it does not read, the shipped one: each read once.
        EXPECT_EQ(platform::reportTemplateReads() - before, c.reads);
        EXPECT_EQ(driver.shown(), c.preview ? QStringList{QString::fromUtf8(c.preview)} : QStringList());
        EXPECT_EQ(answers.shown().size(), (c.warning ? 1 : 0) + (c.preview ? 0 : 1));
        EXPECT_EQ(answers.pending(), 0);
        if (!c.preview)
            continue;
        // The PDF likewise.
        const int pdfBefore = platform::reportTemplateReads();
        ASSERT_TRUE(r.renderPdf(folder.filePath(QStringLiteral("print.pdf"))));
        EXPECT_EQ(platform::reportTemplateReads() - pdfBefore, c.reads);
    }
}

}  // namespace
