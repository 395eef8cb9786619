/*
 * Builds table pages for a print. tableRows and formRows turn report data into a flat list of
 * TableRow values: data rows, group headings, sums, footers or form blocks. Each row that must
 * share a page with the next is marked keepWithNext. TableLayout::run then fits the columns to the
 * paper (fitColumns) and paginates. Paginating measures each row's wrapped lines, places rows top
 * to bottom in chains, and repeats titles, the heading row and the current group's heading on
 * every new page. At the end it adds a printed-date and page-number footer to each page. The
 * measuring methods read m_size, m_widths and the padding that run sets first.
 */
#include "platform/tablelayout.h"

#include "platform/money.h"
#include "platform/printfont.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace platform {

namespace {

constexpr double kMarginMm = 12;
constexpr double kBaseSize = 9;   // points
constexpr double kMinSize = 5;
constexpr double kTitleSize = 12;

using Format = ReportTemplate::Format;

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Unbreakable pieces of a value: words of text, the whole of a number, date or mono text.
QStringList pieces(const QString &text, bool words)
{
    // For anything but words, the whole value is one piece.
    if (!words)
        return {text};
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A column's sum, or nothing once it has left the range of an amount.
using Sum = std::optional<Money>;

// A sum as its column shows it (past the amounts a field holds, so not read back from text).
QString sumText(Money m, Format format)
{
    switch (format) {
    case Format::Money:
        return m.toDisplay();
    case Format::Integer:
        return QString::number(m.hellers() / 100);
    default:
        return formattedValue(m.toSql(), format);
    }
}

void add(Sum &sum, Money m)
{
    qint64 h = 0;
    // Once a sum has overflowed it stays empty, since add only adds to a present sum, until sumRow
    // resets it.
    if (sum && !__builtin_add_overflow(sum->hellers(), m.hellers(), &h))
        *sum = Money(h);
    else
        sum.reset();
}

}  // namespace

QList<TableRow> tableRows(const ReportTemplate &t, const ReportData &data, const QStringList &parameters)
{
    // index is -1 for a column whose field the data lacks; a column is summed when any sum line
    // names its field, ignoring case.
    QList<int> index;
    QList<bool> summed;
    int firstSum = -1;
    for (int k = 0; k < t.columns.size(); ++k) {
        index << reportFieldIndex(data, t.columns[k].field);
        summed << std::any_of(t.sums.begin(), t.sums.end(), [&](const QString &s) { return sameName(s, t.columns[k].field); });
        if (summed.last() && firstSum < 0)
            firstSum = k;
    }
    const int groupIndex = t.groupField.isEmpty() ? -1 : reportFieldIndex(data, t.groupField);
    QList<Sum> groupSum(t.columns.size(), Money()), total(t.columns.size(), Money());
    QList<TableRow> rows;
    auto sumRow = [&](const QString &caption, QList<Sum> &sums) {
        // Ties the row before the sum to it, so a group's last row never ends a page alone.
        if (!rows.isEmpty())
            rows.last().keepWithNext = true;
        // The caption spans the columns before the first sum; above it when that is the first.
        if (firstSum == 0) {
            TableRow c;
            c.kind = TableRow::Spanning;
            c.bold = true;
            c.keepWithNext = true;
            c.cells << caption;
            rows << c;
        }
        TableRow r;
        r.kind = TableRow::Sum;
        r.bold = true;
        // The caption covers the columns before the first summed one. With sums in column 2 it
        // spans columns 0 and 1; with no summed column it takes column 0 only.
        r.captionSpan = firstSum < 0 ? 1 : firstSum;
        for (int k = 0; k < t.columns.size(); ++k) {
            // Cell 0 holds the caption; the other spanned cells and unsummed columns stay empty.
            if (k < r.captionSpan || !summed[k])
                r.cells << (k == 0 ? caption : QString());
            else
                r.cells << (sums[k] ? sumText(*sums[k], t.columns[k].format) : QStringLiteral("mimo rozsah"));
        }
        rows << r;
        // Reset after printing so the next group starts from zero; the total is printed only once.
        for (Sum &m : sums)
            m = Money();
    };
    // Sums need columns to show in, so without columns none are printed.
    const bool sumsWanted = !t.sums.isEmpty() && !t.columns.isEmpty();
    QString currentGroup;
    bool first = true;
    for (const QStringList &values : data.rows) {
        const QString group = groupIndex < 0 ? QString() : values.value(groupIndex);
        // Groups follow consecutive rows: a heading at the first row and each time the value
        // changes, so unsorted data heads the same group more than once.
        if (groupIndex >= 0 && (first || group != currentGroup)) {
            // The previous group's sum goes before the next heading, never before the first.
            if (!first && sumsWanted)
                sumRow(QStringLiteral("Součet"), groupSum);
            TableRow h;
            h.kind = TableRow::Spanning;
            h.bold = true;
            h.keepWithNext = true;
            h.groupHeading = true;
            h.cells << reportGroupHeading(t.groupHeading, data, values);
            rows << h;
            currentGroup = group;
        }
        first = false;
        // Group headings are still emitted for a template with no columns.
        if (t.columns.isEmpty())
            continue;   // nothing of the row to show
        TableRow r;
        for (int k = 0; k < t.columns.size(); ++k) {
            const QString value = index[k] < 0 ? QString() : values.value(index[k]);
            if (summed[k]) {
                // An empty or unparsable value adds a default Money to both sums.
                const Money m = Money::parse(value).value_or(Money());
                add(groupSum[k], m);
                add(total[k], m);
            }
            r.cells << formattedValue(value, t.columns[k].format);
        }
        rows << r;
    }
    if (sumsWanted) {
        // The last group's sum, when there was any row.
        if (groupIndex >= 0 && !first)
            sumRow(QStringLiteral("Součet"), groupSum);
        // The total is printed whenever sums are wanted, even with no rows.
        sumRow(t.totalCaption, total);
    }
    for (const QString &f : t.footers) {
        // Each footer is tied to what precedes it, so the footers stay with the total.
        if (!rows.isEmpty())
            rows.last().keepWithNext = true;
        TableRow r;
        r.kind = TableRow::Spanning;
        r.borders = false;
        r.cells << withParameters(f, parameters);
        rows << r;
    }
    return rows;
}

QList<TableRow> formRows(const ReportTemplate &t, const ReportData &data)
{
    QList<TableRow> rows;
    for (const QStringList &values : data.rows) {
        for (const auto &f : t.form) {
            const int i = reportFieldIndex(data, f.field);
            TableRow r;
            r.borders = false;
            // Each caption/value line is tied to the next and the last to the blank gap. A row's
            // block therefore stays on one page, and pages break only after a gap, which is not
            // tied.
            r.keepWithNext = true;
            r.cells << f.caption << (i < 0 ? QString() : values.value(i));
            rows << r;
        }
        TableRow gap;
        gap.kind = TableRow::Blank;
        rows << gap;
    }
    return rows;
}

TableLayout::TableLayout(const ReportTemplate &t, const QStringList &parameters, QList<ReportTemplate::Column> columns,
                         QList<TableRow> rows, bool headingRow, const QDate &printed)
    : m_t(t), m_parameters(parameters), m_columns(std::move(columns)), m_rows(std::move(rows)), m_headingRow(headingRow),
      m_printed(printed)
{
}

PrintLayout TableLayout::run(const QPageLayout &paper)
{
    PrintLayout out;
    // The given margins are dropped; the table keeps its own kMarginMm inside the full paper.
    out.page = QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF());
    const QRectF full = out.page.fullRect(QPageLayout::Millimeter);
    m_width = mmToDots(full.width());
    m_height = mmToDots(full.height());
    m_margin = mmToDots(kMarginMm);
    // Cell padding: 0.8 mm on the left and right, 0.5 mm above and below.
    m_pad = mmToDots(0.8);
    m_vpad = mmToDots(0.5);
    // The width between the left and right margins.
    fitColumns(m_width - 2 * m_margin);
    paginate(out);
    return out;
}

