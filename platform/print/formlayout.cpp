#include "platform/print/formlayout.h"

#include "platform/print/printfont.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace platform {

namespace {

// Every figure among the words of text stands whole in the lines.
bool figuresKept(const QString &text, const QStringList &lines)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QSet<QString> kept;
    for (const QString &line : lines) {
        for (const QString &word : line.split(blanks, Qt::SkipEmptyParts))
            kept.insert(word);
    }
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    return std::none_of(words.begin(), words.end(), [&](const QString &w) { return isFigure(w) && !kept.contains(w); });
}

}  // namespace

FittedField fitField(const QString &text, double size, bool mono, double width, bool number, double room)
{
    const double floor = std::min(size, FittedField::kFieldFloor);
    for (double s = size; s > floor - 0.01; s -= 0.5) {
        if (printMetrics(printFont(std::max(s, floor), false, mono)).horizontalAdvance(text) <= width)
            return {text, {}, std::max(s, floor)};
    }
    if (number)
        return {text, {}, floor, false};
    const QFont font = printFont(floor, false, mono);
    const QString cut = wrappedText(text, font, width).value(0);
    const QString first = printMetrics(font).horizontalAdvance(cut) <= width ? cut : QString();
    if (figuresKept(text, {first}))
        return {first, {}, floor};
    // A figure would be dropped: the text wrapped into the lines the room below holds.
    for (double s = size; s > floor - 0.01; s -= 0.5) {
        const QFont f = printFont(std::max(s, floor), false, mono);
        const int lines = int(room / printMetrics(f).lineSpacing());
        if (lines < 2)
            continue;
        QStringList wrapped = wrappedText(text, f, width);
        if (wrapped.size() > lines)
            wrapped = wrapped.mid(0, lines);
        if (figuresKept(text, wrapped))
            return {wrapped.first(), wrapped.mid(1), std::max(s, floor)};
    }
    return {text, {}, floor, false};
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
    // Each field's box on the page and the free height below its top: down to the next field
    // under it or the paper's foot.
    struct Box {
        double x, y, width;
    };
    QList<Box> boxes;
    for (const auto &f : t.fields) {
        const double x = mmToDots(f.x + t.offsetMm.x());
        const double room = std::max(0.0, paperRight - x);
        boxes << Box{x, mmToDots(f.y + t.offsetMm.y()), f.width > 0 ? std::min(mmToDots(f.width), room) : room};
    }
    QList<double> free;
    for (const Box &b : std::as_const(boxes)) {
        double foot = mmToDots(mm.height());
        for (const Box &o : std::as_const(boxes)) {
            if (o.y > b.y && o.x < b.x + b.width && b.x < o.x + o.width)
                foot = std::min(foot, o.y);
        }
        free << foot - b.y;
    }
    for (const QStringList &values : data.rows) {
        PrintedPage page;
        for (int k = 0; k < t.fields.size(); ++k) {
            const auto &f = t.fields[k];
            QString value;
            if (f.source.startsWith(QLatin1Char('%'))) {
                value = withParameters(f.source, parameters);
            } else {
                const int i = reportFieldIndex(data, f.source);
                value = i < 0 ? QString() : values.value(i);
            }
            value = formattedValue(value.trimmed(), f.format);
            const bool mono = f.format == ReportTemplate::Format::Mono;
            const Box &box = boxes[k];
            const bool number = isNumberFormat(f.format) || isFigure(value);
            const FittedField fitted = fitField(value, f.size, mono, box.width, number, free[k]);
            if (!fitted.fits) {
                out.pages.clear();
                out.refusal = number ? QStringLiteral("Pole %1 na řádku %2 šablony je na „%3“ úzké i písmem %4 bodů. Číslo ani "
                                                      "datum se nikdy netiskne zkrácené: pole v šabloně rozšiřte (program "
                                                      "spuštěný s /ES).")
                                     : QStringLiteral("Pole %1 na řádku %2 šablony je na „%3“ úzké i písmem %4 bodů a pod ním "
                                                      "není místo na další řádek. Číslo v textu (číslo domu, PSČ) se nikdy "
                                                      "nevynechává: pole v šabloně rozšiřte nebo pod ním uvolněte místo "
                                                      "(program spuštěný s /ES).");
                out.refusal = out.refusal.arg(f.source).arg(f.line).arg(value).arg(fitted.size);
                out.refusalLine = f.line;
                return out;
            }
            const QFont font = printFont(fitted.size, false, mono);
            const QFontMetricsF fm = printMetrics(font);
            const QStringList lines = QStringList{fitted.text} + fitted.below;
            for (int l = 0; l < lines.size(); ++l) {
                const double width = f.width > 0 ? box.width : fm.horizontalAdvance(lines[l]);
                page.texts << PrintedPage::Text{QRectF(box.x, box.y + l * fm.lineSpacing(), width, fm.lineSpacing()), lines[l],
                                                font, qtAlign(f.align) | Qt::AlignTop};
            }
        }
        out.pages << page;
    }
    return out;
}

}  // namespace platform
