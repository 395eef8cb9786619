// The VAT report's "DPH %" is the rate the tax was worked at: in 2026 a diner stored at 15 %
// is taxed at 12 % and shows 12 beside that tax.
#include "billing/tfdisketa.h"
#include "billing/tfdph.h"
#include "common/tridy.h"
#include "platform/base/clock.h"
#include "platform/widgets/modal.h"
#include "platform/print/report.h"
#include "platform/print/reporttemplate.h"
#include "tests/app/demoschool_fixture.h"
#include "tests/app/pdfwords.h"

#include <QDialog>

namespace {

// Fixes the clock at 12 December 2026, 9:00, for the fixture's lifetime, so the report is worked
// in 2026.
class VatRateTest : public testsupport::DemoSchoolTest {
protected:
    QString value(const QString &sql) { return testsupport::firstValue(conn, sql); }

    platform::FakeTime time{QDateTime(QDate(2026, 12, 12), QTime(9, 0))};
};

TEST_F(VatRateTest, DecemberReportShowsTheRateTheTaxWasWorkedAt)
{
    const struct {
        int id;
        int stored;   // zaci.dph
        const char *shown;
        // Worked example: a gross 112,00 at divisor 112 gives a base of 100,00.
        int divisor;         // base = gross * 100 / divisor; 0: no group, no tax
        const char *base;    // the column of that base
    } cases[] = {
        {1, 15, "12", 112, "zakl9"},
        {2, 12, "12", 112, "zakl9"},
        {3, 21, "21", 121, "zakl19"},
        {4, 0, "0", 100, "zakl0"},
        {5, 5, "5", 0, nullptr},   // outside every group: as stored
    };
    // Sets each diner's stored rate in the year 20262027 before the VAT form works anything out.
    for (const auto &c : cases)
        conn.exec(QStringLiteral("UPDATE zaci SET dph=? where srok='20262027' and id=?"), c.stored, c.id);

    TFtridy tridy(ctx);
    TFdisketa disketa(ctx);
    // The class list and the disketa form are put into the shared context for TFdph to use; they
    // are declared before the form, so they outlive it.
    ctx.tridy = &tridy;
    ctx.disketa = &disketa;
    platform::ReportLog log;
    // The disketa form is shown without being answered; every other dialog gets class 1A and is
    // printed.
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &disketa)
            return;
        platform::setLineEdit(d, "suiEdit1", QStringLiteral("1A"));
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("Tisk")));
    });
    TFdph form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Výkaz DPH", "Probíhá výpočet"}));
    // Exactly one print must be recorded; its template and rows are printed again below to read
    // the PDF.
    ASSERT_EQ(log.entries().size(), 1);

    platform::TSestava report;
    report.setTemplateName(log.entries()[0].templateName);
    report.setData(log.entries()[0].data);
    const QString pdf = folder.filePath(QStringLiteral("dph1.pdf"));
    ASSERT_TRUE(report.renderPdf(pdf));
    const PdfPages pages = readPdf(pdf);
    const platform::ReportData &data = report.data();
    const auto field = [&](const QStringList &row, const char *name) {
        return row.value(platform::reportFieldIndex(data, QString::fromLatin1(name)));
    };
    using Format = platform::ReportTemplate::Format;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The tax of the diner's days at the rate shown.
        if (c.divisor) {
            // The base column must equal round(kcpocet*100/divisor, 4) on exactly one row of meal
            // 1 with days: kcpocet 112 at divisor 112 gives 100.0000 in zakl9.
            EXPECT_EQ(value(QStringLiteral("select count(*) from disketa where id=%1 and jidlo=1 and pocet>0 and "
                                           "%2=round(kcpocet*100/%3, 4)")
                                .arg(c.id)
                                .arg(QString::fromLatin1(c.base))
                                .arg(c.divisor)),
                      "1");
        }
        int lines = 0;
        for (const QStringList &row : data.rows) {
            if (field(row, "id").toInt() != c.id)
                continue;
            ++lines;
            // The cells are built in print order (name, meal, month, year, rate, the shown "DPH
            // %", then days, bases and tax per rate), and joined with spaces they must appear
            // whole on one line.
            QStringList cells{field(row, "jmeno")};
            for (const char *f : {"jidlo", "mesic", "rok"})
                cells << platform::formattedValue(field(row, f), Format::Integer);
            cells << platform::formattedValue(field(row, "sazba"), Format::Money) << QString::fromLatin1(c.shown);
            for (const char *f : {"dni0", "zakl0", "dni9", "zakl9", "dan9", "dni19", "zakl19", "dan19"}) {
                // Columns named dni hold day counts and are printed as integers; the rest are
                // amounts.
                const bool days = QByteArray(f).startsWith("dni");
                cells << platform::formattedValue(field(row, f), days ? Format::Integer : Format::Money);
            }
            EXPECT_TRUE(pages.hasWhole(cells.join(QLatin1Char(' ')))) << cells.join(QLatin1Char(' ')).toStdString();
        }
        // Each diner must have at least one printed row.
        EXPECT_GT(lines, 0);
    }
}

}  // namespace