// Only Text wraps by words; every other format stays on one line and is cut with an ellipsis.
bool TableLayout::breakable(int k) const { return m_columns[k].format == Format::Text; }
bool TableLayout::mono(int k) const { return m_columns[k].format == Format::Mono; }
QString TableLayout::heading(int k) const { return withParameters(m_columns[k].heading, m_parameters); }

// Each column's width at a font size: n characters of the font, and never less than its
// widest unbreakable piece.
QList<double> TableLayout::neededWidths(double size) const
{
    QList<double> widths;
    for (int k = 0; k < m_columns.size(); ++k) {
        const QFontMetricsF fm = printMetrics(printFont(size, false, mono(k)));
        const QFontMetricsF bold = printMetrics(printFont(size, true, mono(k)));
        // A width of n characters is n advances of '0'.
        double w = m_columns[k].width * fm.horizontalAdvance(QLatin1Char('0'));
        if (m_headingRow) {
            // A mono heading is one piece, measured whole.
            for (const QString &p : pieces(heading(k), !mono(k)))
                w = std::max(w, bold.horizontalAdvance(p));
        }
        for (const TableRow &r : m_rows) {
            // Spanning and blank rows, and the caption part of sum rows, do not widen columns.
            if (r.kind == TableRow::Data || (r.kind == TableRow::Sum && k >= r.captionSpan)) {
                for (const QString &p : pieces(r.cells.value(k), breakable(k)))
                    w = std::max(w, (r.bold ? bold : fm).horizontalAdvance(p));
            }
        }
        widths << w + 2 * m_pad;
    }
    return widths;
}

