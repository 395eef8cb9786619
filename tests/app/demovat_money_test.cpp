// The demo school's VAT report: its classes carry today's reduced rate of 12 %.
#include "billing/ulohy.h"
#include "billing/vypocet.h"
#include "billing/zamek.h"
#include "common/context.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/base/money.h"
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "platform/print/reporttemplate.h"
#include "tests/app/pdfwords.h"
#include "tests/support/testdb.h"
#include "tests/app/demoschool_fixture.h"

#include <QTemporaryDir>

namespace {

class DemoVatTest : public testsupport::DemoSchoolTest {
protected:

    // The first value of the query's result, as text.
    QString value(const QString &sql) { return testsupport::firstValue(conn, sql); }

};

TEST_F(DemoVatTest, DecemberReportHasReducedRateBasesAndTaxes)
{
    platform::FakeTime time(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    // group_concat of the distinct rates gives just "12" only when every diner of 2026-2027 has
    // that one rate.
    ASSERT_EQ(value("select group_concat(distinct dph) from zaci where srok='20262027'"), "12");
    billing::ParametryVypoctu p;
    p.rezim = billing::rvVykazDPH;
    p.mesicVypoctu = 12;
    p.rokVypoctu = 2026;
    billing::ZamekVypoctu zamek(conn);
    // Runs the VAT report calculation for December 2026 under the lock, filling disketa.
    billing::Vypocet(ctx, p, billing::vychoziUlohy()).spust(zamek);

    // Every day eaten counts at the reduced rate; base and tax give back the gross price.
    ASSERT_GT(value("select count(*) from disketa where pocet>0").toInt(), 100);
    // Every eaten day lands in dni9, and none in dni0 or dni19.
    EXPECT_EQ(value("select count(*) from disketa where dni9<>pocet or dni0<>0 or dni19<>0"), "0");
    // Base plus tax gives back the gross price within 0.0002.
    EXPECT_EQ(value("select count(*) from disketa where abs(zakl9+dan9-kcpocet)>0.0002"), "0");
    EXPECT_EQ(value("select count(*) from disketa where pocet>0 and (zakl9<=0 or dan9<=0)"), "0");
    // The base is the gross price less the 12 % tax, rounded to four places: kcpocet 56 gives
    // zakl9 50.0000 and dan9 6.0000.
    EXPECT_EQ(value("select count(*) from disketa where zakl9<>round(kcpocet*100/112, 4)"), "0");

    // The whole school's print: its total line shows the days, bases and taxes.
    db::Query q(conn);
    q.setSql(QStringLiteral("select * from disketa order by trida,jmeno,rok,mesic,jidlo,id"));
    q.open();
    platform::TSestava report;
    report.setTemplateName(QStringLiteral("dph2.pts"));
    // The report is fed the disketa rows in the order the query sorts them.
    report.setData(q.reportData());
    const QString pdf = folder.filePath(QStringLiteral("dph2.pdf"));
    ASSERT_TRUE(report.renderPdf(pdf));
    const PdfPages pages = readPdf(pdf);
    ASSERT_FALSE(pages.isEmpty());
    platform::Money zakl9, dan9;
    int dni9 = 0;
    const platform::ReportData &data = report.data();
    const int iDni = platform::reportFieldIndex(data, QStringLiteral("DNI9"));
    const int iZakl = platform::reportFieldIndex(data, QStringLiteral("ZAKL9"));
    const int iDan = platform::reportFieldIndex(data, QStringLiteral("DAN9"));
    // The totals are summed as Money from the report's own row texts, so they match what the print
    // adds up.
    for (const QStringList &row : data.rows) {
        dni9 += row.value(iDni).toInt();
        zakl9 += platform::Money::parse(row.value(iZakl)).value();
        dan9 += platform::Money::parse(row.value(iDan)).value();
    }
    ASSERT_GT(zakl9, platform::Money::crowns(1000));
    ASSERT_GT(dan9, platform::Money::crowns(100));
    // Formats a sum the way the template's money fields are shown.
    const auto penize = [](platform::Money m) {
        return platform::formattedValue(m.toSql(), platform::ReportTemplate::Format::Money);
    };
    // The expected total line has zeros for the other rate columns, with the reduced-rate days,
    // base and tax in between.
    const QString celkem = QStringLiteral("Celkem 0 0,00 %1 %2 %3 0 0,00 0,00").arg(dni9).arg(penize(zakl9), penize(dan9));
    EXPECT_TRUE(pages.last().hasLine(celkem)) << celkem.toStdString();

    // A name keeps to one line, and no heading parts a number from its unit.
    const int iJmeno = platform::reportFieldIndex(data, QStringLiteral("JMENO"));
    QStringList rozdelena;
    for (const QStringList &row : data.rows) {
        // hasWhole fails for a name broken across lines.
        if (!pages.hasWhole(row.value(iJmeno)))
            rozdelena << row.value(iJmeno);
    }
    EXPECT_TRUE(rozdelena.isEmpty()) << rozdelena.join(" | ").toStdString();
    // Both headings must stand whole on one line of the first page.
    for (const char *hlavicka : {"DPH %", "0 %"})
        EXPECT_TRUE(pages.first().hasLine(QString::fromUtf8(hlavicka))) << hlavicka;
}

}  // namespace
