/*
 * Fits field values of a pre-printed form into their boxes and finds fields that cannot print.
 * layoutForms measures each field's box and the free height below it once per template. It then
 * lays out one page per data row, passing each value through fitField. The first value that will
 * not fit discards every page and returns a refusal that names the template line.
 * formFieldProblems checks a template alone against the widest value of each format or name.
 * reportNarrowFields checks text fields against the figures the actual values carry. Both measure
 * through narrowField at the floor font, and all widths come from printFont and printMetrics, as
 * printing uses them.
 */
#include "platform/print/formlayout.h"

#include "platform/print/printfont.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

// The Czech locale writes a decimal comma, and 'g' with six significant digits drops trailing
// zeros: 12.5 becomes "12,5".
QString mmText(double v) { return QLocale(QLocale::Czech).toString(v, 'g', 6); }

// Layout units in millimetres to a tenth.
QString dotsText(double dots) { return mmText(std::round(dots / mmToDots(1) * 10) / 10); }

// The widest value of a format a field must hold: its amount, count or date is never cut.
QString widestValue(ReportTemplate::Format format)
{
    switch (format) {
    case ReportTemplate::Format::Money:
        return QStringLiteral("99\u00a0999,99");
    case ReportTemplate::Format::Integer:
        return QStringLiteral("9999");
    case ReportTemplate::Format::Date:
        return QStringLiteral("30.12.2026");
    case ReportTemplate::Format::DateTime:
        return QStringLiteral("30.12.2026 23:59:59");
    case ReportTemplate::Format::Text:
    case ReportTemplate::Format::Mono:
        break;
    }
    // Text and Mono formats have no widest value by format. The empty result means no check.
    return QString();
}

// The widest figure a text field of that name holds: a variable symbol, a postcode, an account.
QString widestByName(const QString &source)
{
    // The name is compared upper-cased, so "vs" matches too. "UCET" matches anywhere in the name.
    const QString name = source.toUpper();
    if (name == QLatin1String("VS"))
        return QStringLiteral("9999999999");
    if (name == QLatin1String("PSC"))
        return QStringLiteral("123 45");
    if (name.contains(QLatin1String("UCET")))
        return QStringLiteral("000019-2000145399/0800");
    return QString();
}

// Why a field of a form cannot hold the widest value it takes, even in the smallest font.
std::optional<TemplateProblem> narrowField(const ReportTemplate &t, const ReportTemplate::Field &f, const QString &widest)
{
    const double x = f.x + t.offsetMm.x();
    // The box's own width is capped by the distance to the paper's right edge. A field without a
    // width gets that whole distance. For a 210 mm page, x 180 and width 50, room is 30 mm.
    const double room = std::min(f.width > 0 ? f.width : t.pageMm.width(), t.pageMm.width() - x);
    // A field set smaller than kFieldFloor is measured at its own size.
    const double floor = std::min(f.size, FittedField::kFieldFloor);
    const bool mono = f.format == ReportTemplate::Format::Mono;
    // An empty widest value means nothing to check.
    if (widest.isEmpty() || printMetrics(printFont(floor, false, mono)).horizontalAdvance(widest) <= mmToDots(room))
        return std::nullopt;
    return TemplateProblem::at(f.line, QStringLiteral("pole je úzké: %1 se do %2 mm nevejde ani písmem %3 bodů a číslo ani "
                                                      "datum se nikdy nezkracuje. Pole rozšiřte.")
                                           .arg(widest, mmText(room), mmText(floor)));
}

// The sizes a field tries: down by half points from its own, the floor itself last.
QList<double> fieldSizes(double size)
{
    const double floor = std::min(size, FittedField::kFieldFloor);
    QList<double> out;
    // For size 8 the list is 8, 7.5, 7, 6.5 and then 6. For size 7.2 it is 7.2, 6.7, 6.2 and then
    // 6. The 0.01 keeps a step that lands on the floor from being listed twice. For size 5 the
    // list is just 5.
    for (double s = size; s > floor + 0.01; s -= 0.5)
        out << s;
    return out << floor;
}

}  // namespace

