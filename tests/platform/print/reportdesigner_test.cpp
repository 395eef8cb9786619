// The template designer ("/ES") and how a print finds its template: every bad line named, a
// broken text never saved, an empty column on purpose, no password on paper.
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/print/pagesview.h"
#include "platform/print/report.h"
#include "platform/print/reportdesigner.h"
#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"
#include "../test_app.h"

#include "tests/support/qstring_print.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>

namespace {

using platform::ReportTemplate;
using platform::parseReportTemplate;
using platform::reportTemplateProblems;

TEST(ReportTemplateProblems, NameEveryLineThatDoesNotRead)
{
    testApp();   // a field is judged by its text in the print's font
    const struct {
        const char *name;
        const char *text;
        QStringList lines;   // the lines named, in order
    } cases[] = {
        {"a template that reads", "title: T\ncolumn: A | A | 5\nsum: A", {}},
        {"one bad line", "title: T\nsloupec: A", {"řádek 2: neznámý klíč"}},
        {"three bad lines, the good ones between read",
         "title: T\ncolumn: A | A | 0\ncolumn: B | B | 5\nbez dvojtečky\n# poznámka\ncolumn: C | C | 5 | left | penize",
         {"řádek 2: sloupec potřebuje", "řádek 4: chybí", "řádek 6: neznámý formát"}},
        {"Windows line ends keep the numbers", "title: T\r\nx: 1\r\n\r\ny: 2", {"řádek 2:", "řádek 4:"}},
        {"a field off its page, with a bad line before it",
         "page: 100 x 50\nfoo\nfield: A | 10 | 10\nfield: B | 120 | 10", {"řádek 2:", "řádek 4: pole leží mimo stránku"}},
        {"fields on no page", "field: A | 10 | 10\nfield: B | 20 | 10", {"řádek 1: pole se umisťuje", "řádek 2: pole se umisťuje"}},
    };
    // Each expected entry is only a prefix: "Šablona sestavy, " plus the line number and the start
    // of the message. The test checks order and start but not the full wording.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        const QStringList problems = reportTemplateProblems(text);
        // Asserting the count first stops a case early, so the indexed loop below never reads past
        // either list.
        ASSERT_EQ(problems.size(), c.lines.size()) << problems.join('\n').toStdString();
        for (int i = 0; i < problems.size(); ++i)
            EXPECT_TRUE(problems[i].startsWith(QStringLiteral("Šablona sestavy, ") + c.lines[i])) << problems[i].toStdString();
    }
}

