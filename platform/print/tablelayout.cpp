#include "platform/print/tablelayout.h"

#include "platform/base/money.h"
#include "platform/print/printfont.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace platform {

namespace {

constexpr double kMarginMm = TableLayout::kMarginMm;
constexpr double kBaseSize = TableLayout::kBaseSize;
constexpr double kMinSize = TableLayout::kMinSize;
constexpr double kTitleSize = TableLayout::kTitleSize;

using Format = ReportTemplate::Format;

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Widths no smaller than the least, the widest given way to one cap until they fill the
// available width (the least already fill no more of it).
QList<double> capped(const QList<double> &wanted, const QList<double> &least, double available)
{
    auto total = [&](double cap) {
        double sum = 0;
        for (int k = 0; k < wanted.size(); ++k)
            sum += std::max(least[k], std::min(wanted[k], cap));
        return sum;
    };
    double low = 0, high = *std::max_element(wanted.begin(), wanted.end());
    for (int i = 0; i < 60 && high - low > 0.01; ++i) {
        const double mid = (low + high) / 2;
        (total(mid) > available ? high : low) = mid;
    }
    QList<double> out;
    for (int k = 0; k < wanted.size(); ++k)
        out << std::max(least[k], std::min(wanted[k], low));
    return out;
}

double sum(const QList<double> &widths) { return std::accumulate(widths.begin(), widths.end(), 0.0); }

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
    if (sum && !qAddOverflow(sum->hellers(), m.hellers(), &h))
        *sum = Money(h);
    else
        sum.reset();
}

// The template's columns in the data: where each one's values are, which are summed and the
// first of those (-1: none).
struct ColumnSums {
    QList<int> index;
    QList<bool> summed;
    int firstSum = -1;
};

ColumnSums columnSums(const ReportTemplate &t, const ReportData &data)
{
    ColumnSums c;
    for (int k = 0; k < t.columns.size(); ++k) {
        c.index << reportFieldIndex(data, t.columns[k].field);
        c.summed << std::any_of(t.sums.begin(), t.sums.end(), [&](const QString &s) { return sameName(s, t.columns[k].field); });
        if (c.summed.last() && c.firstSum < 0)
            c.firstSum = k;
    }
    return c;
}

// The sums of a group or the total, kept with the rows above; the sums start again from zero.
void appendSum(QList<TableRow> &rows, const ReportTemplate &t, const ColumnSums &c, const QString &caption, QList<Sum> &sums)
{
    if (!rows.isEmpty())
        rows.last().keepWithNext = true;
    // The caption spans the columns before the first sum; above it when that is the first.
    if (c.firstSum == 0) {
        TableRow above;
        above.kind = TableRow::Spanning;
        above.bold = true;
        above.keepWithNext = true;
        above.cells << caption;
        rows << above;
    }
    TableRow r;
    r.kind = TableRow::Sum;
    r.bold = true;
    r.captionSpan = c.firstSum < 0 ? 1 : c.firstSum;
    for (int k = 0; k < t.columns.size(); ++k) {
        if (k < r.captionSpan || !c.summed[k])
            r.cells << (k == 0 ? caption : QString());
        else
            r.cells << (sums[k] ? sumText(*sums[k], t.columns[k].format) : QStringLiteral("mimo rozsah"));
    }
    rows << r;
    for (Sum &m : sums)
        m = Money();
}

TableRow groupHeadingRow(const ReportTemplate &t, const ReportData &data, const QStringList &values)
{
    TableRow h;
    h.kind = TableRow::Spanning;
    h.bold = true;
    h.keepWithNext = true;
    h.groupHeading = true;
    h.cells << reportGroupHeading(t.groupHeading, data, values);
    return h;
}

// A row of the data as its columns show it; its summed values go into the group's sums and the total.
TableRow dataRow(const ReportTemplate &t, const ColumnSums &c, const QStringList &values, QList<Sum> &groupSum, QList<Sum> &total)
{
    TableRow r;
    for (int k = 0; k < t.columns.size(); ++k) {
        const QString value = c.index[k] < 0 ? QString() : values.value(c.index[k]);
        if (c.summed[k]) {
            const Money m = Money::parse(value).value_or(Money());
            add(groupSum[k], m);
            add(total[k], m);
        }
        r.cells << formattedValue(value, t.columns[k].format);
    }
    return r;
}

