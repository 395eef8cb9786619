/*
 * Turns a template and its rows into a PrintLayout and puts that layout on a paged device.
 * layoutReport hands positioned templates to layoutForms. A template with form lines becomes a
 * two-column caption/value table without a heading row, and any other template becomes a table of
 * its own columns. paintLayout draws each page scaled from layout dots to the device's resolution.
 * printLayout first gives the printer the layout's paper with no margins, so that layout
 * coordinates start at the paper's corner.
 */
#include "platform/reportlayout.h"

#include "platform/formlayout.h"
#include "platform/tablelayout.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace platform {

// 25.4 mm to the inch, so 12 mm gives 12 / 25.4 * 1200 ≈ 567 dots.
double mmToDots(double mm) { return mm / 25.4 * PrintLayout::kDpi; }

QString PrintLayout::text() const
{
    QStringList out;
    for (const PrintedPage &p : pages) {
        QStringList line;
        for (const auto &t : p.texts)
            line << t.text;
        out << line.join(QLatin1Char(' '));
    }
    return out.join(QLatin1Char('\n'));
}

PrintLayout layoutReport(const ReportTemplate &t, const ReportData &data, const QStringList &parameters, const QDate &printed,
                         const std::optional<QPageLayout> &paper)
{
    if (t.positioned())
        return layoutForms(t, data, parameters);
    // With no paper given: A4 in the template's orientation, margins zero.
    const QPageLayout page = paper.value_or(QPageLayout(
        QPageSize(QPageSize::A4), t.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    if (!t.form.isEmpty()) {
        // A 24-character caption column and a 60-character value column, both Text, so long values
        // wrap by words.
        const QList<ReportTemplate::Column> columns = {{QString(), QString(), 24, ReportTemplate::Align::Left, ReportTemplate::Format::Text},
                                                       {QString(), QString(), 60, ReportTemplate::Align::Left, ReportTemplate::Format::Text}};
        return TableLayout(t, parameters, columns, formRows(t, data), false, printed).run(page);
    }
    return TableLayout(t, parameters, t.columns, tableRows(t, data, parameters), true, printed).run(page);
}

void paintLayout(const PrintLayout &layout, QPagedPaintDevice &device)
{
    QPainter painter(&device);
    // Layout dots to device dots; a 600 dpi device gives 0.5.
    const double scale = device.logicalDpiX() / PrintLayout::kDpi;
    QPen pen(Qt::black);
    pen.setWidthF(mmToDots(0.2));
    for (int i = 0; i < layout.pages.size(); ++i) {
        // The device is already on its first page, so a new page is started only from the second
        // on.
        if (i > 0)
            device.newPage();
        // Saved and restored per page so the scale does not multiply from page to page.
        painter.save();
        painter.scale(scale, scale);
        painter.setPen(pen);
        painter.drawLines(layout.pages[i].lines);
        for (const auto &t : layout.pages[i].texts) {
            QFont f = t.font;
            f.setPointSizeF(f.pointSizeF() / scale);   // the painter's scale applies to the font as well
            painter.setFont(f);
            // Lines are already broken by the layout; not clipping lets text slightly wider than
            // its box still show.
            painter.drawText(t.rect, int(t.align) | Qt::TextSingleLine | Qt::TextDontClip, t.text);
        }
        painter.restore();
    }
}

void printLayout(const PrintLayout &layout, QPrinter &printer)
{
    // Full page, so the device's origin is the paper's corner, as the layout assumes.
    printer.setFullPage(true);
    printer.setPageSize(layout.page.pageSize());
    printer.setPageOrientation(layout.page.orientation());
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    paintLayout(layout, printer);
}

}  // namespace platform