// The printable width: a table too wide takes a smaller font, down to a floor, and then its
// widest columns are narrowed to one width until it fits; a narrow table gets wider columns.
void TableLayout::fitColumns(double available)
{
    m_size = kBaseSize;
    // At most six tries, each shrinking in proportion with 1% to spare. At 9 pt with a table 1.2
    // times too wide, the next size is 9 / 1.2 * 0.99 ≈ 7.4 pt, never below kMinSize.
    for (int i = 0; i < 6; ++i) {
        m_widths = neededWidths(m_size);
        const double total = std::accumulate(m_widths.begin(), m_widths.end(), 0.0);
        if (total <= available || m_size <= kMinSize)
            break;
        m_size = std::max(kMinSize, m_size * available / total * 0.99);
    }
    double total = std::accumulate(m_widths.begin(), m_widths.end(), 0.0);
    // From narrowest up, each column under an even share of the room left keeps its width; the
    // first above it sets the cap for it and every wider one. Available 100 with 10, 30 and 80: 10
    // ≤ 33.3, 30 ≤ 45, 80 > 60, giving 10, 30 and 60.
    if (total > available) {
        QList<double> sorted = m_widths;
        std::sort(sorted.begin(), sorted.end());
        double rest = available;
        double cap = 0;
        for (int i = 0; i < sorted.size(); ++i) {
            cap = rest / double(sorted.size() - i);
            if (sorted[i] > cap)
                break;
            rest -= sorted[i];
        }
        for (double &w : m_widths)
            w = std::min(w, cap);
        total = std::accumulate(m_widths.begin(), m_widths.end(), 0.0);
    }
    // A table narrower than the room is stretched in proportion to fill it exactly.
    if (total > 0 && total < available) {
        for (double &w : m_widths)
            w *= available / total;
    }
    // With no columns, spanning rows still get the full width.
    m_tableWidth = m_columns.isEmpty() ? available : std::accumulate(m_widths.begin(), m_widths.end(), 0.0);
}

double TableLayout::spanWidth(int from, int to) const
{
    // Clamped into 0..column count; a from past to gives zero.
    to = std::clamp(to, 0, int(m_widths.size()));
    from = std::clamp(from, 0, to);
    return std::accumulate(m_widths.begin() + from, m_widths.begin() + to, 0.0);
}

// A cell's lines in its box: text broken into lines, anything else on one line, cut with "…"
// when it is wider than the box.
QStringList TableLayout::cellLines(const QString &text, const QFont &font, double width, bool words) const
{
    const QFontMetricsF fm = printMetrics(font);
    // Half a dot of tolerance, so a value exactly as wide as neededWidths measured is not cut.
    const double inner = std::max(0.0, width - 2 * m_pad) + 0.5;   // a column as wide as its value holds it
    if (words)
        return wrappedText(text, fm, inner);
    if (fm.horizontalAdvance(text) <= inner)
        return {text};
    return {fm.elidedText(text, Qt::ElideRight, inner)};
}

