/*
 * Turns a read template and the report's rows into a laid-out print, checks whether a template can
 * be printed at all, and paints a layout on a printer or other paged device. layoutReport picks
 * one of three layouts: form pages for a positioned template, a two-column table for "form" lines,
 * or otherwise a table of the template's own columns. templateFitProblems lays out an empty print
 * to catch heads that crowd out the rows, and allProblems joins those findings with the reading's
 * problems, so reportTemplateProblems and parseReportTemplate judge a text alike. Painting works
 * in 1/1200-inch units that the painter scales to the device's resolution.
 */
#include "platform/print/reportlayout.h"

#include "platform/base/processmemory.h"
#include "platform/print/formlayout.h"
#include "platform/print/printfont.h"
#include "platform/print/tablelayout.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace platform {

// 25.4 mm to the inch, so 0.2 mm gives 0.2 / 25.4 × 1200 ≈ 9.45 dots.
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
    // Checked first, so form pages never take the paper argument.
    if (t.positioned())
        return layoutForms(t, data, parameters);
    // Without a chosen paper: A4 in the template's orientation, with zero margins.
    const QPageLayout page = paper.value_or(QPageLayout(
        QPageSize(QPageSize::A4), t.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    if (!t.form.isEmpty()) {
        // Each form line becomes a row of two unnamed text columns, 24 and 60 wide.
        const QList<ReportTemplate::Column> columns = {{QString(), QString(), 24, ReportTemplate::Align::Left, ReportTemplate::Format::Text},
                                                       {QString(), QString(), 60, ReportTemplate::Align::Left, ReportTemplate::Format::Text}};
        return TableLayout(t, parameters, columns, formRows(t, data), false, printed).run(page);
    }
    return TableLayout(t, parameters, t.columns, tableRows(t, data, parameters), true, printed).run(page);
}

QList<TemplateProblem> templateFitProblems(const ReportTemplate &t)
{
    QList<TemplateProblem> out = formFieldProblems(t);
    // Titles and the heading row head every page of a table.
    if (!t.positioned() && !(t.titles.isEmpty() && t.columns.isEmpty())) {
        // No rows, no parameters and a null date, so only what heads every page is measured.
        const PrintLayout l = layoutReport(t, ReportData{}, {}, QDate());
        // A refusal naming no line (0) cannot be pinned to the template and is left out.
        if (!l.refusal.isEmpty() && l.refusalLine > 0)
            out << TemplateProblem::at(l.refusalLine, l.refusal);
    }
    return out;
}

namespace {

QList<TemplateProblem> allProblems(const ReportTemplateReading &reading)
{
    QList<TemplateProblem> out = reading.problems;
    out += templateFitProblems(reading.parsed);
    // Stable, so on a shared line the reading's problems stay ahead of the fit problems appended
    // after them.
    sortByLine(out);
    return out;
}

}  // namespace

QStringList reportTemplateProblems(const QString &text)
{
    QStringList out;
    for (const TemplateProblem &p : allProblems(readReportTemplate(text)))
        out << p.message;
    return out;
}

ReportTemplate parseReportTemplate(const QString &text)
{
    ReportTemplateReading reading = readReportTemplate(text);
    if (const QList<TemplateProblem> problems = allProblems(reading); !problems.isEmpty())
        throw std::invalid_argument(problems.first().message.toStdString());
    return std::move(reading.parsed);
}

namespace {

// A print of so many pages leaves the PDF writer's buffers in the heap (keepLargeBuffers).
constexpr qsizetype kLongPrintPages = 100;

}  // namespace

void paintPage(QPainter &painter, const PrintedPage &page, double dpi)
{
    // For example, a 300 dpi device gives 0.25.
    const double scale = dpi / PrintLayout::kDpi;
    QPen pen(Qt::black);
    pen.setWidthF(mmToDots(0.2));
    painter.setPen(pen);
    painter.drawLines(page.lines);
    // Each text on one line from its box's top, placed by the layout's own metrics; the
    // painter's font changes only where the text's does.
    std::optional<QFont> current;
    std::optional<QFontMetricsF> fm;
    for (const auto &t : page.texts) {
        if (!current || *current != t.font) {
            current = t.font;
            QFont f = t.font;
            // At scale 0.25 a 10 pt font is set as 40 pt, which the scaled painter draws at its
            // true size.
            f.setPointSizeF(f.pointSizeF() / scale);   // the painter's scale applies to the font as well
            painter.setFont(f);
            // Metrics of the unscaled font, the ones the layout measured with, so positions come
            // out as laid out.
            fm = printMetrics(t.font);
        }
        double x = t.rect.left();
        if (t.align & (Qt::AlignRight | Qt::AlignHCenter)) {
            // Box 1000 wide, text 600: right alignment adds 400, centring 200; a text wider than
            // its box gives a negative spare and starts left of the box.
            const double spare = t.rect.width() - fm->horizontalAdvance(t.text);
            x += t.align & Qt::AlignRight ? spare : spare / 2;
        }
        // One line, as it was measured: a line break or a tab is a blank.
        const auto control = [](QChar c) { return c.unicode() < 0x20; };
        QString text = t.text;
        if (std::any_of(text.cbegin(), text.cend(), control))
            std::replace_if(text.begin(), text.end(), control, QChar(u' '));
        // The baseline sits one ascent below the box's top.
        painter.drawText(QPointF(x, t.rect.top() + fm->ascent()), text);
    }
}

void paintLayout(const PrintLayout &layout, QPagedPaintDevice &device)
{
    {
        QPainter painter(&device);
        // The X resolution serves both axes.
        const double scale = device.logicalDpiX() / PrintLayout::kDpi;
        for (int i = 0; i < layout.pages.size(); ++i) {
            // A new page only between pages, never before the first.
            if (i > 0)
                device.newPage();
            // Saved and restored around each page so the scale does not compound from page to
            // page.
            painter.save();
            painter.scale(scale, scale);
            paintPage(painter, layout.pages[i], device.logicalDpiX());
            painter.restore();
        }
    }
    // Only prints of 100 pages or more.
    if (layout.pages.size() >= kLongPrintPages)
        giveMemoryBackWhenIdle();
}

void printLayout(const PrintLayout &layout, QPrinter &printer)
{
    // Full page with no margins, so layout coordinates count from the paper's own corner.
    printer.setFullPage(true);
    printer.setPageSize(layout.page.pageSize());
    printer.setPageOrientation(layout.page.orientation());
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    paintLayout(layout, printer);
}

}  // namespace platform
