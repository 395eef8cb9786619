// Every template that comes with the program, printed with the demo school's rows and read back
// from the PDF as a reader sees it.
#include "billing/ulohy.h"
#include "billing/vypocet.h"
#include "billing/zamek.h"
#include "common/context.h"
#include "diners/prehled.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "platform/print/reportlayout.h"
#include "tests/app/pdfwords.h"
#include "tests/support/testdb.h"
#include "tests/app/demoschool_fixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace {

using platform::ReportTemplate;
using platform::parseReportTemplate;

using Rows = std::function<platform::ReportData()>;

// A shipped template with the rows and parameters it is printed with.
struct TemplateCase {
    // The template's file name: it is used to load the template, as the PDF's file name, and it is
    // compared with the file names found by shippedTemplates, so it must match a shipped file
    // exactly.
    const char *name;
    // Called only when the case is printed, so a case's billing run writes its rows just before
    // they are read.
    Rows rows;
    // Given to the report as its parameters, and used to fill in the title and column headings the
    // checks look for.
    QStringList parameters;
};

// Prints each shipped template from the demo school's data and checks the PDF. folder, ctx and
// conn come from DemoSchoolTest.
class TemplatesPrintingTest : public testsupport::DemoSchoolTest {
protected:
    void SetUp() override
    {
        DemoSchoolTest::SetUp();
        // If the base setup failed, the database is not ready for the changes below.
        if (HasFatalFailure())
            return;
        // Any non-empty value in the variable keeps the printed PDFs in the folder after the test.
        folder.setAutoRemove(qEnvironmentVariableIsEmpty("OBEDAR_KEEP_PRINTS"));   // to look at the PDFs
        ctx.maSporoziro = true;   // its diners at the savings bank (0800) pay by direct debit
        // The demo has no invoice payers and no change journal: two of its cash payers pay by
        // invoice, and its first diner has a few journal rows (one written by the server's clock).
        conn.exec(QStringLiteral("update zaci set ucet='F' where ucet='H' order by id limit 2"));
        // The second row's zapis is in the server's yyyy-MM-dd form; expectPagesFramed rejects any
        // such text on a page, so kartazh must print it in the local form.
        conn.exec(QStringLiteral("insert into zmeny (id, datum, jidlo, obj_p, obj_n, datcas, odkud, zapis) values"
                                 " (1,'2026-12-07','1','1','0','4.12.2026 7:15:02','I','4.12.2026 7:20:00'),"
                                 " (1,'2026-12-14','2','0','1','11.12.2026 19:40:11','T','2026-12-11 19:45:00')"));
    }

    // The billing run of a mode over the demo school, December 2026.
    void run(int rezim, int idZaka = 0)
    {
        billing::ParametryVypoctu p;
        p.rezim = qint16(rezim);
        p.idZaka = idZaka;
        p.typyPlateb = QStringLiteral("SBHF*");   // the non-payers of every payment type
        // The card mode is computed for August 2027, every other mode for December 2026; the date
        // window is 1 to 11 December in both.
        p.mesicVypoctu = rezim == billing::rvKartaZaka ? 8 : 12;
        p.rokVypoctu = rezim == billing::rvKartaZaka ? 2027 : 2026;
        p.datumOd = QDateTime(QDate(2026, 12, 1), QTime());
        p.datumDo = QDateTime(QDate(2026, 12, 11), QTime());
        billing::ZamekVypoctu zamek(conn);
        // The run uses the default task list; its results are read afterwards from the disketa
        // table.
        billing::Vypocet(ctx, p, billing::vychoziUlohy()).spust(zamek);
    }
    platform::ReportData rows(const QString &sql)
    {
        db::Query q(conn);
        q.setSql(sql);
        q.open();
        // Each call opens a fresh query and copies all its rows into the report data.
        return q.reportData();
    }
    // Sorting by class, name, year, month, meal and id gives the same row order on every run, so
    // the pages come out the same each time.
    platform::ReportData disketa() { return rows(QStringLiteral("select * from disketa order by trida,jmeno,rok,mesic,jidlo,id")); }

