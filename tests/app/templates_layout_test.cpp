// The shipped templates as a print finds them: a school's copy that does not read gives way to
// the shipped one with a warning, no print shows a diner's password, and the settlement's
// templates open in the designer without a note.
#include "common/context.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "platform/print/reportdesigner.h"
#include "platform/print/reporttemplate.h"
#include "tests/support/testdb.h"
#include "tests/app/demoschool_fixture.h"

#include <QDir>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Builds reports from the demo school's data after SetUp gives every diner a password and copies
// up to 30 of them, password included, into the month's rows; pdfText then turns a rendered report
// into plain text for the checks.
class TemplatesLayoutTest : public testsupport::DemoSchoolTest {
protected:
    void SetUp() override
    {
        DemoSchoolTest::SetUp();
        // A failed base setup has already recorded its failure, so the queries below are skipped.
        if (HasFatalFailure())
            return;
        // Every diner with an online password, copied into the month's rows as a billing run does.
        conn.exec(QStringLiteral("update zaci set heslo=concat('Hx', id, 'Qz')"));
        // The limit of 30 is the count that the password test asserts before it looks at any
        // print.
        conn.exec(QStringLiteral("insert into disketa (id, jmeno, ulice, psc, mesto, trida, heslo, mesic, rok, vs, sazba, pocet,"
                                 " kcpocet, kc) select id, jmeno, ulice, psc, mesto, trida, heslo, 12, 2026, id, 25, 10, 250, 250"
                                 " from zaci where srok='20262027' order by trida, jmeno limit 30"));
    }

    platform::ReportData rows(const QString &sql)
    {
        db::Query q(conn);
        q.setSql(sql);
        q.open();
        return q.reportData();
    }
    // The default query takes every copied row, ordered by class and then by name.
    platform::TSestava report(const QString &name, const QString &sql = QStringLiteral("select * from disketa order by trida, jmeno"))
    {
        platform::TSestava r;
        r.setTemplateName(name);
        r.setData(rows(sql));
        return r;
    }
    QString pdfText(const platform::TSestava &r)
    {
        // One file per template name, so each report rendered in a test writes its own PDF.
        const QString pdf = folder.filePath(r.templateName() + QStringLiteral(".pdf"));
        EXPECT_TRUE(r.renderPdf(pdf));
        QProcess p;
        // pdftotext writes to standard output when given "-"; a failed render leaves only the
        // failed expectation above and yields empty text.
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    platform::FakeTime time{QDateTime(QDate(2026, 12, 12), QTime(9, 0))};
};

TEST_F(TemplatesLayoutTest, NoPrintShowsAPasswordShippedTemplatesAndTheRawRowsAlike)
{
    // All 30 rows must carry a password, so a password missing from a print was held back by the
    // print rather than absent from the data.
    ASSERT_EQ(rows(QStringLiteral("select heslo from disketa where heslo like 'Hx%Qz'")).rows.size(), 30);
    static const QRegularExpression password(QStringLiteral("Hx\\d+Qz"));
    QStringList names;
    for (const char *dir : {"billing/reports", "diners/reports", "payments/reports"})
        names << QDir(QStringLiteral(OBEDAR_SOURCE_DIR "/") + dir).entryList({"*.pts"});
    // A floor on the count keeps a wrong source path from letting the loop check nothing.
    ASSERT_GE(names.size(), 40);
    // Without a template the rows print as they are: all of them, and a few beside the password.
    names << QStringLiteral("chybi.pts");
    for (const QString &name : std::as_const(names)) {
        SCOPED_TRACE(name.toStdString());
        const QString text = pdfText(report(name));
        EXPECT_FALSE(text.contains(password)) << password.match(text).captured(0).toStdString();
        // A print with no text would pass the password check trivially, so some text is required.
        EXPECT_FALSE(text.trimmed().isEmpty()) << "something printed";
    }
    // The password column is selected on purpose, and neither its values nor its heading may reach
    // the page.
    const QString raw = pdfText(report(QStringLiteral("chybi.pts"), QStringLiteral("select id, jmeno, heslo from disketa")));
    EXPECT_TRUE(raw.contains(QStringLiteral("nebyla nalezena"))) << raw.toStdString();
    EXPECT_TRUE(raw.contains(rows(QStringLiteral("select jmeno from disketa order by jmeno limit 1")).rows[0][0].trimmed()));
    EXPECT_FALSE(raw.contains(password));
    EXPECT_FALSE(raw.contains(QStringLiteral("heslo"), Qt::CaseInsensitive)) << "not even the column's heading";
}

TEST_F(TemplatesLayoutTest, ASchoolCopyThatDoesNotReadPrintsWithTheShippedTemplateAndAWarning)
{
    const QString own = platform::WinPath(QStringLiteral("vyhotove.pts"), folder.path());
    const QByteArray broken = "title: Naše vyúčtování\nsloupec: JMENO\ncolumn: KC | Kč | 10 | right | money\ncolumn: VS | VS | x\n";
    {
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(broken);
    }
    platform::TSestava r = report(QStringLiteral("vyhotove.pts"));
    // chooseTemplate falls back to the shipped template, so the title comes from the shipped
    // template and not from the school's copy.
    EXPECT_EQ(r.title(r.chooseTemplate()), QStringLiteral("Vyúčtování stravného – hotově")) << "the shipped template's title";
    const QString pdf = pdfText(r);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Vyúčtování stravného – hotově"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Var. symbol"))) << "the shipped columns";
    // The fallback prints the shipped columns instead of raw rows under a reason.
    EXPECT_FALSE(pdf.contains(QStringLiteral("nelze přečíst"))) << "no raw rows under a reason";

    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Tiskne se šablona dodaná s programem"));
    platform::ReportLog log(false);
    platform::ModalDriver driver([](QDialog &d) { EXPECT_TRUE(qobject_cast<QPrintPreviewDialog *>(&d)); });
    r.tiskni();
    EXPECT_EQ(driver.shown(), QStringList({"Vyúčtování stravného – hotově"}));
    ASSERT_EQ(answers.shown().size(), 1);
    const QString box = answers.shown()[0].text;
    // The one warning names the school's file in native separators and each line that failed.
    for (const QString &part : {QDir::toNativeSeparators(own), QStringLiteral("řádek 2: neznámý klíč \"sloupec\""),
                                QStringLiteral("řádek 4: sloupec potřebuje")})
        EXPECT_TRUE(box.contains(part)) << part.toStdString() << " in " << box.toStdString();
    EXPECT_EQ(answers.pending(), 0);
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The fallback only reads the school's copy and leaves its bytes unchanged.
    EXPECT_EQ(f.readAll(), broken) << "the school's copy is left for the clerk to mend";
}