void appendFooters(QList<TableRow> &rows, const ReportTemplate &t, const QStringList &parameters)
{
    for (const QString &f : t.footers) {
        if (!rows.isEmpty())
            rows.last().keepWithNext = true;
        TableRow r;
        r.kind = TableRow::Spanning;
        r.borders = false;
        r.cells << withParameters(f, parameters);
        rows << r;
    }
}

}  // namespace

QList<TableRow> tableRows(const ReportTemplate &t, const ReportData &data, const QStringList &parameters)
{
    const ColumnSums c = columnSums(t, data);
    const int groupIndex = t.groupField.isEmpty() ? -1 : reportFieldIndex(data, t.groupField);
    QList<Sum> groupSum(t.columns.size(), Money()), total(t.columns.size(), Money());
    QList<TableRow> rows;
    const bool sumsWanted = !t.sums.isEmpty() && !t.columns.isEmpty();
    QString currentGroup;
    bool first = true;
    for (const QStringList &values : data.rows) {
        const QString group = groupIndex < 0 ? QString() : values.value(groupIndex);
        if (groupIndex >= 0 && (first || group != currentGroup)) {
            if (!first && sumsWanted)
                appendSum(rows, t, c, QStringLiteral("Součet"), groupSum);
            rows << groupHeadingRow(t, data, values);
            currentGroup = group;
        }
        first = false;
        if (!t.columns.isEmpty())   // else nothing of the row to show
            rows << dataRow(t, c, values, groupSum, total);
    }
    if (sumsWanted) {
        if (groupIndex >= 0 && !first)
            appendSum(rows, t, c, QStringLiteral("Součet"), groupSum);
        appendSum(rows, t, c, t.totalCaption, total);
    }
    appendFooters(rows, t, parameters);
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
    out.page = QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF());
    const QRectF full = out.page.fullRect(QPageLayout::Millimeter);
    m_width = mmToDots(full.width());
    m_height = mmToDots(full.height());
    m_margin = mmToDots(kMarginMm);
    m_pad = mmToDots(0.8);
    m_vpad = mmToDots(0.5);
    collectPieces();
    m_refusalLine = 0;
    out.refusal = fitColumns(m_width - 2 * m_margin);
    if (!out.refusal.isEmpty()) {
        out.refusalLine = m_refusalLine;
        return out;
    }

    // The titles, wrapped once for every page; each template title's height.
    m_titles.clear();
    const double width = m_width - 2 * m_margin;
    QList<double> titleHeights;
    for (int i = 0; i < m_t.titles.size(); ++i) {
        const QFont f = printFont(i == 0 ? kTitleSize : kBaseSize + 1, true);
        const double line = printMetrics(f).lineSpacing();
        titleHeights << 0.0;
        for (const QString &text : wrappedText(withParameters(m_t.titles[i], m_parameters), f, width)) {
            m_titles << Title{text, f, line};
            titleHeights.last() += line;
        }
    }
    QList<Measure> measures;
    measures.reserve(m_rows.size());
    for (const TableRow &r : std::as_const(m_rows))
        measures << measure(r);
    const Measure headingRow = headingMeasure();
    const double footerLine = printMetrics(printFont(kBaseSize - 1)).lineSpacing();
    const double bottom = m_height - m_margin - footerLine - mmToDots(2);
    const double heading = m_headingRow ? height(headingRow, 0, headingRow.lines) : 0;
    const double half = (bottom - m_margin) / 2;
    if (sum(titleHeights) + heading > half) {
        titlesRefusal(out, titleHeights, headingRow, heading, half);
        return out;
    }
    paginate(out, measures, headingRow, bottom);
    return out;
}