FittedField fitField(const QString &text, double size, bool mono, double width, bool number, double room)
{
    // The list is never empty: the floor is always last.
    const QList<double> sizes = fieldSizes(size);
    const double floor = sizes.last();
    for (const double s : sizes) {
        // The largest size that takes the whole text on one line wins.
        if (printMetrics(printFont(s, false, mono)).horizontalAdvance(text) <= width)
            return {text, {}, s, true, {}};
    }
    const QFont font = printFont(floor, false, mono);
    const QFontMetricsF fm = printMetrics(font);
    // A number, or a figure among the words, wider than the box: no size nor line holds it.
    QString wide = number ? text : QString();
    if (!number) {
        for (const QString &figure : figurePieces(text)) {
            if (fm.horizontalAdvance(figure) > width && fm.horizontalAdvance(figure) > fm.horizontalAdvance(wide))
                wide = figure;
        }
    }
    if (!wide.isEmpty())
        return {text, {}, floor, false, wide};
    // At the floor, only the first wrapped line is tried. If even that line overflows (broken
    // inside a word that fits nowhere), it becomes empty. The shortened text is used only when
    // every figure survives in it.
    const QString cut = wrappedText(text, font, width).value(0);
    const QString first = fm.horizontalAdvance(cut) <= width ? cut : QString();
    if (figuresKept(text, {first}))
        return {first, {}, floor, true, {}};
    // A figure would be dropped: the text wrapped into the lines the room below holds.
    for (const double s : sizes) {
        const QFont f = printFont(s, false, mono);
        // This is how many lines the free height holds at this size. Below two, wrapping cannot
        // help, so the next smaller size is tried.
        const int lines = int(room / printMetrics(f).lineSpacing());
        if (lines < 2)
            continue;
        QStringList wrapped = wrappedText(text, f, width);
        // The lines beyond the room are dropped, and the result is accepted only if every figure
        // is still whole in what remains.
        if (wrapped.size() > lines)
            wrapped = wrapped.mid(0, lines);
        if (figuresKept(text, wrapped))
            return {wrapped.first(), wrapped.mid(1), s, true, {}};
    }
    // fits is false with an empty tooWide: the room below is too short.
    return {text, {}, floor, false, {}};
}

PrintLayout layoutForms(const ReportTemplate &t, const ReportData &data, const QStringList &parameters)
{
    PrintLayout out;
    out.fixedPaper = true;
    const QSizeF mm = t.pageMm;
    // A page wider than tall is given as its transposed, upright size with Landscape orientation:
    // 210×99 mm becomes 99×210 Landscape.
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
        // A field starting beyond the paper's right edge gets width 0.
        boxes << Box{x, mmToDots(f.y + t.offsetMm.y()), f.width > 0 ? std::min(mmToDots(f.width), room) : room};
    }
    QList<double> free;
    for (const Box &b : std::as_const(boxes)) {
        double foot = mmToDots(mm.height());
        for (const Box &o : std::as_const(boxes)) {
            // Only a field lower down that overlaps horizontally limits the free height. Fields at
            // the same y do not count. This runs once per template, not per row.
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
            // A source starting with % is filled from the parameters. Any other source is the
            // row's column of that name, and an unknown column gives an empty value.
            if (f.source.startsWith(QLatin1Char('%'))) {
                value = withParameters(f.source, parameters);
            } else {
                const int i = reportFieldIndex(data, f.source);
                value = i < 0 ? QString() : values.value(i);
            }
            value = formattedValue(value.trimmed(), f.format);
            const bool mono = f.format == ReportTemplate::Format::Mono;
            const Box &box = boxes[k];
            // A value of a numeric format, or one that is a figure as a whole, is never cut.
            const bool number = isNumberFormat(f.format) || isFigure(value);
            const FittedField fitted = fitField(value, f.size, mono, box.width, number, free[k]);
            if (!fitted.fits) {
                // Pages already laid out are dropped, so the print is refused whole and never
                // printed in part.
                out.pages.clear();
                // One pass: a parameter's field ("%4") or value stays as it is.
                const QString narrow = QStringLiteral("Pole %1 na řádku %2 šablony je na „%3“ úzké i písmem %4 bodů")
                                           .arg(f.source, QString::number(f.line), value, mmText(fitted.size));
                if (number)
                    out.refusal = narrow + QStringLiteral(": je širší než pole (%1 mm). Číslo ani datum se nikdy netiskne "
                                                          "zkrácené: pole v šabloně rozšiřte (program spuštěný s /ES).")
                                               .arg(dotsText(box.width));
                else if (!fitted.tooWide.isEmpty())
                    out.refusal = narrow + QStringLiteral(": „%1“ je širší než pole (%2 mm). Číslo v textu (číslo domu, PSČ, "
                                                          "účet) se nikdy nezkracuje ani nedělí: pole v šabloně rozšiřte "
                                                          "(program spuštěný s /ES).")
                                               .arg(fitted.tooWide, dotsText(box.width));
                else
                    out.refusal = narrow + QStringLiteral(" a pod ním není místo na další řádek. Číslo v textu (číslo domu, "
                                                          "PSČ) se nikdy nevynechává: pole v šabloně rozšiřte nebo pod ním "
                                                          "uvolněte místo (program spuštěný s /ES).");
                out.refusalLine = f.line;
                return out;
            }
            const QFont font = printFont(fitted.size, false, mono);
            const QFontMetricsF fm = printMetrics(font);
            const QStringList lines = QStringList{fitted.text} + fitted.below;
            for (int l = 0; l < lines.size(); ++l) {
                // A field without a width gets its line's own advance as the rectangle width. A
                // field with a width is aligned within its box.
                const double width = f.width > 0 ? box.width : fm.horizontalAdvance(lines[l]);
                // Each wrapped line sits one line spacing below the one before.
                page.texts << PrintedPage::Text{QRectF(box.x, box.y + l * fm.lineSpacing(), width, fm.lineSpacing()), lines[l],
                                                font, qtAlign(f.align) | Qt::AlignTop};
            }
        }
        out.pages << page;
    }
    return out;
}

