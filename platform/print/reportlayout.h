#pragma once

#include "platform/print/reporttemplate.h"

#include <QDate>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <optional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace platform {

// A laid-out print: pages of text boxes and lines in units of 1/1200 inch from the paper's top
// left corner, and the paper they belong on.
struct PrintedPage {
    struct Text {
        QRectF rect;
        QString text;
        QFont font;
        Qt::Alignment align;
    };
    QList<Text> texts;
    QList<QLineF> lines;
};

struct PrintLayout {
    static constexpr double kDpi = 1200;
    QPageLayout page;
    QList<PrintedPage> pages;
    bool fixedPaper = false;   // a pre-printed form's own paper, never laid out for another
    // Why the print cannot be laid out as its template asks (a number wider than its box even in
    // the smallest font, titles longer than a page), in the clerk's words; no pages then.
    QString refusal;
    int refusalLine = 0;   // the template's line the refusal names (0: none)

    // Every text in the order it was laid out, blanks between, pages on lines of their own.
    QString text() const;
};

// Millimetres in layout units.
double mmToDots(double mm);

// The print of the rows by the template: a table (groups, sums, a total and footers) on A4
// pages, or one pre-printed form page per row with the fields at their places. The date
// printed goes to every table page. paper: the paper chosen for a table instead (a form
// keeps its own).
PrintLayout layoutReport(const ReportTemplate &t, const ReportData &data, const QStringList &parameters,
                         const QDate &printed, const std::optional<QPageLayout> &paper = std::nullopt);

// Lines of a template whose print cannot be laid out as it asks, measured with the print's
// fonts: a pre-printed form's fields (formFieldProblems), and a table's titles, wrapped as the
// print wraps them, leaving less than half of an A4 page to the rows (the parameters, unknown
// before a print, count as empty). The template may be one read in part.
QList<TemplateProblem> templateFitProblems(const ReportTemplate &t);
// The template read (readReportTemplate) and measured: every line that cannot be read or printed,
// a message each, in line order; empty when the template can be printed.
QStringList reportTemplateProblems(const QString &text);
// The template read and measured; throws std::invalid_argument with the first of its problems.
ReportTemplate parseReportTemplate(const QString &text);

// Sets the printer's paper to the layout's and paints its pages.
void printLayout(const PrintLayout &layout, QPrinter &printer);
// Paints the pages on a device whose paper is already set (from its top left corner). A long
// print's memory is given back once the program is idle (giveMemoryBackWhenIdle).
void paintLayout(const PrintLayout &layout, QPagedPaintDevice &device);
// One page on a painter that maps layout units to a device of that resolution (dots per inch).
void paintPage(QPainter &painter, const PrintedPage &page, double dpi);

}  // namespace platform
