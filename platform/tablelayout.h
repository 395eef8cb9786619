#pragma once

#include "platform/reportlayout.h"
#include "platform/reporttemplate.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

namespace platform {

// One line of a table: data, a group heading or a paragraph spanning the table, a sum whose
// caption spans the columns before the first sum, or a blank gap.
struct TableRow {
    enum Kind { Data, Spanning, Sum, Blank };
    Kind kind = Data;
    QStringList cells;    // per column; Spanning: one text; Sum: the caption, then per column
    int captionSpan = 1;  // Sum: columns under the caption (0: the first column is summed)
    bool bold = false;
    bool keepWithNext = false;
    bool borders = true;
    bool groupHeading = false;   // repeated on a page its group runs onto
};

// The rows of a table print: groups with their sums, the total and the footers. A sum that
// leaves the range of an amount prints "mimo rozsah".
QList<TableRow> tableRows(const ReportTemplate &t, const ReportData &data, const QStringList &parameters);
// The "caption value" blocks of a form print, one per row of the data, each kept on one page.
QList<TableRow> formRows(const ReportTemplate &t, const ReportData &data);

// Lays a table out on pages of a paper: a column of width n holds n characters of the font,
// the table fills the printable width and never runs past it (a smaller font first, then the
// widest columns narrowed: a word breaks inside itself, a code is cut with "…"), a row taller
// than the rest of a page goes on to the next one, and every page carries the titles, the date
// printed and "Strana n/m".
class TableLayout {
public:
    TableLayout(const ReportTemplate &t, const QStringList &parameters, QList<ReportTemplate::Column> columns,
                QList<TableRow> rows, bool headingRow, const QDate &printed);

    PrintLayout run(const QPageLayout &paper);

    // After run: the font size taken and the columns' widths in layout units.
    double fontSize() const { return m_size; }
    const QList<double> &columnWidths() const { return m_widths; }

private:
    // A row as placed: each cell's lines, box width, alignment and font, measured once.
    struct Measure {
        QList<QStringList> cells;
        QList<double> widths;
        QList<Qt::Alignment> aligns;
        QList<QFont> fonts;
        double lineHeight = 0;
        int lines = 1;
        bool borders = true;
    };

    bool breakable(int k) const;
    bool mono(int k) const;
    QString heading(int k) const;
    QList<double> neededWidths(double size) const;
    void fitColumns(double available);
    double spanWidth(int from, int to) const;
    QStringList cellLines(const QString &text, const QFont &font, double width, bool words) const;
    Measure measure(const TableRow &r) const;
    Measure headingMeasure() const;
    double height(const Measure &m, int from, int to) const;
    void place(PrintedPage &page, double y, const Measure &m, int from, int to) const;
    double placeTitles(PrintedPage &page) const;
    void paginate(PrintLayout &out);

    const ReportTemplate &m_t;
    const QStringList &m_parameters;
    QList<ReportTemplate::Column> m_columns;
    QList<TableRow> m_rows;
    bool m_headingRow;
    QDate m_printed;
    double m_width = 0, m_height = 0, m_margin = 0, m_pad = 0, m_vpad = 0;
    double m_size = 0;
    QList<double> m_widths;
    double m_tableWidth = 0;
};

}  // namespace platform
