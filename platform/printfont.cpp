/*
 * Fonts and text measuring for print layout. printMetrics measures every font against one shared
 * image set to the layout's resolution, so widths come out in layout units whatever screen or
 * printer is present. brokenWord and wrappedText split text by those widths.
 */
#include "platform/printfont.h"

#include "platform/reportlayout.h"

#include <QImage>

namespace platform {

namespace {

QPaintDevice &metricsDevice()
{
    // Built once, on first use. Only its dots per metre matter: the layout's dots per inch over
    // 0.0254 metres an inch, so 1200 dpi gives 47244.
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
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
    QFont f(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    f.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

QFontMetricsF printMetrics(const QFont &font) { return QFontMetricsF(font, &metricsDevice()); }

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

QStringList brokenWord(const QString &word, const QFontMetricsF &fm, double width)
{
    QStringList out;
    QString rest = word;
    while (!rest.isEmpty()) {
        // The longest prefix that fits, by halving.
        qsizetype low = 1, high = rest.size();
        while (low < high) {
            // Rounding mid up keeps the search moving. With low 1 and high 2, mid is 2, and either
            // branch ends the loop.
            const qsizetype mid = (low + high + 1) / 2;
            if (fm.horizontalAdvance(rest.left(mid)) <= width)
                low = mid;
            else
                high = mid - 1;
        }
        // A cut between a high and a low surrogate moves back one character, or forward one when
        // the pair opens the piece, and the piece may then be wider than width.
        if (low < rest.size() && rest[low - 1].isHighSurrogate())
            low = low > 1 ? low - 1 : low + 1;   // a surrogate pair stays whole
        out << rest.left(low);
        rest = rest.mid(low);
    }
    return out;
}

QStringList wrappedText(const QString &text, const QFontMetricsF &fm, double width)
{
    if (fm.horizontalAdvance(text) <= width)
        return {text};
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fm.horizontalAdvance(candidate) <= width) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = word;
        if (fm.horizontalAdvance(word) > width) {
            QStringList parts = brokenWord(word, fm, width);
            // The last piece stays as the open line, so the words after it can still join it.
            line = parts.takeLast();
            lines << parts;
        }
    }
    // Empty or all-space text still gives one empty line.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

}  // namespace platform
