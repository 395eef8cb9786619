#include "platform/reportlayout.h"

#include "platform/money.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <numeric>

namespace platform {

namespace {

constexpr double kMarginMm = 12;
constexpr double kBaseSize = 9;   // points
constexpr double kMinSize = 5;
constexpr double kTitleSize = 12;

using Align = ReportTemplate::Align;
using Format = ReportTemplate::Format;

// Metrics at the layout's resolution.
QPaintDevice &metricsDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(PrintLayout::kDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

QFont printFont(double size, bool bold = false, bool mono = false)
{
    QFont f(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    f.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

QFontMetricsF metrics(const QFont &f) { return QFontMetricsF(f, &metricsDevice()); }

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Right:
        return Qt::AlignRight;
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Unbreakable pieces of a value: words of text, the whole of a number, date or mono text.
QStringList pieces(const QString &text, bool breakable)
{
    if (!breakable)
        return {text};
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Lines of text no wider than width, broken only between words; a word wider than that stands
// on a line of its own.
QStringList wrapped(const QString &text, const QFontMetricsF &fm, double width, bool breakable)
{
    if (!breakable || fm.horizontalAdvance(text) <= width)
        return {text};
    QStringList lines;
    QString line;
    for (const QString &word : pieces(text, true)) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (line.isEmpty() || fm.horizontalAdvance(candidate) <= width) {
            line = candidate;
        } else {
            lines << line;
            line = word;
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

// One line of the table: data, a group heading or a paragraph spanning the table, or a sum
// whose caption spans the columns before the first sum.
struct Row {
    enum Kind { Data, Spanning, Sum, Blank };
    Kind kind = Data;
    QStringList cells;   // per column; Spanning: one text
    int captionSpan = 1;  // Sum: columns under the caption
    bool bold = false;
    bool keepWithNext = false;
    bool borders = true;
    bool groupHeading = false;   // repeated on a page its group runs onto
};

class TableLayout {
public:
    TableLayout(const ReportTemplate &t, const QStringList &parameters, QList<ReportTemplate::Column> columns,
                QList<Row> rows, bool headingRow, const QDate &printed)
        : m_t(t), m_parameters(parameters), m_columns(std::move(columns)), m_rows(std::move(rows)),
          m_headingRow(headingRow), m_printed(printed)
    {
    }

    PrintLayout run()
    {
        PrintLayout out;
        out.page = QPageLayout(QPageSize(QPageSize::A4), m_t.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                               QMarginsF());
        const QRectF paper = out.page.fullRect(QPageLayout::Millimeter);
        m_width = mmToDots(paper.width());
        m_height = mmToDots(paper.height());
        m_margin = mmToDots(kMarginMm);
        m_pad = mmToDots(0.8);
        m_vpad = mmToDots(0.5);
        fitColumns(m_width - 2 * m_margin);
        paginate(out);
        return out;
    }

private:
    bool breakable(int k) const { return m_columns[k].format == Format::Text; }
    bool mono(int k) const { return m_columns[k].format == Format::Mono; }
    QFont cellFont(int k, bool bold) const { return printFont(m_size, bold, mono(k)); }
    QString heading(int k) const { return withParameters(m_columns[k].heading, m_parameters); }

    // Each column's width at a font size: n characters of the font, and never less than its
    // widest unbreakable piece.
    QList<double> naturalWidths(double size) const
    {
        QList<double> widths;
        for (int k = 0; k < m_columns.size(); ++k) {
            const QFontMetricsF fm = metrics(printFont(size, false, mono(k)));
            const QFontMetricsF bold = metrics(printFont(size, true, mono(k)));
            double w = m_columns[k].width * fm.horizontalAdvance(QLatin1Char('0'));
            if (m_headingRow) {
                for (const QString &p : pieces(heading(k), !mono(k)))
                    w = std::max(w, bold.horizontalAdvance(p));
            }
            for (const Row &r : m_rows) {
                if (r.kind == Row::Data || (r.kind == Row::Sum && k >= r.captionSpan)) {
                    for (const QString &p : pieces(r.cells.value(k), breakable(k)))
                        w = std::max(w, (r.bold ? bold : fm).horizontalAdvance(p));
                }
            }
            widths << w + 2 * m_pad;
        }
        return widths;
    }

    // The page's width: a table too wide takes a smaller font, a narrow one wider columns.
    void fitColumns(double available)
    {
        m_size = kBaseSize;
        for (int i = 0; i < 6; ++i) {
            m_widths = naturalWidths(m_size);
            const double total = std::accumulate(m_widths.begin(), m_widths.end(), 0.0);
            if (total <= available || m_size <= kMinSize)
                break;
            m_size = std::max(kMinSize, m_size * available / total * 0.99);
        }
        const double total = std::accumulate(m_widths.begin(), m_widths.end(), 0.0);
        if (total > 0 && total < available) {
            for (double &w : m_widths)
                w *= available / total;
        }
        m_tableWidth = std::accumulate(m_widths.begin(), m_widths.end(), 0.0);
    }

    double lineHeight(bool bold = false) const { return metrics(printFont(m_size, bold)).lineSpacing(); }

    double spanWidth(int from, int to) const
    {
        return std::accumulate(m_widths.begin() + from, m_widths.begin() + to, 0.0);
    }

    // The lines of each cell of a row (a spanning row: one cell).
    QList<QStringList> cellLines(const Row &r) const
    {
        QList<QStringList> out;
        switch (r.kind) {
        case Row::Spanning:
            out << wrapped(r.cells.value(0), metrics(printFont(m_size, r.bold)), m_tableWidth - 2 * m_pad, true);
            break;
        case Row::Sum:
            out << wrapped(r.cells.value(0), metrics(printFont(m_size, true)), spanWidth(0, r.captionSpan) - 2 * m_pad, true);
            for (int k = r.captionSpan; k < m_columns.size(); ++k)
                out << QStringList{r.cells.value(k)};
            break;
        case Row::Data:
            for (int k = 0; k < m_columns.size(); ++k)
                out << wrapped(r.cells.value(k), metrics(cellFont(k, r.bold)), m_widths[k] - 2 * m_pad, breakable(k));
            break;
        case Row::Blank:
            out << QStringList{QString()};
            break;
        }
        return out;
    }

    double rowHeight(const Row &r) const
    {
        qsizetype lines = 1;
        for (const QStringList &c : cellLines(r))
            lines = std::max(lines, c.size());
        return lines * lineHeight(r.bold) + 2 * m_vpad;
    }

    QList<QStringList> headingLines() const
    {
        QList<QStringList> out;
        for (int k = 0; k < m_columns.size(); ++k)
            out << wrapped(heading(k), metrics(cellFont(k, true)), m_widths[k] - 2 * m_pad, !mono(k));
        return out;
    }

    // Cells placed side by side from x, each a box of its width.
    void placeRow(PrintedPage &page, double y, double height, const QList<QStringList> &cells, const QList<double> &widths,
                  const QList<Qt::Alignment> &aligns, const QList<QFont> &fonts, bool borders) const
    {
        double x = m_margin;
        for (int k = 0; k < cells.size(); ++k) {
            const double lh = metrics(fonts[k]).lineSpacing();
            for (int l = 0; l < cells[k].size(); ++l) {
                if (!cells[k][l].isEmpty())
                    page.texts << PrintedPage::Text{QRectF(x + m_pad, y + m_vpad + l * lh, widths[k] - 2 * m_pad, lh),
                                                    cells[k][l], fonts[k], aligns[k] | Qt::AlignTop};
            }
            if (borders)
                page.lines << QLineF(x, y, x, y + height);
            x += widths[k];
        }
        if (borders) {
            page.lines << QLineF(x, y, x, y + height) << QLineF(m_margin, y, x, y) << QLineF(m_margin, y + height, x, y + height);
        }
    }

    void placeDataRow(PrintedPage &page, double y, const Row &r) const
    {
        const double h = rowHeight(r);
        const QList<QStringList> lines = cellLines(r);
        QList<double> widths;
        QList<Qt::Alignment> aligns;
        QList<QFont> fonts;
        switch (r.kind) {
        case Row::Spanning:
        case Row::Blank:
            widths << m_tableWidth;
            aligns << Qt::AlignLeft;
            fonts << printFont(m_size, r.bold);
            break;
        case Row::Sum:
            widths << spanWidth(0, r.captionSpan);
            aligns << Qt::AlignLeft;
            fonts << printFont(m_size, true);
            for (int k = r.captionSpan; k < m_columns.size(); ++k) {
                widths << m_widths[k];
                aligns << qtAlign(m_columns[k].align);
                fonts << cellFont(k, true);
            }
            break;
        case Row::Data:
            for (int k = 0; k < m_columns.size(); ++k) {
                widths << m_widths[k];
                aligns << qtAlign(m_columns[k].align);
                fonts << cellFont(k, r.bold);
            }
            break;
        }
        placeRow(page, y, h, lines, widths, aligns, fonts, r.borders && r.kind != Row::Blank);
    }

    // Titles on top of every page; returns where the table starts.
    double placeTitles(PrintedPage &page) const
    {
        double y = m_margin;
        for (int i = 0; i < m_t.titles.size(); ++i) {
            const QFont f = printFont(i == 0 ? kTitleSize : kBaseSize + 1, true);
            for (const QString &line : wrapped(withParameters(m_t.titles[i], m_parameters), metrics(f), m_width - 2 * m_margin, true)) {
                const double lh = metrics(f).lineSpacing();
                page.texts << PrintedPage::Text{QRectF(m_margin, y, m_width - 2 * m_margin, lh), line, f, Qt::AlignLeft | Qt::AlignTop};
                y += lh;
            }
        }
        return y + (m_t.titles.isEmpty() ? 0 : mmToDots(3));
    }

    double placeHeading(PrintedPage &page, double y) const
    {
        if (!m_headingRow)
            return y;
        const QList<QStringList> lines = headingLines();
        qsizetype n = 1;
        for (const QStringList &l : lines)
            n = std::max(n, l.size());
        const double h = n * lineHeight(true) + 2 * m_vpad;
        QList<Qt::Alignment> aligns;
        QList<QFont> fonts;
        for (int k = 0; k < m_columns.size(); ++k) {
            aligns << (mono(k) ? Qt::AlignLeft : qtAlign(m_columns[k].align));   // a mono heading over its values
            fonts << cellFont(k, true);
        }
        placeRow(page, y, h, lines, m_widths, aligns, fonts, true);
        return y + h;
    }

    void paginate(PrintLayout &out)
    {
        const double footerHeight = lineHeight() + mmToDots(2);
        const double bottom = m_height - m_margin - footerHeight;
        // Rows tied to the next one go together: a group heading with its first row, a
        // group's last row with its sum, the sums with the total and the footers.
        QList<QList<int>> chains;
        for (int i = 0; i < m_rows.size(); ++i) {
            if (i == 0 || !m_rows[i - 1].keepWithNext)
                chains << QList<int>();
            chains.last() << i;
        }
        auto newPage = [&]() {
            out.pages << PrintedPage();
            return placeHeading(out.pages.last(), placeTitles(out.pages.last()));
        };
        double y = newPage();
        const double top = y;
        int group = -1;   // the heading of the group whose rows are being placed
        // A new page; a group going on there is headed again.
        auto breakBefore = [&](int i) {
            y = newPage();
            if (group >= 0 && !m_rows[i].groupHeading) {
                placeDataRow(out.pages.last(), y, m_rows[group]);
                y += rowHeight(m_rows[group]);
            }
        };
        for (const QList<int> &chain : chains) {
            double h = 0;
            for (int i : chain)
                h += rowHeight(m_rows[i]);
            if (y + h > bottom && y > top)
                breakBefore(chain.first());
            for (int i : chain) {
                const double rh = rowHeight(m_rows[i]);
                if (y + rh > bottom && y > top)   // a chain longer than a page
                    breakBefore(i);
                placeDataRow(out.pages.last(), y, m_rows[i]);
                y += rh;
                if (m_rows[i].groupHeading)
                    group = i;
                else if (m_rows[i].kind == Row::Sum)
                    group = -1;
            }
        }
        const QFont f = printFont(kBaseSize - 1);
        const double lh = metrics(f).lineSpacing();
        const double fy = m_height - m_margin - lh;
        const QString date = QStringLiteral("Vytištěno %1").arg(m_printed.toString(QStringLiteral("d.M.yyyy")));
        for (int p = 0; p < out.pages.size(); ++p) {
            PrintedPage &page = out.pages[p];
            const QRectF box(m_margin, fy, m_width - 2 * m_margin, lh);
            page.texts << PrintedPage::Text{box, date, f, Qt::AlignLeft | Qt::AlignTop};
            page.texts << PrintedPage::Text{box, QStringLiteral("Strana %1/%2").arg(p + 1).arg(out.pages.size()), f,
                                            Qt::AlignRight | Qt::AlignTop};
        }
    }

    const ReportTemplate &m_t;
    const QStringList &m_parameters;
    QList<ReportTemplate::Column> m_columns;
    QList<Row> m_rows;
    bool m_headingRow;
    QDate m_printed;
    double m_width = 0, m_height = 0, m_margin = 0, m_pad = 0, m_vpad = 0;
    double m_size = kBaseSize;
    QList<double> m_widths;
    double m_tableWidth = 0;
};

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The rows of a table: groups with their sums, the total and the footers.
QList<Row> tableRows(const ReportTemplate &t, const ReportData &data, const QStringList &parameters)
{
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
    QList<Money> groupSum(t.columns.size()), total(t.columns.size());
    QList<Row> rows;
    auto sumRow = [&](const QString &caption, QList<Money> &sums) {
        if (!rows.isEmpty())
            rows.last().keepWithNext = true;
        Row r;
        r.kind = Row::Sum;
        r.bold = true;
        r.captionSpan = std::max(1, firstSum);
        r.cells << caption;
        for (int k = 1; k < t.columns.size(); ++k)
            r.cells << (k < r.captionSpan ? QString()
                        : summed[k]      ? formattedValue(sums[k].toSql(), t.columns[k].format)
                                         : QString());
        rows << r;
        for (Money &m : sums)
            m = Money();
    };
    const bool sumsWanted = !t.sums.isEmpty();
    QString currentGroup;
    bool first = true;
    for (const QStringList &values : data.rows) {
        const QString group = groupIndex < 0 ? QString() : values.value(groupIndex);
        if (groupIndex >= 0 && (first || group != currentGroup)) {
            if (!first && sumsWanted)
                sumRow(QStringLiteral("Součet"), groupSum);
            Row h;
            h.kind = Row::Spanning;
            h.bold = true;
            h.keepWithNext = true;
            h.groupHeading = true;
            h.cells << reportGroupHeading(t.groupHeading, data, values);
            rows << h;
            currentGroup = group;
        }
        first = false;
        Row r;
        for (int k = 0; k < t.columns.size(); ++k) {
            const QString value = index[k] < 0 ? QString() : values.value(index[k]);
            if (summed[k]) {
                const Money m = Money::parse(value).value_or(Money());
                groupSum[k] += m;
                total[k] += m;
            }
            r.cells << formattedValue(value, t.columns[k].format);
        }
        rows << r;
    }
    if (sumsWanted) {
        if (groupIndex >= 0 && !first)
            sumRow(QStringLiteral("Součet"), groupSum);
        sumRow(t.totalCaption, total);
    }
    for (const QString &f : t.footers) {
        if (!rows.isEmpty())
            rows.last().keepWithNext = true;
        Row r;
        r.kind = Row::Spanning;
        r.borders = false;
        r.cells << withParameters(f, parameters);
        rows << r;
    }
    return rows;
}

// The "caption value" blocks of a form layout, one per row, each kept on one page.
QList<Row> formRows(const ReportTemplate &t, const ReportData &data)
{
    QList<Row> rows;
    for (const QStringList &values : data.rows) {
        for (const auto &f : t.form) {
            const int i = reportFieldIndex(data, f.field);
            Row r;
            r.borders = false;
            r.keepWithNext = true;
            r.cells << f.caption << (i < 0 ? QString() : values.value(i));
            rows << r;
        }
        Row gap;
        gap.kind = Row::Blank;
        rows << gap;
    }
    return rows;
}

PrintLayout layoutForms(const ReportTemplate &t, const ReportData &data, const QStringList &parameters)
{
    PrintLayout out;
    const QSizeF mm = t.pageMm;
    const bool wide = mm.width() > mm.height();
    out.page = QPageLayout(QPageSize(wide ? mm.transposed() : mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    for (const QStringList &values : data.rows) {
        PrintedPage page;
        for (const auto &f : t.fields) {
            QString value;
            if (f.source.startsWith(QLatin1Char('%'))) {
                value = withParameters(f.source, parameters);
            } else {
                const int i = reportFieldIndex(data, f.source);
                value = i < 0 ? QString() : values.value(i);
            }
            value = formattedValue(value.trimmed(), f.format);
            const QFont font = printFont(f.size, false, f.format == Format::Mono);
            const QFontMetricsF fm = metrics(font);
            const double width = f.width > 0 ? mmToDots(f.width) : fm.horizontalAdvance(value);
            page.texts << PrintedPage::Text{QRectF(mmToDots(f.x + t.offsetMm.x()), mmToDots(f.y + t.offsetMm.y()), width,
                                                   fm.lineSpacing()),
                                            value, font, qtAlign(f.align) | Qt::AlignTop};
        }
        out.pages << page;
    }
    return out;
}

}  // namespace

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

PrintLayout layoutReport(const ReportTemplate &t, const ReportData &data, const QStringList &parameters, const QDate &printed)
{
    if (t.positioned())
        return layoutForms(t, data, parameters);
    if (!t.form.isEmpty()) {
        const QList<ReportTemplate::Column> columns = {{QString(), QString(), 24, Align::Left, Format::Text},
                                                       {QString(), QString(), 60, Align::Left, Format::Text}};
        return TableLayout(t, parameters, columns, formRows(t, data), false, printed).run();
    }
    return TableLayout(t, parameters, t.columns, tableRows(t, data, parameters), true, printed).run();
}

void paintLayout(const PrintLayout &layout, QPagedPaintDevice &device)
{
    QPainter painter(&device);
    const double scale = device.logicalDpiX() / PrintLayout::kDpi;
    QPen pen(Qt::black);
    pen.setWidthF(mmToDots(0.2));
    for (int i = 0; i < layout.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        painter.save();
        painter.scale(scale, scale);
        painter.setPen(pen);
        painter.drawLines(layout.pages[i].lines);
        for (const auto &t : layout.pages[i].texts) {
            QFont f = t.font;
            f.setPointSizeF(f.pointSizeF() / scale);   // the painter's scale applies to the font as well
            painter.setFont(f);
            painter.drawText(t.rect, int(t.align) | Qt::TextSingleLine | Qt::TextDontClip, t.text);
        }
        painter.restore();
    }
}

void printLayout(const PrintLayout &layout, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageSize(layout.page.pageSize());
    printer.setPageOrientation(layout.page.orientation());
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    paintLayout(layout, printer);
}

}  // namespace platform