// Titles and headings past half of the page: the title line that crosses it, or the column whose
// heading wraps into the most lines when the titles alone leave room.
void TableLayout::titlesRefusal(PrintLayout &out, const QList<double> &titleHeights, const Measure &headingRow,
                                double headingHeight, double half) const
{
    if (headingRow.lines > 1 && sum(titleHeights) <= half - height(headingRow, 0, 1)) {
        int k = 0;
        for (int i = 1; i < headingRow.cells.size(); ++i) {
            if (headingRow.cells[i].size() > headingRow.cells[k].size())
                k = i;
        }
        out.refusalLine = m_columns[k].line;
        out.refusal = QStringLiteral("Záhlaví sloupce „%1“%2 se zalomí na %3 řádků a s nadpisy sestavy zabere víc než polovinu "
                                     "stránky; na řádky tabulky by nezbylo místo. Záhlaví nebo nadpisy v šabloně zkraťte, nebo "
                                     "sloupec rozšiřte (program spuštěný s /ES).")
                          .arg(heading(k).left(40),
                               m_columns[k].line > 0 ? QStringLiteral(" (řádek %1 šablony)").arg(m_columns[k].line) : QString())
                          .arg(headingRow.cells[k].size());
        return;
    }
    double y = headingHeight;
    int i = 0;
    while (i + 1 < titleHeights.size() && y + titleHeights[i] <= half)
        y += titleHeights[i++];
    out.refusalLine = m_t.titleLines.value(i);
    out.refusal = QStringLiteral("Nadpisy sestavy (řádky „title:“ šablony) se záhlavím tabulky zaberou víc než polovinu stránky "
                                 "a na řádky tabulky by nezbylo místo%1. Nadpisy nebo záhlaví sloupců v šabloně zkraťte "
                                 "(program spuštěný s /ES).")
                      .arg(out.refusalLine > 0 ? QStringLiteral("; polovinu přesahuje nadpis na řádku %1 šablony").arg(out.refusalLine)
                                               : QString());
}

bool TableLayout::breakable(int k) const { return m_columns[k].format == Format::Text; }
bool TableLayout::mono(int k) const { return m_columns[k].format == Format::Mono; }
QString TableLayout::heading(int k) const { return withParameters(m_columns[k].heading, m_parameters); }
QFont TableLayout::cellFont(int k, bool bold) const { return printFont(m_size, bold, mono(k)); }