    // Every shipped template with the run or query that gives its rows.
    QList<TemplateCase> templateCases()
    {
        // The returned closure captures the mode and diner id by value; building the list runs
        // nothing, and each case reruns the billing when its rows are asked for.
        auto mode = [this](int rezim, int id = 0) -> Rows {
            return [this, rezim, id] {
                run(rezim, id);
                return disketa();
            };
        };
        // Seven price names, the last four empty, filled into the ostace templates.
        const QStringList ceny = {"Mléko", "Pitný režim", "Ovoce", "", "", "", ""};
        // This list must name exactly the files shippedTemplates finds; the test compares both
        // lists once they are sorted.
        return {
            {"vysumskup.pts", mode(billing::rvSumarne), {}},
            {"vysumtypp.pts", mode(billing::rvSumarne), {}},
            {"vysumsk2.pts", mode(billing::rvSumarne), {}},
            {"vysumty2.pts", mode(billing::rvSumarne), {}},
            {"vysporotr.pts", mode(billing::rvSporoziro), {}},
            {"vysporotr2.pts", mode(billing::rvSporoziro), {}},
            {"vysporoucet.pts", mode(billing::rvSporoziro), {}},
            {"vysporoucet2.pts", mode(billing::rvSporoziro), {}},
            {"vyslozenky.pts", mode(billing::rvSlozenky), {}},
            {"vyslozenky2.pts", mode(billing::rvSlozenky), {}},
            {"vyhotove.pts", mode(billing::rvHotove), {}},
            {"vyhotove2.pts", mode(billing::rvHotove), {}},
            {"vyhotove3.pts", mode(billing::rvHotove), {}},
            {"vybankytr.pts", mode(billing::rvBanky), {}},
            {"vybankytr2.pts", mode(billing::rvBanky), {}},
            {"vybankyuc.pts", mode(billing::rvBanky), {}},
            {"vybankyuc2.pts", mode(billing::rvBanky), {}},
            {"vyfaktura.pts", mode(billing::rvFaktury), {}},
            {"vyfaktura2.pts", mode(billing::rvFaktury), {}},
            {"vypnepla.pts", mode(billing::rvNeplatici), {"12/2026"}},
            {"dph1.pts", mode(billing::rvVykazDPH), {}},
            {"dph2.pts", mode(billing::rvVykazDPH), {}},
            {"ostace1.pts", mode(billing::rvOstatniCeny), ceny},
            {"ostace2.pts", mode(billing::rvOstatniCeny), ceny},
            {"prehled.pts", mode(billing::rvPrehledTridy), {diners::vzorDni(2026, 12)}},
            {"pocp1.pts", mode(billing::rvPorceSkupiny), {"1.12.2026", "11.12.2026"}},
            {"pocp1t.pts", mode(billing::rvPorceTridy), {"1.12.2026", "11.12.2026"}},
            {"pocp2.pts", mode(billing::rvPorceSazby), {"1.12.2026", "11.12.2026"}},
            {"pocp3.pts", mode(billing::rvPorceTypPlatby), {"1.12.2026", "11.12.2026"}},
            {"pocp4.pts", mode(billing::rvPorceSkupinyDen), {"1.12.2026", "11.12.2026"}},
            {"kartaz.pts", mode(billing::rvKartaZaka, 1), {}},
            {"kartazh.pts", [this] { return rows(QStringLiteral("select * from zmeny where id=1")); }, {"Fialová Markéta", "1A"}},
            {"sez1.pts", mode(billing::rvSeznam), {}},
            {"sez1t.pts", mode(billing::rvSeznam), {}},
            {"sez2.pts", mode(billing::rvSeznamJRZ), {}},
            {"sez3.pts", mode(billing::rvSeznamJRZ), {}},
            {"sez4.pts", mode(billing::rvSeznamJRZ), {}},
            {"sez5.pts", mode(billing::rvPravPlatby), {"Školní rok 2026-2027"}},
            {"trvaleo.pts", mode(billing::rvOstatniCeny), {"12", "2026"}},
            {"trvaleos.pts",
             [this] {
                 // The inner join on id and srok keeps only cancellation rows whose diner exists
                 // in the same school year.
                 return rows(QStringLiteral("select pomN.jidlo,pomN.neprit1,pomN.neprit2,pomN.neprit3,pomN.neprit4,pomN.neprit5,"
                                            "pomN.neprit6,pomN.neprit7,pomZ.id,pomZ.jmeno,pomZ.trida from neprit pomN"
                                            " inner join zaci pomZ on (pomN.id=pomZ.id and pomN.srok=pomZ.srok)"
                                            " order by trida,jmeno,jidlo"));
             },
             {}},
            {"pruvo.pts", mode(billing::rvSporoziro),
             {"Základní škola Vrchlického, Louňovice", "19200014.53a", "192000145399", "2", "1 066,00", "0", "0,00", "5"}},
            {"zbanky.pts", mode(billing::rvBanky), {}},
            {"zsloz.pts", mode(billing::rvSlozenky), {}},
        };
    }

};

// The values a reader must find whole: variable symbols, dates, amounts and numbers, as printed.
QStringList wholeValues(const ReportTemplate &t, const platform::ReportData &data)
{
    QStringList out;
    for (const auto &c : t.columns) {
        // A VS column counts whatever its format; the name is compared without regard to case.
        const bool vs = c.field.compare(QStringLiteral("VS"), Qt::CaseInsensitive) == 0;
        if (!vs && c.format != ReportTemplate::Format::Money && c.format != ReportTemplate::Format::Date
            && c.format != ReportTemplate::Format::Integer && c.format != ReportTemplate::Format::DateTime)
            continue;
        // QStringList::value returns an empty string for an index outside the row.
        const int i = platform::reportFieldIndex(data, c.field);
        for (const QStringList &row : data.rows) {
            // Values are trimmed before formatting, so padded stored text does not give separate
            // entries.
            const QString v = platform::formattedValue(row.value(i).trimmed(), c.format);
            // Empty values are skipped, and a value repeated in many rows is checked once: two
            // diners owing 500,00 give one entry.
            if (!v.isEmpty() && !out.contains(v))
                out << v;
        }
    }
    // A {VS} in the group heading adds each row's VS as stored, unformatted and without removing
    // repeats, so each is looked for whole.
    if (t.groupHeading.contains(QStringLiteral("{VS}"))) {
        const int i = platform::reportFieldIndex(data, QStringLiteral("VS"));
        for (const QStringList &row : data.rows)
            out << row.value(i).trimmed();
    }
    return out;
}

