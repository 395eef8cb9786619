/*
 * Supplies fonts and metrics for layout. All measurement is made against a one-pixel QImage set to
 * PrintLayout::kDpi, so widths do not depend on the screen. Fonts and metrics are cached per
 * thread, so a layout on a worker thread keeps its own, and each cache is cleared whole at 256
 * entries. wrappedText first breaks text with QTextLayout. If that splits a figure, it falls back
 * to breaking between words with each figure kept as one word.
 */
#include "platform/print/printfont.h"

#include "platform/print/reportlayout.h"

#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTextLayout>

namespace platform {

namespace {

constexpr qsizetype kKept = 256;   // fonts and metrics kept per thread

QPaintDevice &metricsDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // Dots per metre are dots per inch divided by 0.0254 metres per inch.
        const int dpm = qRound(PrintLayout::kDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

}  // namespace

QFont printFont(double size, bool bold, bool mono)
{
    thread_local QHash<std::pair<double, int>, QFont> fonts;
    // Bold and mono are packed into 0 to 3 beside the size in the key.
    const std::pair<double, int> key(size, bold * 2 + mono);
    if (const auto it = fonts.constFind(key); it != fonts.constEnd())
        return *it;
    // The cache is cleared whole rather than evicting single entries.
    if (fonts.size() >= kKept)   // a table's font size follows its width: no end of sizes
        fonts.clear();
    QFont f(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    f.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
    // With hinting off, glyph advances follow the outlines rather than a pixel grid, so widths
    // scale with the size.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPointSizeF(size);
    f.setBold(bold);
    return fonts.insert(key, f).value();
}

QFontMetricsF printMetrics(const QFont &font)
{
    thread_local QHash<QFont, QFontMetricsF> metrics;
    if (const auto it = metrics.constFind(font); it != metrics.constEnd())
        return *it;
    if (metrics.size() >= kKept)
        metrics.clear();
    return metrics.insert(font, QFontMetricsF(font, &metricsDevice())).value();
}

Qt::Alignment qtAlign(ReportTemplate::Align align)
{
    switch (align) {
    case ReportTemplate::Align::Right:
        return Qt::AlignRight;
    case ReportTemplate::Align::Center:
        return Qt::AlignHCenter;
    case ReportTemplate::Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

namespace {

// Lines as QTextLayout breaks them.
QStringList layoutLines(const QString &text, const QFont &font, double width)
{
    QTextLayout layout(text, font, &metricsDevice());
    QTextOption option;
    // Text breaks at word boundaries, and inside a word only when the word is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 0.0));
        const QString piece = text.mid(line.textStart(), line.textLength());
        qsizetype end = piece.size();
        // Trailing spaces are trimmed and blank lines dropped. A text with no visible characters
        // still yields one empty line below.
        while (end > 0 && piece[end - 1].isSpace())
            --end;
        if (end > 0)
            lines << piece.left(end);
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

// Lines broken between words only, a figure ("123 45", "1234/56b") one word; a word wider than
// a line breaks inside itself.
QStringList wordLines(const QString &text, const QFont &font, double width)
{
    static const QRegularExpression blanks(QStringLiteral("[ \t\r\n]+"));
    const QFontMetricsF fm = printMetrics(font);
    QStringList words;
    const QStringList figures = figurePieces(text);
    qsizetype at = 0;
    for (const QString &figure : figures) {
        // Each figure is searched from the end of the one before. The text between figures splits
        // into words at blanks, and the figure stays one word even with a space inside it.
        const qsizetype start = text.indexOf(figure, at);
        words << text.mid(at, start - at).split(blanks, Qt::SkipEmptyParts) << figure;
        at = start + figure.size();
    }
    words << text.mid(at).split(blanks, Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (const QString &word : std::as_const(words)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fm.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = word;
        // A word wider than the line is broken by QTextLayout. All its pieces but the last become
        // lines, and the last piece starts the next line.
        if (fm.horizontalAdvance(word) > width) {
            const QStringList inside = layoutLines(word, font, width);
            lines << inside.mid(0, inside.size() - 1);
            line = inside.last();
        }
    }
    // Empty text still gives one empty line.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

}  // namespace

QStringList wrappedText(const QString &text, const QFont &font, double width)
{
    const QFontMetricsF fm = printMetrics(font);
    // Text that fits whole returns as a single unchanged line.
    if (fm.horizontalAdvance(text) <= width)
        return {text};
    // A figure that fits a line is never broken across lines.
    QStringList lines = layoutLines(text, font, width);
    if (!figuresKept(text, lines))
        lines = wordLines(text, font, width);
    return lines;
}

}  // namespace platform