QList<TemplateProblem> formFieldProblems(const ReportTemplate &t)
{
    QList<TemplateProblem> out;
    if (!t.positioned())
        return out;   // a field without its page is the reader's to refuse
    for (const ReportTemplate::Field &f : t.fields) {
        const double x = f.x + t.offsetMm.x(), y = f.y + t.offsetMm.y();
        // The font height in dots, divided by the dots in one millimetre, gives the text height in
        // millimetres.
        const double height = printMetrics(printFont(f.size)).height() / mmToDots(1);
        // The top-left corner must lie on the page, and one line of text must end above the
        // paper's foot.
        if (!(x >= 0 && x < t.pageMm.width() && y >= 0 && y + height <= t.pageMm.height())) {
            out << TemplateProblem::at(f.line, QStringLiteral("pole leží mimo stránku %1 x %2 mm: s posunem (offset) začíná na x %3, "
                                                              "y %4 mm a jeho text písmem %5 bodů je vysoký %6 mm.")
                                                   .arg(mmText(t.pageMm.width()), mmText(t.pageMm.height()), mmText(x), mmText(y), mmText(f.size),
                                                        mmText(std::round(height * 10) / 10)));
            // A field already off the page skips the width check.
            continue;
        }
        // Text fields are judged by their name, and every other field by its format.
        const QString widest = f.format == ReportTemplate::Format::Text ? widestByName(f.source) : widestValue(f.format);
        if (const auto narrow = narrowField(t, f, widest))
            out << *narrow;
    }
    return out;
}

QStringList reportNarrowFields(const ReportTemplate &t, const ReportData &data, const QStringList &parameters)
{
    QStringList out;
    if (!t.positioned())
        return out;
    for (const ReportTemplate::Field &f : t.fields) {
        // Numeric formats and text fields already judged by their name were checked by
        // formFieldProblems and are skipped here.
        if (f.format != ReportTemplate::Format::Text || !widestByName(f.source).isEmpty())
            continue;
        QStringList values;
        if (f.source.startsWith(QLatin1Char('%'))) {
            values << withParameters(f.source, parameters);
        } else if (const int i = reportFieldIndex(data, f.source); i >= 0) {
            for (const QStringList &row : data.rows)
                values << row.value(i);
        }
        // The figures this print puts in it, each as it is: a number whole, a figure in a text.
        const QFontMetricsF fm = printMetrics(printFont(FittedField::kFieldFloor));
        QString widest;
        for (const QString &v : std::as_const(values)) {
            const QString value = v.trimmed();
            // A value that is one figure is taken whole. Otherwise each figure among its words
            // counts.
            for (const QString &figure : isFigure(value) ? QStringList{value} : figurePieces(value)) {
                if (fm.horizontalAdvance(figure) > fm.horizontalAdvance(widest))
                    widest = figure;
            }
        }
        // When no value carries a figure, widest stays empty and nothing is reported.
        if (const auto narrow = narrowField(t, f, widest))
            out << narrow->message;
    }
    return out;
}

}  // namespace platform