// What each column must hold whole: numbers, dates and the figures among a text's words; what it
// keeps on one line while there is room: mono values and its heading's words. Other words of a
// text break inside the column rather than shrink the table.
void TableLayout::collectPieces()
{
    const qsizetype n = m_columns.size();
    m_whole = m_wholeBold = m_oneLine = m_oneLineBold = QList<QSet<QString>>(n);
    m_letters = m_lettersBold = QList<QSet<QChar>>(n);
    auto letters = [&](int k, const QString &value, bool bold) {
        for (const QChar c : value) {
            if (!c.isSpace())
                (bold ? m_lettersBold : m_letters)[k].insert(c);
        }
    };
    auto add = [&](int k, const QString &value, bool bold) {
        if (value.isEmpty())
            return;
        if (!isNumberFormat(m_columns[k].format))
            letters(k, value, bold);
        if (isNumberFormat(m_columns[k].format) || isFigure(value)) {
            (bold ? m_wholeBold : m_whole)[k].insert(value);
        } else if (mono(k)) {
            (bold ? m_oneLineBold : m_oneLine)[k].insert(value);
        } else {
            for (const QString &figure : figurePieces(value))
                (bold ? m_wholeBold : m_whole)[k].insert(figure);
        }
    };
    for (const TableRow &r : std::as_const(m_rows)) {
        if (r.kind == TableRow::Data) {
            for (int k = 0; k < n; ++k)
                add(k, r.cells.value(k), r.bold);
        } else if (r.kind == TableRow::Sum) {
            for (int k = std::max(r.captionSpan, 0); k < n; ++k)
                add(k, r.cells.value(k), true);
        }
    }
    if (m_headingRow) {
        for (int k = 0; k < n; ++k) {
            letters(k, heading(k), true);
            if (mono(k))
                m_oneLineBold[k].insert(heading(k));
            else
                for (const QString &word : heading(k).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    m_oneLineBold[k].insert(word);
        }
    }
}

TableLayout::Widths TableLayout::neededWidths(double size) const
{
    Widths out;
    for (int k = 0; k < m_columns.size(); ++k) {
        const QFontMetricsF fm = printMetrics(printFont(size, false, mono(k)));
        const QFontMetricsF bold = printMetrics(printFont(size, true, mono(k)));
        double least = 0;
        for (const QString &p : m_whole[k])
            least = std::max(least, fm.horizontalAdvance(p));
        for (const QString &p : m_wholeBold[k])
            least = std::max(least, bold.horizontalAdvance(p));
        out.byNumbers << (least > 0);
        for (const QChar c : m_letters[k])
            least = std::max(least, fm.horizontalAdvance(c));
        for (const QChar c : m_lettersBold[k])
            least = std::max(least, bold.horizontalAdvance(c));
        double wanted = std::max(least, m_columns[k].width * fm.horizontalAdvance(QLatin1Char('0')));
        for (const QString &p : m_oneLine[k])
            wanted = std::max(wanted, fm.horizontalAdvance(p));
        for (const QString &p : m_oneLineBold[k])
            wanted = std::max(wanted, bold.horizontalAdvance(p));
        out.least << (least > 0 ? least + 2 * m_pad : 0.0);   // an empty column may give way entirely
        out.wanted << wanted + 2 * m_pad;
    }
    return out;
}

// The printable width: a table too wide takes a smaller font, down to a floor, and then its
// widest columns are narrowed to one width until it fits, never below its numbers; a table with
// room gives its text columns their longest words and then wider columns. Returns the refusal
// of numbers that do not fit.
QString TableLayout::fitColumns(double available)
{
    m_size = kBaseSize;
    Widths w;
    for (int i = 0; i < 6; ++i) {
        w = neededWidths(m_size);
        const double total = sum(w.wanted);
        if (total <= available || m_size <= kMinSize)
            break;
        m_size = std::max(kMinSize, m_size * available / total * 0.99);
    }
    if (sum(w.least) > available) {
        double numbers = 0;
        for (int k = 0; k < m_columns.size(); ++k)
            numbers += w.byNumbers[k] ? w.least[k] : 0.0;
        if (numbers <= available) {
            // Words break into lines of single letters at the least, and the columns still do not fit.
            const int first = m_columns.first().line, last = m_columns.last().line;
            m_refusalLine = first;
            return QStringLiteral("Sloupce tabulky (%1%2) se nevejdou na šířku stránky ani po jednom písmenu na řádek a písmem "
                                  "%3 bodů. V šabloně sloupce uberte, nebo tiskněte na šířku (orientation: landscape).")
                .arg(m_columns.size())
                .arg(first > 0 ? QStringLiteral(", řádky %1 až %2 šablony").arg(first).arg(last) : QString())
                .arg(kMinSize);
        }
        int widest = 0;
        for (int k = 1; k < m_columns.size(); ++k) {
            if (w.byNumbers[k] && (!w.byNumbers[widest] || w.least[k] > w.least[widest]))
                widest = k;
        }
        const ReportTemplate::Column &c = m_columns[widest];
        m_refusalLine = c.line;
        return QStringLiteral("Čísla sloupce „%1“%2 se s čísly ostatních sloupců nevejdou na šířku stránky ani písmem %3 bodů. "
                              "Číslo ani datum se nikdy netiskne zkrácené: v šabloně sloupce uberte nebo zužte, nebo tiskněte "
                              "na šířku (orientation: landscape).")
            .arg(heading(widest).isEmpty() ? c.field : heading(widest),
                 c.line > 0 ? QStringLiteral(" (řádek %1 šablony)").arg(c.line) : QString())
            .arg(kMinSize);
    }
    if (sum(w.wanted) > available) {
        m_widths = capped(w.wanted, w.least, available);
    } else {
        // Room to spare: a text column's longest word on one line, as far as the room goes.
        QList<double> words = w.wanted;
        for (int k = 0; k < m_columns.size(); ++k) {
            if (!breakable(k))
                continue;
            const QFontMetricsF fm = printMetrics(printFont(m_size));
            const QFontMetricsF bold = printMetrics(printFont(m_size, true));
            for (const TableRow &r : std::as_const(m_rows)) {
                if (r.kind != TableRow::Data)
                    continue;
                const QString &value = r.cells.value(k);
                const QFontMetricsF &metrics = r.bold ? bold : fm;
                if (metrics.horizontalAdvance(value) + 2 * m_pad <= words[k])
                    continue;
                for (const QString &word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    words[k] = std::max(words[k], metrics.horizontalAdvance(word) + 2 * m_pad);
            }
        }
        m_widths = sum(words) > available ? capped(words, w.wanted, available) : words;
    }
    const double total = sum(m_widths);
    if (total > 0 && total < available) {
        for (double &width : m_widths)
            width *= available / total;
    }
    m_tableWidth = m_columns.isEmpty() ? available : sum(m_widths);
    return QString();
}

double TableLayout::spanWidth(int from, int to) const
{
    to = std::clamp(to, 0, int(m_widths.size()));
    from = std::clamp(from, 0, to);
    return std::accumulate(m_widths.begin() + from, m_widths.begin() + to, 0.0);
}

// A cell's lines in its box: text broken into lines, a number or a figure whole on one line, a
// mono value cut with "…" when it is wider than the box. k: the column, -1 for a spanning text.
QStringList TableLayout::cellLines(const QString &text, const QFont &font, double width, int k) const
{
    const double inner = std::max(0.0, width - 2 * m_pad) + 0.5;   // a column as wide as its value holds it
    if (k < 0 || breakable(k))
        return wrappedText(text, font, inner);
    const QFontMetricsF fm = printMetrics(font);
    if (!mono(k) || isFigure(text) || fm.horizontalAdvance(text) <= inner)
        return {text};
    return {fm.elidedText(text, Qt::ElideRight, inner)};
}

TableLayout::Measure TableLayout::measure(const TableRow &r) const
{
    Measure m;
    m.borders = r.borders && r.kind != TableRow::Blank;
    auto cell = [&](const QString &text, double width, Qt::Alignment align, const QFont &font, int k) {
        m.cells << cellLines(text, font, width, k);
        m.widths << width;
        m.aligns << align;
        m.fonts << font;
    };
    switch (r.kind) {
    case TableRow::Spanning:
        cell(r.cells.value(0), m_tableWidth, Qt::AlignLeft, printFont(m_size, r.bold), -1);
        break;
    case TableRow::Blank:
        cell(QString(), m_tableWidth, Qt::AlignLeft, printFont(m_size, r.bold), -1);
        break;
    case TableRow::Sum:
        if (r.captionSpan > 0)
            cell(r.cells.value(0), spanWidth(0, r.captionSpan), Qt::AlignLeft, printFont(m_size, true), -1);
        for (int k = r.captionSpan; k < m_columns.size(); ++k)
            cell(r.cells.value(k), m_widths[k], qtAlign(m_columns[k].align), cellFont(k, true), k);
        break;
    case TableRow::Data:
        for (int k = 0; k < m_columns.size(); ++k)
            cell(r.cells.value(k), m_widths[k], qtAlign(m_columns[k].align), cellFont(k, r.bold), k);
        break;
    }
    for (int k = 0; k < m.cells.size(); ++k) {
        m.lines = std::max(m.lines, int(m.cells[k].size()));
        m.lineHeight = std::max(m.lineHeight, printMetrics(m.fonts[k]).lineSpacing());
    }
    if (m.cells.isEmpty())
        m.lineHeight = printMetrics(printFont(m_size, r.bold)).lineSpacing();
    return m;
}

TableLayout::Measure TableLayout::headingMeasure() const
{
    Measure m;
    for (int k = 0; k < m_columns.size(); ++k) {
        const QFont font = cellFont(k, true);
        m.cells << (mono(k) ? cellLines(heading(k), font, m_widths[k], k) : cellLines(heading(k), font, m_widths[k], -1));
        m.widths << m_widths[k];
        m.aligns << (mono(k) ? Qt::AlignLeft : qtAlign(m_columns[k].align));   // a mono heading over its values
        m.fonts << font;
        m.lines = std::max(m.lines, int(m.cells.last().size()));
        m.lineHeight = std::max(m.lineHeight, printMetrics(font).lineSpacing());
    }
    return m;
}

double TableLayout::height(const Measure &m, int from, int to) const { return (to - from) * m.lineHeight + 2 * m_vpad; }

// Lines from..to of a row's cells side by side from the left margin, each cell a box of its width.
void TableLayout::place(PrintedPage &page, double y, const Measure &m, int from, int to) const
{
    const double h = height(m, from, to);
    const double right = m_margin + std::accumulate(m.widths.begin(), m.widths.end(), 0.0);
    // A row right below another of its width shares that one's bottom line.
    if (m.borders && (page.lines.isEmpty() || page.lines.last() != QLineF(m_margin, y, right, y)))
        page.lines << QLineF(m_margin, y, right, y);
    double x = m_margin;
    for (int k = 0; k < m.cells.size(); ++k) {
        for (int l = from; l < std::min(to, int(m.cells[k].size())); ++l) {
            const QString &text = m.cells[k][l];
            if (!text.isEmpty())
                page.texts << PrintedPage::Text{QRectF(x + m_pad, y + m_vpad + (l - from) * m.lineHeight,
                                                       std::max(0.0, m.widths[k] - 2 * m_pad), m.lineHeight),
                                                text, m.fonts[k], m.aligns[k] | Qt::AlignTop};
        }
        if (m.borders)
            page.lines << QLineF(x, y, x, y + h);
        x += m.widths[k];
    }
    if (m.borders)
        page.lines << QLineF(x, y, x, y + h) << QLineF(m_margin, y + h, x, y + h);
}

// Titles on top of every page; returns where the table starts.
double TableLayout::placeTitles(PrintedPage &page) const
{
    double y = m_margin;
    const double width = m_width - 2 * m_margin;
    for (const Title &t : m_titles) {
        page.texts << PrintedPage::Text{QRectF(m_margin, y, width, t.height), t.text, t.font, Qt::AlignLeft | Qt::AlignTop};
        y += t.height;
    }
    return y + (m_titles.isEmpty() ? 0 : mmToDots(3));
}

// Rows tied to the next one go together: a group heading with its first row, a group's last
// row with its sum, the sums with the total and the footers.
QList<QList<int>> TableLayout::chains() const
{
    QList<QList<int>> chains;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i == 0 || !m_rows[i - 1].keepWithNext)
            chains << QList<int>();
        chains.last() << i;
    }
    return chains;
}

