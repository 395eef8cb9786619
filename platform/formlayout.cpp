/*
 * Lays out pre-printed forms, one page per data row. Each template field is filled from a
 * parameter or a column, formatted, and placed at its millimetre position converted to dots.
 * fitField shrinks the font by half points down to the floor and then cuts the text, so the placed
 * text fits its box.
 */
#include "platform/formlayout.h"

#include "platform/printfont.h"

namespace platform {

FittedField fitField(const QString &text, double size, bool mono, double width)
{
    // A size already below the floor becomes the floor: a 5 pt field stays at 5 pt and is only
    // cut.
    const double floor = std::min(size, FittedField::kFieldFloor);
    // For size 8 it tries 8, 7.5, 7, 6.5 and 6. The 0.01 margin keeps 6 in reach despite rounding.
    for (double s = size; s > floor - 0.01; s -= 0.5) {
        if (printMetrics(printFont(std::max(s, floor), false, mono)).horizontalAdvance(text) <= width)
            return {text, std::max(s, floor)};
    }
    const QFontMetricsF fm = printMetrics(printFont(floor, false, mono));
    // The longest run of whole words that fits; a word joined by a hyphen counts as its parts.
    QString cut;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A space ends a word. A hyphen not at the start also ends one and stays with it, so
        // "ice-cream bar" offers "ice-", then "ice-cream".
        const bool end = text[i] == QLatin1Char(' ') || (text[i] == QLatin1Char('-') && i > 0);
        if (!end)
            continue;
        const QString candidate = text.left(text[i] == QLatin1Char('-') ? i + 1 : i).trimmed();
        // Longer prefixes only grow wider, so the first one that is too wide ends the search.
        if (fm.horizontalAdvance(candidate) > width)
            break;
        cut = candidate;
    }
    // No word boundary fits. The first piece brokenWord gives is used if it fits; otherwise the
    // field prints empty.
    if (cut.isEmpty()) {
        const QStringList pieces = brokenWord(text, fm, width);
        cut = pieces.isEmpty() || fm.horizontalAdvance(pieces.first()) > width ? QString() : pieces.first();
    }
    return {cut, floor};
}

PrintLayout layoutForms(const ReportTemplate &t, const ReportData &data, const QStringList &parameters)
{
    PrintLayout out;
    out.fixedPaper = true;
    const QSizeF mm = t.pageMm;
    // A wider-than-tall template is given as a portrait size turned to Landscape.
    const bool wide = mm.width() > mm.height();
    out.page = QPageLayout(QPageSize(wide ? mm.transposed() : mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    const double paperRight = mmToDots(mm.width());
    for (const QStringList &values : data.rows) {
        PrintedPage page;
        for (const auto &f : t.fields) {
            QString value;
            // Sources starting with "%" are filled from the parameters instead of a column.
            if (f.source.startsWith(QLatin1Char('%'))) {
                value = withParameters(f.source, parameters);
            } else {
                const int i = reportFieldIndex(data, f.source);
                // A column the data lacks gives empty text rather than an error.
                value = i < 0 ? QString() : values.value(i);
            }
            value = formattedValue(value.trimmed(), f.format);
            const bool mono = f.format == ReportTemplate::Format::Mono;
            const double x = mmToDots(f.x + t.offsetMm.x());
            // A field starting past the paper's right edge gets zero room, so its text is cut to
            // nothing.
            const double room = std::max(0.0, paperRight - x);
            const double box = f.width > 0 ? std::min(mmToDots(f.width), room) : room;
            const FittedField fitted = fitField(value, f.size, mono, box);
            const QFont font = printFont(fitted.size, false, mono);
            const QFontMetricsF fm = printMetrics(font);
            // A field without a width gets a rectangle only as wide as its fitted text.
            const double width = f.width > 0 ? box : fm.horizontalAdvance(fitted.text);
            page.texts << PrintedPage::Text{QRectF(x, mmToDots(f.y + t.offsetMm.y()), width, fm.lineSpacing()), fitted.text,
                                            font, qtAlign(f.align) | Qt::AlignTop};
        }
        out.pages << page;
    }
    return out;
}

}  // namespace platform