TableLayout::Measure TableLayout::measure(const TableRow &r) const
{
    Measure m;
    // Blank rows never get borders.
    m.borders = r.borders && r.kind != TableRow::Blank;
    auto cell = [&](const QString &text, double width, Qt::Alignment align, const QFont &font, bool words) {
        m.cells << cellLines(text, font, width, words);
        m.widths << width;
        m.aligns << align;
        m.fonts << font;
    };
    switch (r.kind) {
    case TableRow::Spanning:
        cell(r.cells.value(0), m_tableWidth, Qt::AlignLeft, printFont(m_size, r.bold), true);
        break;
    case TableRow::Blank:
        cell(QString(), m_tableWidth, Qt::AlignLeft, printFont(m_size, r.bold), true);
        break;
    case TableRow::Sum:
        if (r.captionSpan > 0)
            cell(r.cells.value(0), spanWidth(0, r.captionSpan), Qt::AlignLeft, printFont(m_size, true), true);
        for (int k = r.captionSpan; k < m_columns.size(); ++k)
            cell(r.cells.value(k), m_widths[k], qtAlign(m_columns[k].align), printFont(m_size, true, mono(k)), false);
        break;
    case TableRow::Data:
        for (int k = 0; k < m_columns.size(); ++k)
            cell(r.cells.value(k), m_widths[k], qtAlign(m_columns[k].align), printFont(m_size, r.bold, mono(k)), breakable(k));
        break;
    }
    // A row is as tall as its tallest cell, at the largest line spacing among its fonts.
    for (int k = 0; k < m.cells.size(); ++k) {
        m.lines = std::max(m.lines, int(m.cells[k].size()));
        m.lineHeight = std::max(m.lineHeight, printMetrics(m.fonts[k]).lineSpacing());
    }
    // A row with no cells still gets a line height from the base font.
    if (m.cells.isEmpty())
        m.lineHeight = printMetrics(printFont(m_size, r.bold)).lineSpacing();
    return m;
}

TableLayout::Measure TableLayout::headingMeasure() const
{
    Measure m;
    for (int k = 0; k < m_columns.size(); ++k) {
        const QFont font = printFont(m_size, true, mono(k));
        m.cells << cellLines(heading(k), font, m_widths[k], !mono(k));
        m.widths << m_widths[k];
        // Mono headings are left-aligned so their characters sit over the values'.
        m.aligns << (mono(k) ? Qt::AlignLeft : qtAlign(m_columns[k].align));   // a mono heading over its values
        m.fonts << font;
        m.lines = std::max(m.lines, int(m.cells.last().size()));
        m.lineHeight = std::max(m.lineHeight, printMetrics(font).lineSpacing());
    }
    return m;
}

// Lines from..to plus padding above and below: 3 lines of 50 dots give 150 + 2 * 23.6 ≈ 197 dots.
double TableLayout::height(const Measure &m, int from, int to) const { return (to - from) * m.lineHeight + 2 * m_vpad; }

// Lines from..to of a row's cells side by side from the left margin, each cell a box of its width.
void TableLayout::place(PrintedPage &page, double y, const Measure &m, int from, int to) const
{
    const double h = height(m, from, to);
    double x = m_margin;
    for (int k = 0; k < m.cells.size(); ++k) {
        // A cell with fewer lines than the row leaves blank space under it.
        for (int l = from; l < std::min(to, int(m.cells[k].size())); ++l) {
            const QString &text = m.cells[k][l];
            if (!text.isEmpty())
                page.texts << PrintedPage::Text{QRectF(x + m_pad, y + m_vpad + (l - from) * m.lineHeight,
                                                       std::max(0.0, m.widths[k] - 2 * m_pad), m.lineHeight),
                                                text, m.fonts[k], m.aligns[k] | Qt::AlignTop};
        }
        // Each cell's left edge; after the loop, the right edge and the top and bottom lines.
        if (m.borders)
            page.lines << QLineF(x, y, x, y + h);
        x += m.widths[k];
    }
    if (m.borders)
        page.lines << QLineF(x, y, x, y + h) << QLineF(m_margin, y, x, y) << QLineF(m_margin, y + h, x, y + h);
}

// Titles on top of every page; returns where the table starts.
double TableLayout::placeTitles(PrintedPage &page) const
{
    double y = m_margin;
    const double width = m_width - 2 * m_margin;
    for (int i = 0; i < m_t.titles.size(); ++i) {
        // The first title at 12 pt, the rest at 10 pt, all bold and wrapped to the text width.
        const QFont f = printFont(i == 0 ? kTitleSize : kBaseSize + 1, true);
        const QFontMetricsF fm = printMetrics(f);
        for (const QString &line : wrappedText(withParameters(m_t.titles[i], m_parameters), fm, width)) {
            page.texts << PrintedPage::Text{QRectF(m_margin, y, width, fm.lineSpacing()), line, f, Qt::AlignLeft | Qt::AlignTop};
            y += fm.lineSpacing();
        }
    }
    // The 3 mm gap below the titles only when there are any.
    return y + (m_t.titles.isEmpty() ? 0 : mmToDots(3));
}