// A new page with the titles and the heading row.
void TableLayout::newPage(Cursor &c) const
{
    c.out.pages << PrintedPage();
    c.out.pages.last().texts.reserve(256);
    c.y = placeTitles(c.out.pages.last());
    if (m_headingRow) {
        place(c.out.pages.last(), c.y, c.headingRow, 0, c.headingRow.lines);
        c.y += height(c.headingRow, 0, c.headingRow.lines);
    }
    c.fresh = true;
}

// A new page; a group going on there is headed again (unless its heading fills the page).
void TableLayout::breakBefore(Cursor &c, int i) const
{
    newPage(c);
    if (c.group >= 0 && !m_rows[i].groupHeading) {
        const Measure &g = c.measures[c.group];
        if (height(g, 0, g.lines) <= c.pageRoom / 4) {
            place(c.out.pages.last(), c.y, g, 0, g.lines);
            c.y += height(g, 0, g.lines);
        }
    }
}

// Row i where the cursor stands; a row taller than the rest of the page goes on to the next.
void TableLayout::placeRow(Cursor &c, int i) const
{
    const Measure &m = c.measures[i];
    int from = 0;
    while (from < m.lines) {
        const double need = height(m, from, m.lines);
        if (c.y + need <= c.bottom) {
            place(c.out.pages.last(), c.y, m, from, m.lines);
            c.y += need;
            break;
        }
        // Taller than a page: the lines that fit here, the rest on the next page.
        const int linesHere = int((c.bottom - c.y - 2 * m_vpad) / m.lineHeight);
        if (!c.fresh && (need <= c.pageRoom || linesHere < 1)) {
            breakBefore(c, i);
            continue;
        }
        const int fit = std::clamp(linesHere, 1, m.lines - from);
        place(c.out.pages.last(), c.y, m, from, from + fit);
        c.y += height(m, from, from + fit);
        from += fit;
        c.fresh = false;
        if (from < m.lines)
            breakBefore(c, i);
    }
    c.fresh = false;
    if (m_rows[i].groupHeading)
        c.group = i;
    else if (m_rows[i].kind == TableRow::Sum)
        c.group = -1;
}

