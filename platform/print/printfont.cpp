#include "platform/print/printfont.h"

#include "platform/print/reportlayout.h"

#include <QHash>
#include <QImage>
#include <QTextLayout>

namespace platform {

namespace {

constexpr qsizetype kKept = 256;   // fonts and metrics kept per thread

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

}  // namespace

QFont printFont(double size, bool bold, bool mono)
{
    thread_local QHash<std::pair<double, int>, QFont> fonts;
    const std::pair<double, int> key(size, bold * 2 + mono);
    if (const auto it = fonts.constFind(key); it != fonts.constEnd())
        return *it;
    if (fonts.size() >= kKept)   // a table's font size follows its width: no end of sizes
        fonts.clear();
    QFont f(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    f.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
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

QStringList wrappedText(const QString &text, const QFont &font, double width)
{
    if (printMetrics(font).horizontalAdvance(text) <= width)
        return {text};
    QTextLayout layout(text, font, &metricsDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 0.0));
        const QString piece = text.mid(line.textStart(), line.textLength());
        qsizetype end = piece.size();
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

}  // namespace platform
