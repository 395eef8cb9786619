// The postal orders on the post's pre-printed form: each of the three printer layouts puts
// every field at its place, one form per order.
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "platform/print/reporttemplate.h"
#include "tests/app/pdfwords.h"

#include "platform/print/reportlayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::ReportTemplate;
using platform::parseReportTemplate;

// 72 / 25.4 ≈ 2.835 converts PDF points into the templates' millimetres.
constexpr double kPtPerMm = 72.0 / 25.4;

// Two orders as the postal-order print hands them over (its DISKETA.DBF rows).
platform::ReportData orders()
{
    // Two rows, built afresh on each call; field values are looked up in them by column name.
    return {{"CISLO_ZAKA", "JMENO", "ULICE", "MESTO", "PSC", "VS", "TRIDA", "MESIC", "ROK", "KC", "SLOVY"},
            {{"7", "Nováková Eliška", "Lipová 11", "Louňovice", "25706", "261210507", "5A", "12", "2026", "1234.00",
              "jedentisícdvěstětřicetčtyři"},
             {"9", "Černý Ota", "Palackého 114", "Mnichovice", "25164", "261210509", "5A", "12", "2026", "320.50",
              "třistadvacet"}}};
}

const QStringList kSchool = {"Základní škola Vrchlického, Louňovice", "Vrchlického 12", "257 06 Louňovice",
                             "19-2000145399/0800"};

// Where a field's first word begins on the paper (millimetres), by its alignment.
QPointF placed(const PdfPage &page, const QString &text, const ReportTemplate::Field &f, const QPointF &expected)
{
    // For a left-aligned field the first word's left edge is measured, and for a right-aligned one
    // the last word's right edge.
    const QString first = PdfPage::normal(text).section(QLatin1Char(' '), 0, 0);
    const QString last = PdfPage::normal(text).section(QLatin1Char(' '), -1);
    const bool right = f.align == ReportTemplate::Align::Right;
    QPointF best(1e9, 1e9);
    for (const PdfWord &w : page.words) {
        if (PdfPage::normal(w.text) != (right ? last : first))
            continue;
        const QPointF at((right ? w.box.right() : w.box.left()) / kPtPerMm, w.box.top() / kPtPerMm);
        // Among all matching words the one nearest the expected point wins, so a value printed on
        // both the stub and the order is matched with the right copy. With no match, (1e9, 1e9)
        // stays, far enough to fail the 1 mm check.
        if (QLineF(at, expected).length() < QLineF(best, expected).length())
            best = at;
    }
    return best;
}

TEST(PostalOrdersPrintingTest, EachLayoutPutsEveryFieldAtItsPlaceOneFormPerOrder)
{
    // A fixed clock, so any date the report prints is the same on every run.
    platform::FakeTime time(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    QTemporaryDir folder;
    folder.setAutoRemove(qEnvironmentVariableIsEmpty("OBEDAR_KEEP_PRINTS"));   // to look at the PDFs
    platform::setProgramDir(folder.path());
    QList<QPointF> offsets;
    QList<QPointF> amountAt;   // the order part's amount of the first order, per layout
    for (const char *name : {"tisl.pts", "tisl2.pts", "tisl3.pts"}) {
        SCOPED_TRACE(name);
        platform::TSestava report;
        report.setTemplateName(QString::fromLatin1(name));
        report.Parametry = kSchool;
        report.setData(orders());
        // Reads the template by the name and path the report holds, so the boxes checked are those
        // it prints with.
        const ReportTemplate t = parseReportTemplate(*platform::reportTemplateText(report.templateName(), report.templatePath()));
        ASSERT_TRUE(t.positioned());
        offsets << t.offsetMm;
        const QString pdf = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(report.renderPdf(pdf));
        const PdfPages pages = readPdf(pdf);
        // Two orders give two pages, each checked at 210 × 99 mm within half a millimetre.
        ASSERT_EQ(pages.size(), 2) << "one form per order";
        for (int p = 0; p < pages.size(); ++p) {
            const PdfPage &page = pages[p];
            EXPECT_NEAR(page.width / kPtPerMm, 210, 0.5);
            EXPECT_NEAR(page.height / kPtPerMm, 99, 0.5);
            for (const auto &f : t.fields) {
                QString value;
                // Sources starting with '%' are 1-based indexes into the parameters: "%2" gives
                // "Vrchlického 12". Other sources are column names of the row for this page,
                // formatted as the report formats them.
                if (f.source.startsWith('%'))
                    value = kSchool.value(f.source.mid(1).toInt() - 1);
                else
                    value = platform::formattedValue(orders().rows[p].value(platform::reportFieldIndex(orders(), f.source)), f.format);
                // The field's corner plus the layout's offset, moved to the right edge for
                // right-aligned fields, so it matches the point placed() measures.
                const QPointF expected(f.x + t.offsetMm.x() + (f.align == ReportTemplate::Align::Right ? f.width : 0),
                                       f.y + t.offsetMm.y());
                const QPointF at = placed(page, value, f, expected);
                EXPECT_LT(QLineF(at, expected).length(), 1.0)
                    << f.source.toStdString() << " \"" << value.toStdString() << "\" at " << at.x() << "/" << at.y()
                    << " mm, expected " << expected.x() << "/" << expected.y();
                EXPECT_TRUE(page.hasLine(value)) << value.toStdString() << " whole on one line";
                // On the first page, the KC field lying more than 100 mm from the left is the
                // order part's amount, collected once per layout.
                if (p == 0 && f.source == "KC" && f.x > 100)
                    amountAt << at;
            }
        }
    }
    ASSERT_EQ(amountAt.size(), 3);
    // Every pair of layouts must differ in offset, and the amount must move by that difference
    // within 0.3 mm. Offsets (0, 0) and (2, -1) should move it 2 mm right and 1 mm up.
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            EXPECT_NE(offsets[a], offsets[b]) << "the layouts differ by their printers' offsets";
            const QPointF moved = amountAt[b] - amountAt[a];
            const QPointF shift = offsets[b] - offsets[a];
            EXPECT_NEAR(moved.x(), shift.x(), 0.3);
            EXPECT_NEAR(moved.y(), shift.y(), 0.3);
        }
    }
    platform::setProgramDir({});
}