TEST(ReportTemplateEmptyColumn, PrintsItsHeadingAndEmptyCellsWithoutANote)
{
    testApp();
    // The second column's field is "-", which needs no data field. The first names JMENO while the
    // data holds jmeno, so field names are expected to match in any case.
    const ReportTemplate t = parseReportTemplate(QStringLiteral("column: JMENO | Jméno | 20\ncolumn: - | Podpis | 14"));
    ASSERT_EQ(t.columns.size(), 2);
    EXPECT_TRUE(platform::reportUnknownFields(t, {{"jmeno"}, {{"Novák Jan"}}}).isEmpty());
    // The layout gets no parameters and a fixed date, and the "-" column must still print its
    // heading Podpis.
    const QString text = platform::layoutReport(t, {{"jmeno"}, {{"Novák Jan"}}}, {}, QDate(2027, 1, 1)).text();
    EXPECT_TRUE(text.contains(QStringLiteral("Podpis"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Novák Jan"))) << text.toStdString();
    // A field without a name is still refused.
    EXPECT_EQ(reportTemplateProblems(QStringLiteral("column: | Podpis | 14")).size(), 1);
}

TEST(ReportPasswords, NoFieldHoldingAPasswordReachesThePrint)
{
    testApp();   // the template check measures the table in the print's font
    const struct {
        const char *field;
        bool password;
    } cases[] = {
        {"heslo", true}, {"HESLO", true}, {"zakladniHeslo", true}, {"hesla", true}, {"password", true},
        {"FTPpassword", true}, {"pwd", true}, {"jmeno", false}, {"email", false}, {"pzal", false},
    };
    // The cases expect a name to count as a password when it holds heslo, hesla or password in any
    // case, or is pwd. Names such as pzal or email do not count.
    for (const auto &c : cases)
        EXPECT_EQ(platform::isPasswordField(QString::fromUtf8(c.field)), c.password) << c.field;

    // The second row is shorter than the field list. Dropping HESLO and password keeps positions 0
    // and 2, so Novák keeps Novák and 1A, and Malá gets an empty string for the missing trida
    // cell.
    const platform::ReportData data{{"jmeno", "HESLO", "trida", "password"}, {{"Novák", "tajne1", "1A", "tajne2"}, {"Malá", "tajne3"}}};
    const platform::ReportData kept = platform::withoutPasswords(data);
    EXPECT_EQ(kept.fieldNames, QStringList({"jmeno", "trida"}));
    EXPECT_EQ(kept.rows, QList<QStringList>({{"Novák", "1A"}, {"Malá", ""}}));

    // A template that asks for it is told so and prints nothing of it.
    const ReportTemplate t = parseReportTemplate(QStringLiteral("column: jmeno | Jméno | 20\ncolumn: heslo | Heslo | 15"));
    // A template column asking for a password field is named with its template line number, here
    // 2, even though the field is already gone from the data.
    EXPECT_EQ(platform::reportUnknownFields(t, kept),
              QStringList({QStringLiteral("Řádek 2: pole „heslo“ drží heslo, tisk ho nikdy neukáže.")}));
}

// Each report from this fixture carries a heslo column with secret values, so every print test can
// check that none of them reaches the output.
class TemplateFilesTest : public ProgramDirTest {
protected:
    platform::TSestava report(const QString &name = QStringLiteral("vlastni.pts")) const
    {
        platform::TSestava r;
        r.setTemplateName(name);
        r.Parametry << QStringLiteral("prosinec");
        r.setData({{"jmeno", "trida", "heslo"}, {{"Novák Jan", "1A", "Tajne123"}, {"Malá Eva", "2B", "Heslo456"}}});
        return r;
    }
    // The tests expect each call to reflect the template file as it is on disk at that moment.
    static QString text(const platform::TSestava &r) { return r.layout().text(); }
};

// Three ways a template can be missing, unreadable or asking for a password. The reason printed
// differs, but in each the rows print and no secret appears.
TEST_F(TemplateFilesTest, APrintWithoutAUsableTemplateShowsTheRowsButNoPassword)
{
    const struct {
        const char *name;
        const char *file;   // nullptr: none
        const char *reason;
    } cases[] = {
        {"no template", nullptr, "nebyla nalezena"},
        {"a template that does not read", "title: T\nsloupec: jmeno", "řádek 2"},
        {"a template asking for the password", "title: Seznam\ncolumn: jmeno | Jméno | 20\ncolumn: heslo | Heslo | 15", "Seznam"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first keeps one case's template from carrying over into the next.
        QFile::remove(path("vlastni.pts"));
        if (c.file)
            writeBytes("vlastni.pts", c.file);
        const platform::TSestava r = report();
        EXPECT_TRUE(text(r).contains(QString::fromUtf8(c.reason))) << text(r).toStdString();
        EXPECT_TRUE(text(r).contains(QStringLiteral("Novák Jan"))) << "the rows still print";
        for (const char *secret : {"Tajne123", "Heslo456"})
            EXPECT_FALSE(text(r).contains(QString::fromUtf8(secret))) << secret;
        EXPECT_TRUE(r.chooseTemplate().warning.isEmpty()) << "nothing shipped to fall back on: the reason heads the print";
        // The PDF as written holds none of it either.
        ASSERT_TRUE(r.renderPdf(path("out.pdf")));
        // The PDF is read back through the pdftotext tool, so the check covers what the written
        // file holds and not only the layout. The tool has to be installed and on the path.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {path("out.pdf"), QStringLiteral("-")});
        // waitForFinished takes milliseconds, so the tool has at most one minute.
        ASSERT_TRUE(pdftotext.waitForFinished(60000));
        const QString pdf = QString::fromUtf8(pdftotext.readAllStandardOutput());
        EXPECT_TRUE(pdf.contains(QStringLiteral("Novák Jan"))) << pdf.toStdString();
        EXPECT_FALSE(pdf.contains(QStringLiteral("Tajne123")) || pdf.contains(QStringLiteral("Heslo456"))) << pdf.toStdString();
    }
}

// The designer over the school's own template in the program folder.
class DesignerTest : public TemplateFilesTest {
protected:
    // Every designer test starts from kGood on disk, and the refused-save test compares the file
    // against it byte for byte.
    void SetUp() override
    {
        TemplateFilesTest::SetUp();
        writeBytes("vlastni.pts", kGood);
    }
    // Opens the designer and drives it.
    void design(const std::function<void(platform::ReportDesigner &)> &drive)
    {
        platform::ReportLog log(false);
        // The dialog is cast by reference, so a dialog that is not a ReportDesigner throws
        // std::bad_cast. After drive runs, Zavřít closes it, and the check after Edit expects the
        // designer to be the only dialog shown.
        platform::ModalDriver driver([&](QDialog &d) {
            drive(dynamic_cast<platform::ReportDesigner &>(d));
            platform::clickButton(d, QStringLiteral("Zavřít"));
        });
        platform::TSestava r = report();
        r.Edit();
        EXPECT_EQ(driver.shown(), QStringList({"Návrh sestavy – vlastni.pts"}));
    }
    static constexpr const char *kGood = "title: Seznam %1\ncolumn: jmeno | Jméno | 20\ncolumn: trida | Třída | 5\n";
    // Pins the current date and time seen by the code under test for as long as the fixture lives.
    platform::FakeTime time{QDateTime(QDate(2026, 12, 12), QTime(9, 0))};
};

TEST_F(DesignerTest, UlozitRefusesATemplateThatDoesNotReadNamingEveryBadLine)
{
    // Exactly one message box containing "Šablonu nelze uložit" is scripted, and pending() at the
    // end confirms it was used.
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Šablonu nelze uložit"));
    design([&](platform::ReportDesigner &designer) {
        // The second text line has the unknown key sloupec and the fourth a negative width. The
        // third line is valid, so it must not be named.
        designer.editor()->setPlainText(QStringLiteral("title: Seznam\nsloupec: jmeno\ncolumn: trida | Třída | 5\ncolumn: x | X | -3"));
        EXPECT_FALSE(designer.save());
        // The same lines under the editor.
        EXPECT_TRUE(designer.problem()->text().contains(QStringLiteral("řádek 2")));
        EXPECT_TRUE(designer.problem()->text().contains(QStringLiteral("řádek 4")));
    });
    ASSERT_EQ(answers.shown().size(), 1);
    const QString box = answers.shown()[0].text;
    for (const char *part : {"řádek 2: neznámý klíč \"sloupec\"", "řádek 4: sloupec potřebuje", "beze změny"})
        EXPECT_TRUE(box.contains(QString::fromUtf8(part))) << part << " in " << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("řádek 3")));
    // A refused save leaves the file on disk exactly as kGood.
    EXPECT_EQ(readBytes("vlastni.pts"), QByteArray(kGood)) << "the file on disk unchanged";
    EXPECT_EQ(answers.pending(), 0);
}

TEST_F(DesignerTest, ThePreviewFollowsOnlyOnceTypingPauses)
{
    design([&](platform::ReportDesigner &designer) {
        ASSERT_TRUE(designer.shown().text().contains(QStringLiteral("Seznam prosinec"))) << "laid out on opening";
        auto type = [&](const QString &title) {
            designer.editor()->setPlainText(QString::fromUtf8(kGood).replace(QStringLiteral("Seznam"), title));
        };
        type(QStringLiteral("Soupis"));
        // Problems are checked on every edit without waiting, so a text that reads clears the
        // problem label at once.
        EXPECT_TRUE(designer.problem()->text().isEmpty());
        // Each wait is kPauseMs−100, with typing in between. The time since the first edit passes
        // kPauseMs, but the time since the last edit does not, so the preview must still show the
        // opening layout. Only after 100 ms more has a full pause passed.
        platform::Waits::wait(platform::ReportDesigner::kPauseMs - 100);
        type(QStringLiteral("Soupis strávníků"));   // typing on: the pause starts again
        platform::Waits::wait(platform::ReportDesigner::kPauseMs - 100);
        EXPECT_TRUE(designer.shown().text().contains(QStringLiteral("Seznam prosinec"))) << "no layout while typing";
        platform::Waits::wait(100);
        EXPECT_TRUE(designer.shown().text().contains(QStringLiteral("Soupis strávníků prosinec"))) << designer.shown().text().toStdString();

        // A text that does not read is named at once; the preview keeps the last good page.
        designer.editor()->appendPlainText(QStringLiteral("sloupec: x"));
        // kGood ends with a newline, so the editor holds three lines and an empty fourth. The
        // appended line is therefore the fifth, and it is named at once.
        EXPECT_TRUE(designer.problem()->text().contains(QStringLiteral("řádek 5: neznámý klíč"))) << designer.problem()->text().toStdString();
        platform::Waits::wait(platform::ReportDesigner::kPauseMs);
        // Even after a full pause, the unreadable text is not laid out, and the preview keeps the
        // last good page.
        EXPECT_TRUE(designer.shown().text().contains(QStringLiteral("Soupis strávníků prosinec")));
    });
}

TEST_F(DesignerTest, ThePreviewZoomsAndFitsTheWidth)
{
    design([&](platform::ReportDesigner &designer) {
        platform::PagesView *preview = designer.preview();
        auto *zoom = designer.findChild<QLabel *>(QStringLiteral("zvetseni"));
        ASSERT_TRUE(zoom);
        // The designer opens fitting the page's width, and that fitted factor is the baseline for
        // the zoom steps.
        EXPECT_EQ(preview->zoomMode(), platform::PagesView::FitToWidth) << "the page's width filled on opening";
        const double fitted = preview->zoomFactor();
        ASSERT_TRUE(platform::clickButton(designer, QStringLiteral("Přiblížit")));
        ASSERT_TRUE(platform::clickButton(designer, QStringLiteral("Přiblížit")));
        // Two zoom-in steps must grow the factor past 1.2 times the fitted one, which means each
        // step is more than about 9.5 %, since 1.095² ≈ 1.2.
        EXPECT_GT(preview->zoomFactor(), fitted * 1.2);
        // The label shows the factor as a rounded percent, so a factor of 1.456 reads "146 %".
        EXPECT_EQ(zoom->text(), QStringLiteral("%1 %").arg(qRound(preview->zoomFactor() * 100)));
        // A new layout keeps the zoom chosen.
        const double zoomed = preview->zoomFactor();
        // A relayout after the pause must not reset the chosen zoom back to fitting the width.
        designer.editor()->appendPlainText(QStringLiteral("footer: konec"));
        platform::Waits::wait(platform::ReportDesigner::kPauseMs);
        ASSERT_TRUE(designer.shown().text().contains(QStringLiteral("konec")));
        EXPECT_DOUBLE_EQ(preview->zoomFactor(), zoomed);
        ASSERT_TRUE(platform::clickButton(designer, QStringLiteral("Oddálit")));
        EXPECT_LT(preview->zoomFactor(), zoomed);
        ASSERT_TRUE(platform::clickButton(designer, QStringLiteral("Na šířku")));
        EXPECT_EQ(preview->zoomMode(), platform::PagesView::FitToWidth);
        // The two fit buttons switch the zoom mode itself, not just the factor.
        ASSERT_TRUE(platform::clickButton(designer, QStringLiteral("Celá strana")));
        EXPECT_EQ(preview->zoomMode(), platform::PagesView::FitInView);
    });
}

}  // namespace
