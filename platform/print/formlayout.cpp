#include "platform/print/formlayout.h"

#include "platform/print/printfont.h"

namespace platform {

FittedField fitField(const QString &text, double size, bool mono, double width, bool number)
{
    const double floor = std::min(size, FittedField::kFieldFloor);
    for (double s = size; s > floor - 0.01; s -= 0.5) {
        if (printMetrics(printFont(std::max(s, floor), false, mono)).horizontalAdvance(text) <= width)
            return {text, std::max(s, floor)};
    }
    if (number)
        return {text, floor, false};
    const QString cut = wrappedText(text, printFont(floor, false, mono), width).value(0);
    return {printMetrics(printFont(floor, false, mono)).horizontalAdvance(cut) <= width ? cut : QString(), floor};
}

PrintLayout layoutForms(const ReportTemplate &t, const ReportData &data, const QStringList &parameters)
{
    PrintLayout out;
    out.fixedPaper = true;
    const QSizeF mm = t.pageMm;
    const bool wide = mm.width() > mm.height();
    out.page = QPageLayout(QPageSize(wide ? mm.transposed() : mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    const double paperRight = mmToDots(mm.width());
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
            const bool mono = f.format == ReportTemplate::Format::Mono;
            const double x = mmToDots(f.x + t.offsetMm.x());
            const double room = std::max(0.0, paperRight - x);
            const double box = f.width > 0 ? std::min(mmToDots(f.width), room) : room;
            const FittedField fitted = fitField(value, f.size, mono, box, isNumberFormat(f.format) || isFigure(value));
            if (!fitted.fits) {
                out.pages.clear();
                out.refusal = QStringLiteral("Pole %1 na řádku %2 šablony je na „%3“ úzké i písmem %4 bodů. Číslo ani datum "
                                             "se nikdy netiskne zkrácené: pole v šabloně rozšiřte (program spuštěný s /ES).")
                                  .arg(f.source)
                                  .arg(f.line)
                                  .arg(value)
                                  .arg(fitted.size);
                return out;
            }
            const QFont font = printFont(fitted.size, false, mono);
            const QFontMetricsF fm = printMetrics(font);
            const double width = f.width > 0 ? box : fm.horizontalAdvance(fitted.text);
            page.texts << PrintedPage::Text{QRectF(x, mmToDots(f.y + t.offsetMm.y()), width, fm.lineSpacing()), fitted.text,
                                            font, qtAlign(f.align) | Qt::AlignTop};
        }
        out.pages << page;
    }
    return out;
}

}  // namespace platform