TEST_F(TemplatesLayoutTest, TheSettlementTemplatesOpenInTheDesignerWithoutANote)
{
    // OBEDAR_SHOTS=<folder> keeps pictures of the designer there.
    const QString shots = qEnvironmentVariable("OBEDAR_SHOTS");
    // With design mode forced on, tiskni opens the report designer in place of the preview.
    platform::DesignModeOverride es(true);
    for (const char *name : {"vyhotove.pts", "vyhotove2.pts", "vyhotove3.pts", "sez2.pts"}) {
        SCOPED_TRACE(name);
        platform::TSestava r = report(QString::fromLatin1(name));
        platform::ReportLog log(false);
        platform::ModalDriver driver([&](QDialog &d) {
            auto &designer = dynamic_cast<platform::ReportDesigner &>(d);
            // An empty problem label means the template opened without a note.
            EXPECT_EQ(designer.problem()->text(), QString()) << designer.problem()->text().toStdString();
            EXPECT_TRUE(designer.shown().text().contains(QStringLiteral("Podpis")));
            // Pictures are taken only for the first template and only when a folder is given, once
            // as opened and once after two zoom steps.
            if (!shots.isEmpty() && QLatin1String(name) == QLatin1String("vyhotove.pts")) {
                designer.grab().save(shots + QStringLiteral("/designer.png"));
                platform::clickButton(d, QStringLiteral("Přiblížit"));
                platform::clickButton(d, QStringLiteral("Přiblížit"));
                designer.grab().save(shots + QStringLiteral("/designer-zoom.png"));
            }
            // Closing the designer lets tiskni return before the next template.
            platform::clickButton(d, QStringLiteral("Zavřít"));
        });
        r.tiskni();
        // Exactly one designer window per template, titled with that template's name.
        EXPECT_EQ(driver.shown(), QStringList({QStringLiteral("Návrh sestavy – ") + QLatin1String(name)}));
    }
}

}  // namespace