// The longest values the columns hold (30 letters) print on each form without running into
// another field or off the paper.
TEST(PostalOrdersPrintingTest, LongestNamesAndAddressesOverlapNoOtherField)
{
    platform::ReportData data = orders();
    // One row of the longest values replaces both orders, so the layout has exactly one page.
    data.rows = {{"7", "Šťastná-Procházková Maximilián", "Nábřeží Kapitána Jaroše 1234/5", "Brandýs nad Labem-Stará Bolesl",
                  "25001", "261210507", "5A", "12", "2026", "99999.99", "devadesátdevěttisícdevětsetdevadesátdevět"}};
    QImage device(1, 1, QImage::Format_RGB32);
    // A 1x1 image at the layout's resolution gives font metrics in the same dots layoutReport
    // uses. Dots per metre are dpi / 0.0254; 300 dpi would give 11811.
    device.setDotsPerMeterX(qRound(platform::PrintLayout::kDpi / 0.0254));
    device.setDotsPerMeterY(qRound(platform::PrintLayout::kDpi / 0.0254));
    for (const char *name : {"tisl.pts", "tisl2.pts", "tisl3.pts"}) {
        SCOPED_TRACE(name);
        const ReportTemplate t = parseReportTemplate(*platform::reportTemplateText(QString::fromLatin1(name), QString()));
        const platform::PrintLayout l = platform::layoutReport(t, data, kSchool, QDate(2026, 12, 12));
        ASSERT_EQ(l.pages.size(), 1);
        const QRectF paper(0, 0, platform::mmToDots(210), platform::mmToDots(99));
        QList<std::pair<QString, QRectF>> inked;
        for (const auto &text : l.pages[0].texts) {
            const QFontMetricsF fm(text.font, &device);
            const double w = fm.horizontalAdvance(text.text);
            // The inked box runs from the rect's top left, as wide as the text and ascent +
            // descent tall. Right-aligned text is shifted to end at the rect's right edge.
            QRectF box(text.rect.left(), text.rect.top(), w, fm.ascent() + fm.descent());
            if (text.align & Qt::AlignRight)
                box.moveRight(text.rect.right());
            EXPECT_TRUE(paper.contains(box)) << text.text.toStdString();
            // Each box is compared with every earlier one, so n texts give n(n-1)/2 overlap
            // checks.
            for (const auto &[other, at] : inked)
                EXPECT_FALSE(box.intersects(at)) << "\"" << text.text.toStdString() << "\" runs into \"" << other.toStdString() << "\"";
            inked.append({text.text, box});
        }
    }
}

}  // namespace
