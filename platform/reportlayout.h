#pragma once

#include "platform/reporttemplate.h"

#include <QDate>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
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

    // Every text in the order it was laid out, blanks between, pages on lines of their own.
    QString text() const;
};

// Millimetres in layout units.
double mmToDots(double mm);

// The print of the rows by the template: a table (groups, sums, a total and footers) on A4
// pages, or one pre-printed form page per row with the fields at their places. The date
// printed goes to every table page.
PrintLayout layoutReport(const ReportTemplate &t, const ReportData &data, const QStringList &parameters,
                         const QDate &printed);

// Sets the printer's paper to the layout's and paints its pages.
void printLayout(const PrintLayout &layout, QPrinter &printer);
// Paints the pages on a device whose paper is already set (from its top left corner).
void paintLayout(const PrintLayout &layout, QPagedPaintDevice &device);

}  // namespace platform