void TableLayout::paginate(PrintLayout &out)
{
    QList<Measure> measures;
    measures.reserve(m_rows.size());
    for (const TableRow &r : std::as_const(m_rows))
        measures << measure(r);
    const Measure headingRow = headingMeasure();

    const QFont footerFont = printFont(kBaseSize - 1);
    const double footerLine = printMetrics(footerFont).lineSpacing();
    // Leaves room above the bottom margin for the footer line and 2 mm.
    const double bottom = m_height - m_margin - footerLine - mmToDots(2);
    // Rows tied to the next one go together: a group heading with its first row, a group's
    // last row with its sum, the sums with the total and the footers.
    QList<QList<int>> chains;
    // A chain runs on while the previous row is tied to the next.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i == 0 || !m_rows[i - 1].keepWithNext)
            chains << QList<int>();
        chains.last() << i;
    }
    double y = 0;
    bool fresh = true;   // nothing but the page's titles and headings on it yet
    auto newPage = [&]() {
        out.pages << PrintedPage();
        y = placeTitles(out.pages.last());
        if (m_headingRow) {
            place(out.pages.last(), y, headingRow, 0, headingRow.lines);
            y += height(headingRow, 0, headingRow.lines);
        }
        fresh = true;
    };
    newPage();
    // Measured on the first page; every page gets the same titles and heading, so it holds for
    // all.
    const double pageRoom = bottom - y;
    int group = -1;   // the heading of the group whose rows are being placed
    // A new page; a group going on there is headed again (unless its heading fills the page).
    auto breakBefore = [&](int i) {
        newPage();
        // Not repeated when the row opening the page is itself a group heading, or when the
        // heading would take more than a quarter of the room.
        if (group >= 0 && !m_rows[i].groupHeading) {
            const Measure &g = measures[group];
            if (height(g, 0, g.lines) <= pageRoom / 4) {
                place(out.pages.last(), y, g, 0, g.lines);
                y += height(g, 0, g.lines);
            }
        }
    };
    for (const QList<int> &chain : std::as_const(chains)) {
        double h = 0;
        for (int i : chain)
            h += height(measures[i], 0, measures[i].lines);
        // A chain that does not fit moves whole to a new page, unless this page is still empty; a
        // chain taller than a page then breaks row by row below.
        if (y + h > bottom && !fresh)
            breakBefore(chain.first());
        for (int i : chain) {
            const Measure &m = measures[i];
            int from = 0;
            while (from < m.lines) {
                const double need = height(m, from, m.lines);
                if (y + need <= bottom) {
                    place(out.pages.last(), y, m, from, m.lines);
                    y += need;
                    break;
                }
                // Taller than a page: the lines that fit here, the rest on the next page.
                const int linesHere = int((bottom - y - 2 * m_vpad) / m.lineHeight);
                // On a used page, a row that would fit a page of its own, or of which not a line
                // fits here, starts a new page and is tried again from the same line.
                if (!fresh && (need <= pageRoom || linesHere < 1)) {
                    breakBefore(i);
                    continue;
                }
                // At least one line, so each pass moves on even where a single line overflows a
                // fresh page.
                const int fit = std::clamp(linesHere, 1, m.lines - from);
                place(out.pages.last(), y, m, from, from + fit);
                y += height(m, from, from + fit);
                from += fit;
                fresh = false;
                if (from < m.lines)
                    breakBefore(i);
            }
            fresh = false;
            // A group heading opens the group to repeat on later pages; a sum row closes it.
            if (m_rows[i].groupHeading)
                group = i;
            else if (m_rows[i].kind == TableRow::Sum)
                group = -1;
        }
    }
    // Footers are added after all pages exist, so the page count is known.
    const double fy = m_height - m_margin - footerLine;
    const QString date = QStringLiteral("Vytištěno %1").arg(m_printed.toString(QStringLiteral("d.M.yyyy")));
    for (int p = 0; p < out.pages.size(); ++p) {
        PrintedPage &page = out.pages[p];
        const QRectF box(m_margin, fy, m_width - 2 * m_margin, footerLine);
        // The date on the left and the page number out of the total on the right of the same box.
        page.texts << PrintedPage::Text{box, date, footerFont, Qt::AlignLeft | Qt::AlignTop};
        page.texts << PrintedPage::Text{box, QStringLiteral("Strana %1/%2").arg(p + 1).arg(out.pages.size()), footerFont,
                                        Qt::AlignRight | Qt::AlignTop};
    }
}

}  // namespace platform
