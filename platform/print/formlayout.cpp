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

QString mm(double v) { return QLocale(QLocale::Czech).toString(v, 'g', 6); }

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
    return QString();
}

// The widest figure a text field of that name holds: a variable symbol, a postcode, an account.
QString widestByName(const QString &source)
{
    const QString name = source.toUpper();
    if (name == QLatin1String("VS"))
        return QStringLiteral("9999999999");
    if (name == QLatin1String("PSC"))
        return QStringLiteral("123 45");
    if (name.contains(QLatin1String("UCET")))
        return QStringLiteral("000019-2000145399/0800");
    return QString();
}

// The widest real figure of the kind of this one: an account, a postcode, a symbol of digits.
QString widestLike(const QString &figure)
{
    static const QRegularExpression postcode(QStringLiteral("^\\d{3}\\s?\\d{2}$"));
    static const QRegularExpression digits(QStringLiteral("^\\d{1,10}$"));
    const QString f = figure.trimmed();
    if (f.contains(QLatin1Char('/')) && f.count(QRegularExpression(QStringLiteral("\\d"))) >= 6)
        return QStringLiteral("000019-2000145399/0800");
    if (postcode.match(f).hasMatch())
        return QStringLiteral("123 45");
    if (digits.match(f).hasMatch())
        return QStringLiteral("9999999999");
    return f;
}

// Why a field of a form cannot hold the widest value it takes, even in the smallest font.
std::optional<TemplateProblem> narrowField(const ReportTemplate &t, const ReportTemplate::Field &f, const QString &widest)
{
    const double x = f.x + t.offsetMm.x();
    const double room = std::min(f.width > 0 ? f.width : t.pageMm.width(), t.pageMm.width() - x);
    const double floor = std::min(f.size, FittedField::kFieldFloor);
    const bool mono = f.format == ReportTemplate::Format::Mono;
    if (widest.isEmpty() || printMetrics(printFont(floor, false, mono)).horizontalAdvance(widest) <= mmToDots(room))
        return std::nullopt;
    return TemplateProblem::at(f.line, QStringLiteral("pole je úzké: %1 se do %2 mm nevejde ani písmem %3 bodů a číslo ani "
                                                      "datum se nikdy nezkracuje. Pole rozšiřte.")
                                           .arg(widest, mm(room), mm(floor)));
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

QList<TemplateProblem> formFieldProblems(const ReportTemplate &t)
{
    QList<TemplateProblem> out;
    if (!t.positioned())
        return out;   // a field without its page is the reader's to refuse
    for (const ReportTemplate::Field &f : t.fields) {
        const double x = f.x + t.offsetMm.x(), y = f.y + t.offsetMm.y();
        const double height = printMetrics(printFont(f.size)).height() / mmToDots(1);
        if (!(x >= 0 && x < t.pageMm.width() && y >= 0 && y + height <= t.pageMm.height())) {
            out << TemplateProblem::at(f.line, QStringLiteral("pole leží mimo stránku %1 x %2 mm: s posunem (offset) začíná na x %3, "
                                                              "y %4 mm a jeho text písmem %5 bodů je vysoký %6 mm.")
                                                   .arg(mm(t.pageMm.width()), mm(t.pageMm.height()), mm(x), mm(y), mm(f.size),
                                                        mm(std::round(height * 10) / 10)));
            continue;
        }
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
        if (f.format != ReportTemplate::Format::Text || !widestByName(f.source).isEmpty())
            continue;
        QStringList values;
        if (f.source.startsWith(QLatin1Char('%'))) {
            values << withParameters(f.source, parameters);
        } else if (const int i = reportFieldIndex(data, f.source); i >= 0) {
            for (const QStringList &row : data.rows)
                values << row.value(i);
        }
        const QFontMetricsF fm = printMetrics(printFont(FittedField::kFieldFloor));
        QString widest;
        for (const QString &v : std::as_const(values)) {
            if (!isFigure(v.trimmed()))
                continue;
            const QString like = widestLike(v);
            if (widest.isEmpty() || fm.horizontalAdvance(like) > fm.horizontalAdvance(widest))
                widest = like;
        }
        if (const auto narrow = narrowField(t, f, widest))
            out << narrow->message;
    }
    return out;
}

}  // namespace platform