// Every shipped template but the postal-order forms (see postalorders_printing_test).
QStringList shippedTemplates()
{
    QStringList shipped;
    // Files whose names start with "tisl" are skipped in all three folders.
    for (const char *dir : {"billing/reports", "diners/reports", "payments/reports"})
        for (const QString &f : QDir(QStringLiteral(OBEDAR_SOURCE_DIR "/") + dir).entryList({"*.pts"}))
            if (!f.startsWith(QStringLiteral("tisl")))
                shipped << f;
    return shipped;
}

// Values and the headings' words each stand whole on one line.
void expectWhole(const ReportTemplate &t, const platform::ReportData &data, const PdfPages &pages, const QStringList &parameters)
{
    // Every split value is collected first, so one failure message lists them all.
    QStringList split;
    for (const QString &v : wholeValues(t, data)) {
        if (!pages.hasWhole(v))
            split << v;
    }
    EXPECT_TRUE(split.isEmpty()) << "not whole on one line: " << split.join(" | ").toStdString();
    // The heading's words are never cut either.
    for (const auto &col : t.columns) {
        // Parameters are filled into the heading before it is split at spaces; every non-empty
        // word must appear whole somewhere on the pages.
        for (const QString &word : platform::withParameters(col.heading, parameters).split(' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(pages.hasWhole(word)) << word.toStdString();
    }
}

// Every page spans the width, with its title, print date and page number, and no server date.
void expectPagesFramed(const ReportTemplate &t, const PdfPages &pages, const QStringList &parameters, const QString &pdf)
{
    for (int p = 0; p < pages.size(); ++p) {
        const PdfPage &page = pages[p];
        // The table must span at least 85 % of the page: a page 600 wide needs a table at least
        // 510 wide.
        EXPECT_GE(page.tableWidth, 0.85 * page.width) << "page " << p + 1 << " of " << pdf.toStdString();
        EXPECT_TRUE(page.hasLine(platform::reportTitle(t, parameters))) << "the title on page " << p + 1;
        // This date comes from the fixed clock set in the test, 12 December 2026.
        EXPECT_TRUE(page.hasLine(QStringLiteral("Vytištěno 12.12.2026"))) << "page " << p + 1;
        // Page numbers read "Strana n/total": the second of three pages shows "Strana 2/3".
        EXPECT_TRUE(page.hasLine(QStringLiteral("Strana %1/%2").arg(p + 1).arg(pages.size()))) << "page " << p + 1;
        // No date in the server's form yyyy-MM-dd.
        static const QRegularExpression serverDate(QStringLiteral("\\b\\d{4}-\\d{2}-\\d{2}\\b"));
        for (int i = 0; i < page.lines.size(); ++i)
            EXPECT_FALSE(page.lineText(i).contains(serverDate)) << page.lineText(i).toStdString();
    }
    // Only the first page is checked for orientation.
    if (t.landscape)
        EXPECT_GT(pages[0].width, pages[0].height) << "landscape";
}

TEST_F(TemplatesPrintingTest, EveryShippedTemplatePrintsItsValuesWholeAcrossThePage)
{
    // Fixes the clock at 12 December 2026, 9:00, for the whole test, so every page must show that
    // print date.
    platform::FakeTime time(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    const QList<TemplateCase> cases = templateCases();
    QStringList covered;
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        covered << name;
        platform::TSestava report;
        report.setTemplateName(name);
        report.Parametry = c.parameters;
        // Calling rows() runs the case's billing now, just before its data is attached to the
        // report.
        report.setData(c.rows());
        SCOPED_TRACE(c.name);
        // An ASSERT ends the whole test, so the cases after the first failing template are not
        // printed.
        ASSERT_FALSE(report.data().rows.isEmpty()) << "the demo school gives rows";
        // The template is also parsed here so the checks know its columns, formats, group heading
        // and orientation.
        const ReportTemplate t = parseReportTemplate(*platform::reportTemplateText(name, report.templatePath()));
        const QString pdf = folder.filePath(name + QStringLiteral(".pdf"));
        ASSERT_TRUE(report.renderPdf(pdf));
        // Reads the PDF back as lines of words per page, as a reader sees them.
        const PdfPages pages = readPdf(pdf);
        ASSERT_FALSE(pages.isEmpty());
        expectWhole(t, report.data(), pages, c.parameters);
        expectPagesFramed(t, pages, c.parameters, pdf);
    }
    QStringList shipped = shippedTemplates();
    shipped.sort();
    covered.sort();
    // Sorted comparison fails both for a shipped file without a case and for a case without a
    // file.
    EXPECT_EQ(covered, shipped) << "every shipped template is printed here";
}

}  // namespace