// The date printed and "Strana n/m" at the foot of every page.
void TableLayout::placeFooters(PrintLayout &out) const
{
    const QFont footerFont = printFont(kBaseSize - 1);
    const double footerLine = printMetrics(footerFont).lineSpacing();
    const double fy = m_height - m_margin - footerLine;
    const QString date = QStringLiteral("Vytištěno %1").arg(m_printed.toString(QStringLiteral("d.M.yyyy")));
    for (int p = 0; p < out.pages.size(); ++p) {
        PrintedPage &page = out.pages[p];
        const QRectF box(m_margin, fy, m_width - 2 * m_margin, footerLine);
        page.texts << PrintedPage::Text{box, date, footerFont, Qt::AlignLeft | Qt::AlignTop};
        page.texts << PrintedPage::Text{box, QStringLiteral("Strana %1/%2").arg(p + 1).arg(out.pages.size()), footerFont,
                                        Qt::AlignRight | Qt::AlignTop};
    }
}

void TableLayout::paginate(PrintLayout &out, const QList<Measure> &measures, const Measure &headingRow, double bottom)
{
    Cursor c{out, measures, headingRow, bottom};
    newPage(c);
    c.pageRoom = bottom - c.y;
    for (const QList<int> &chain : chains()) {
        double h = 0;
        for (int i : chain)
            h += height(measures[i], 0, measures[i].lines);
        if (c.y + h > bottom && !c.fresh)
            breakBefore(c, chain.first());
        for (int i : chain)
            placeRow(c, i);
    }
    placeFooters(out);
}

}  // namespace platform
