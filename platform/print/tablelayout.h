#pragma once

#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QSet>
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
// the table fills the printable width and never runs past it (the words of a text column break
// inside it, then a smaller font, then the widest columns narrowed: a word breaks inside itself,
// a mono value is cut with "…", never a column narrower than its widest letter), a row taller than the rest of a page goes on to the next one, and
// every page carries the titles, the date printed and "Strana n/m". An amount, a count, a date or
// a figure in a text is never broken, cut or elided: a table whose numbers do not fit the width
// even in the smallest font, whose columns cannot each keep a letter's width, or whose titles
// take more than half of a page, is refused, naming the template's line where it can.
class TableLayout {
public:
    static constexpr double kMarginMm = 12;
    static constexpr double kBaseSize = 9;   // points
    static constexpr double kMinSize = 5;
    static constexpr double kTitleSize = 12;   // the first title line; the others kBaseSize + 1

    TableLayout(const ReportTemplate &t, const QStringList &parameters, QList<ReportTemplate::Column> columns,
                QList<TableRow> rows, bool headingRow, const QDate &printed);

    // The pages, or no pages and the refusal in the clerk's words.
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
    // A column's width at a font size: what it wants (its characters, its heading's words, its
    // values kept on one line) and the least it takes (its numbers whole).
    struct Widths {
        QList<double> wanted, least;
        QList<bool> byNumbers;   // the least is its numbers' (else its widest letter's)
    };
    struct Title {
        QString text;
        QFont font;
        double height;
    };
    // Where the pagination stands: the page's next line, whether nothing but the page's titles
    // and headings is on it yet, the heading of the group whose rows are being placed.
    struct Cursor {
        PrintLayout &out;
        const QList<Measure> &measures;
        const Measure &headingRow;
        double bottom;
        double pageRoom = 0;   // below the titles and headings of a page
        double y = 0;
        bool fresh = true;
        int group = -1;
    };

    bool breakable(int k) const;
    bool mono(int k) const;
    QString heading(int k) const;
    QFont cellFont(int k, bool bold) const;
    void collectPieces();
    Widths neededWidths(double size) const;
    QString fitColumns(double available);
    void titlesRefusal(PrintLayout &out, const QList<double> &titleHeights, const Measure &headingRow,
                       double headingHeight, double half) const;
    double spanWidth(int from, int to) const;
    QStringList cellLines(const QString &text, const QFont &font, double width, int k) const;
    Measure measure(const TableRow &r) const;
    Measure headingMeasure() const;
    double height(const Measure &m, int from, int to) const;
    void place(PrintedPage &page, double y, const Measure &m, int from, int to) const;
    double placeTitles(PrintedPage &page) const;
    QList<QList<int>> chains() const;
    void newPage(Cursor &c) const;
    void breakBefore(Cursor &c, int i) const;
    void placeRow(Cursor &c, int i) const;
    void placeFooters(PrintLayout &out) const;
    void paginate(PrintLayout &out, const QList<Measure> &measures, const Measure &headingRow, double bottom);

    const ReportTemplate &m_t;
    const QStringList &m_parameters;
    QList<ReportTemplate::Column> m_columns;
    QList<TableRow> m_rows;
    bool m_headingRow;
    QDate m_printed;
    // Per column, the pieces of its values never broken: in the rows' font and in bold.
    QList<QSet<QString>> m_whole, m_wholeBold;
    // Per column, mono values and heading words: kept on one line while there is room.
    QList<QSet<QString>> m_oneLine, m_oneLineBold;
    // Per column, the letters of its words and heading: a column is never narrower than one.
    QList<QSet<QChar>> m_letters, m_lettersBold;
    double m_width = 0, m_height = 0, m_margin = 0, m_pad = 0, m_vpad = 0;
    double m_size = 0;
    QList<double> m_widths;
    double m_tableWidth = 0;
    QList<Title> m_titles;
    int m_refusalLine = 0;
};

}  // namespace platform
