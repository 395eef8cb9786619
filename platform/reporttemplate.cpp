/*
 * Reads the "key: value" template text into a ReportTemplate and supplies the helpers the layouts
 * share: parameter and field substitution, formatting by column format, case-insensitive field
 * lookup and filtering of password fields. parse throws std::invalid_argument whose message begins
 * with a fixed prefix and the line number. problems parses that prefix back to collect every
 * error, turning each failing line into a comment and parsing again. chooseReportTemplate prefers
 * the program folder's file, falls back to the resource under ":/reports/", and explains itself
 * through problem or warning. Every file that opens for reading bumps a shared atomic counter
 * returned by reportTemplateReads.
 */
#include "platform/reporttemplate.h"

#include "platform/money.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cmath>

namespace platform {

namespace {

QStringList parts(const QString &value)
{
    // "a | b |" gives "a", "b" and an empty last part; callers read optional parts with value(i),
    // which gives an empty string past the end.
    QStringList p = value.split(QLatin1Char('|'));
    for (QString &s : p)
        s = s.trimmed();
    return p;
}

[[noreturn]] void bad(int line, const QString &text)
{
    // problems() matches this prefix and number with its own expression; the two must change
    // together.
    throw std::invalid_argument(QStringLiteral("Šablona sestavy, řádek %1: %2").arg(line).arg(text).toStdString());
}

}  // namespace

QString withParameters(const QString &text, const QStringList &parameters)
{
    // %n is 1-based: %1 is parameters[0]. %0 or a number past the list gives an empty string. \d+
    // is greedy, so %12 is the twelfth parameter, not %1 followed by "2".
    static const QRegularExpression mark(QStringLiteral("%(\\d+)"));
    QString out;
    qsizetype last = 0;
    for (auto it = mark.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The text between the previous mark and this one, copied as it is.
        out += text.mid(last, m.capturedStart() - last);
        out += parameters.value(m.captured(1).toInt() - 1);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

QString formattedValue(const QString &value, ReportTemplate::Format format)
{
    switch (format) {
    case ReportTemplate::Format::Money:
        // A value Money cannot parse is printed as written.
        if (const auto m = Money::parse(value))
            return m->toDisplay();
        return value;
    case ReportTemplate::Format::Integer:
        if (const auto m = Money::parse(value))
            return QString::number(m->hellers() / 100);
        return value;
    case ReportTemplate::Format::Date: {
        // Only the first ten characters are read as yyyy-MM-dd; anything that is not a valid date
        // is returned unchanged.
        const QDate d = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(QStringLiteral("d.M.yyyy")) : value;
    }
    case ReportTemplate::Format::DateTime: {
        // The time stays as written; only a date stored as yyyy-MM-dd is turned round.
        const QDate d = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
        // mid(10) keeps whatever follows the date, separator included.
        return d.isValid() ? d.toString(QStringLiteral("d.M.yyyy")) + value.mid(10) : value;
    }
    case ReportTemplate::Format::Text:
    case ReportTemplate::Format::Mono:
        break;
    }
    return value;
}

int reportFieldIndex(const ReportData &data, const QString &field)
{
    for (int i = 0; i < data.fieldNames.size(); ++i) {
        // With names that differ only in case, the first one wins.
        if (data.fieldNames[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString reportTitle(const ReportTemplate &t, const QStringList &parameters)
{
    // Only the first title counts; empty when there is none.
    return t.titles.isEmpty() ? QString() : withParameters(t.titles.first(), parameters).trimmed();
}

QString reportGroupHeading(const QString &pattern, const ReportData &data, const QStringList &row)
{
    // {NAME} takes word characters only; an unknown name is left as written, braces and all.
    static const QRegularExpression mark(QStringLiteral("\\{(\\w+)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = mark.globalMatch(pattern); it.hasNext();) {
        const auto m = it.next();
        const int i = reportFieldIndex(data, m.captured(1));
        out += pattern.mid(last, m.capturedStart() - last);
        // value(i) gives an empty string for a row shorter than the field list.
        out += i < 0 ? m.captured(0) : row.value(i);
        last = m.capturedEnd();
    }
    return out + pattern.mid(last);
}

namespace {

ReportTemplate::Align alignOf(const QString &text)
{
    const QString align = text.toLower();
    // Anything other than right or center, empty included, is Left.
    return align == QLatin1String("right")    ? ReportTemplate::Align::Right
           : align == QLatin1String("center") ? ReportTemplate::Align::Center
                                              : ReportTemplate::Align::Left;
}

ReportTemplate::Format formatOf(const QString &text, int line)
{
    const QString format = text.toLower();
    if (format == QLatin1String("money"))
        return ReportTemplate::Format::Money;
    if (format == QLatin1String("int"))
        return ReportTemplate::Format::Integer;
    if (format == QLatin1String("date"))
        return ReportTemplate::Format::Date;
    if (format == QLatin1String("datetime"))
        return ReportTemplate::Format::DateTime;
    if (format == QLatin1String("mono"))
        return ReportTemplate::Format::Mono;
    // Empty or "text" gives Text; any other word throws.
    if (!format.isEmpty() && format != QLatin1String("text"))
        bad(line, QStringLiteral("neznámý formát \"%1\".").arg(format));
    return ReportTemplate::Format::Text;
}

// A number in millimetres or points, with a decimal point or comma.
double numberOf(const QString &text, int line, const QString &what)
{
    bool ok = false;
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        bad(line, QStringLiteral("%1 musí být číslo, ne \"%2\".").arg(what, text));
    return v;
}

}  // namespace

ReportTemplate ReportTemplate::parse(const QString &text)
{
    ReportTemplate t;
    // The first sum line, so the missing-columns error after the loop can point at it.
    int sumLine = 0;
    // Any of the three line endings; error line numbers are n + 1, counted from 1.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // A colon in the first position means an empty key, refused like no colon at all.
        if (colon <= 0)
            bad(n + 1, QStringLiteral("chybí \"klíč: hodnota\"."));
        const QString key = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        // Split for every key, but title, orientation, total and footer use the whole value, '|'
        // included.
        const QStringList p = parts(value);
        if (key == QLatin1String("title")) {
            t.titles << value;
        } else if (key == QLatin1String("orientation")) {
            // Any value other than landscape means portrait, with no error.
            t.landscape = value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
        } else if (key == QLatin1String("group")) {
            t.groupField = p.value(0);
            t.fieldsRead.append({n + 1, t.groupField});
            // With no heading given, "{FIELD}" is used, so the heading shows the group's value.
            t.groupHeading = p.size() > 1 ? p[1] : QStringLiteral("{%1}").arg(p.value(0));
        } else if (key == QLatin1String("column")) {
            Column c;
            c.field = p.value(0);
            // The heading defaults to the field only when the part is absent; "X || 5" gives an
            // empty heading. The width keeps the struct default of 10 unless given.
            c.heading = p.value(1, c.field);
            bool ok = true;
            if (p.size() > 2)
                c.width = p[2].toInt(&ok);
            if (!ok || c.width <= 0 || c.field.isEmpty())
                bad(n + 1, QStringLiteral("sloupec potřebuje pole a kladnou šířku."));
            c.align = alignOf(p.value(3));
            c.format = formatOf(p.value(4), n + 1);
            t.columns << c;
            // A "-" column is blank on purpose and is not looked up in the data.
            if (c.field != QLatin1String("-"))   // left empty on purpose
                t.fieldsRead.append({n + 1, c.field});
        } else if (key == QLatin1String("sum")) {
            // Keeps the first sum line when there are several.
            sumLine = sumLine ? sumLine : n + 1;
            // Sum fields are separated by commas, not '|'.
            for (const QString &f : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                t.sums << f.trimmed();
                t.fieldsRead.append({n + 1, f.trimmed()});
            }
        } else if (key == QLatin1String("total")) {
            t.totalCaption = value;
        } else if (key == QLatin1String("footer")) {
            t.footers << value;
        } else if (key == QLatin1String("page")) {
            // Width and height separated by x, × or |, with any spaces around: "210 x 99" gives
            // 210 and 99.
            const QStringList wh = value.split(QRegularExpression(QStringLiteral("\\s*[x×|]\\s*")));
            if (wh.size() != 2)
                bad(n + 1, QStringLiteral("stránka potřebuje šířku a výšku v milimetrech (210 x 99)."));
            t.pageMm = QSizeF(numberOf(wh[0], n + 1, QStringLiteral("šířka")), numberOf(wh[1], n + 1, QStringLiteral("výška")));
            if (t.pageMm.width() < 20 || t.pageMm.height() < 20)
                bad(n + 1, QStringLiteral("stránka musí měřit aspoň 20 x 20 mm."));
        } else if (key == QLatin1String("offset")) {
            if (p.size() != 2)
                bad(n + 1, QStringLiteral("posun potřebuje x a y v milimetrech."));
            t.offsetMm = QPointF(numberOf(p[0], n + 1, QStringLiteral("x")), numberOf(p[1], n + 1, QStringLiteral("y")));
        } else if (key == QLatin1String("field")) {
            if (p.size() < 3 || p[0].isEmpty())
                bad(n + 1, QStringLiteral("pole potřebuje jméno, x a y v milimetrech."));
            Field f;
            f.source = p[0];
            f.line = n + 1;
            f.x = numberOf(p[1], n + 1, QStringLiteral("x"));
            f.y = numberOf(p[2], n + 1, QStringLiteral("y"));
            // An empty size or width part keeps the Field default.
            if (p.size() > 3 && !p[3].isEmpty())
                f.size = numberOf(p[3], n + 1, QStringLiteral("velikost písma"));
            if (p.size() > 4 && !p[4].isEmpty())
                f.width = numberOf(p[4], n + 1, QStringLiteral("šířka"));
            // Font size 4 to 72 points inclusive; a width of 0 is allowed.
            if (f.size < 4 || f.size > 72 || f.width < 0)
                bad(n + 1, QStringLiteral("písmo musí mít 4 až 72 bodů a šířka nesmí být záporná."));
            f.align = alignOf(p.value(5));
            f.format = formatOf(p.value(6), n + 1);
            t.fields << f;
            // A source starting with % is a parameter and is not checked against the data.
            if (!f.source.startsWith(QLatin1Char('%')))
                t.fieldsRead.append({n + 1, f.source});
        } else if (key == QLatin1String("form")) {
            // The caption defaults to the field name.
            t.form << FormLine{p.value(0), p.value(1, p.value(0))};
            t.fieldsRead.append({n + 1, p.value(0)});
        } else {
            bad(n + 1, QStringLiteral("neznámý klíč \"%1\".").arg(key));
        }
    }
    // Checked after the loop, so the order of lines in the template does not matter.
    if (sumLine && t.columns.isEmpty())
        bad(sumLine, QStringLiteral("součet sčítá sloupce: doplňte řádky \"column:\"."));
    // A field on no page, or off it, would print nothing.
    for (const Field &f : std::as_const(t.fields)) {
        // Also checked after the loop, so a page line may follow the field lines; the first
        // failing field throws.
        if (!t.positioned())
            bad(f.line, QStringLiteral("pole se umisťuje na stránku: doplňte řádek \"page: šířka x výška\" (210 x 99)."));
        // x and y must lie in [0, size); a field exactly on the right or bottom edge is refused.
        if (!(f.x >= 0 && f.x < t.pageMm.width() && f.y >= 0 && f.y < t.pageMm.height()))
            bad(f.line, QStringLiteral("pole leží mimo stránku %1 x %2 mm.").arg(t.pageMm.width()).arg(t.pageMm.height()));
    }
    return t;
}

QStringList ReportTemplate::problems(const QString &text)
{
    // Each refusal names its line: that line is read as a comment and the rest read again.
    static const QRegularExpression lineOf(QStringLiteral("^Šablona sestavy, řádek (\\d+):"));
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QStringList out;
    for (;;) {
        try {
            // Failing lines become "#" rather than being removed, so later line numbers stay as in
            // the original text.
            parse(lines.join(QLatin1Char('\n')));
            return out;
        } catch (const std::invalid_argument &e) {
            out << QString::fromUtf8(e.what());
            const int n = lineOf.match(out.last()).captured(1).toInt();
            // Stops when the message carries no usable line number, or when that line is already a
            // comment. Without that check an error pinned on a disabled line would repeat forever.
            if (n < 1 || n > lines.size() || lines[n - 1].startsWith(QLatin1Char('#')))
                return out;
            lines[n - 1] = QStringLiteral("#");
        }
    }
}

QStringList reportUnknownFields(const ReportTemplate &t, const ReportData &data)
{
    QStringList out;
    // In template order; a field read on several lines is reported once per line.
    for (const auto &[line, field] : t.fieldsRead) {
        // The password check comes first, so such a field is reported even when the data lacks it.
        if (isPasswordField(field))
            out << QStringLiteral("Řádek %1: pole „%2“ drží heslo, tisk ho nikdy neukáže.").arg(line).arg(field);
        else if (reportFieldIndex(data, field) < 0)
            out << QStringLiteral("Řádek %1: pole „%2“ tato sestava nemá, zůstane prázdné.").arg(line).arg(field);
    }
    return out;
}

namespace {

// Atomic, so reads from several threads all count.
std::atomic<int> templateReads{0};

std::optional<QString> readTemplateFile(const QString &path)
{
    QFile f(path);
    // An empty path is skipped without trying to open it, so a missing program-folder path falls
    // through to the resource.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Counts only files that opened.
    ++templateReads;
    return QString::fromUtf8(f.readAll());
}

}  // namespace

int reportTemplateReads() { return templateReads; }

std::optional<QString> reportTemplateText(const QString &name, const QString &programFolderPath)
{
    // Only the file-name part of name is used for the resource, lowercased; the program folder
    // path is tried first.
    for (const QString &path : {programFolderPath, QStringLiteral(":/reports/") + QFileInfo(name).fileName().toLower()}) {
        if (auto text = readTemplateFile(path))
            return text;
    }
    return std::nullopt;
}

ReportTemplateChoice chooseReportTemplate(const QString &name, const QString &programFolderPath)
{
    auto unreadable = [](const QString &path, const std::invalid_argument &e) {
        return QStringLiteral("Šablonu %1 nelze přečíst: %2").arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what()));
    };
    ReportTemplateChoice out;
    // The own file is read once; its text is reused for problems() below.
    const std::optional<QString> own = readTemplateFile(programFolderPath);
    if (own) {
        try {
            out.parsed = ReportTemplate::parse(*own);
            // A parsed own template wins, with no problem or warning.
            return out;
        } catch (const std::invalid_argument &e) {
            // Kept for now in case the shipped template is missing or fails too.
            out.problem = unreadable(programFolderPath, e);
        }
    }
    const QString shippedPath = QStringLiteral(":/reports/") + QFileInfo(name).fileName().toLower();
    const std::optional<QString> shipped = readTemplateFile(shippedPath);
    // No shipped template: parsed stays empty, and problem tells either why the own file failed or
    // that neither was found.
    if (!shipped) {
        if (!own)
            out.problem = QStringLiteral("Šablona %1 nebyla nalezena.").arg(QDir::toNativeSeparators(programFolderPath));
        return out;   // the reason heads the rows printed as they are
    }
    try {
        out.parsed = ReportTemplate::parse(*shipped);
    } catch (const std::invalid_argument &e) {
        // When the own file existed, its error is the one reported, not the shipped one's.
        if (!own)
            out.problem = unreadable(shippedPath, e);
        return out;
    }
    // The own file failed but the shipped one parsed: no problem, but a warning listing every
    // error the own file has.
    if (own) {
        out.problem.clear();
        out.warning = QStringLiteral("Šablonu školy %1 nelze přečíst:\n%2\n\nTiskne se šablona dodaná s programem. "
                                     "Šablonu školy opravte v návrhu sestavy (program spuštěný s /ES).")
                          .arg(QDir::toNativeSeparators(programFolderPath), ReportTemplate::problems(*own).join(QLatin1Char('\n')));
    }
    return out;
}

bool isPasswordField(const QString &field)
{
    // A case-insensitive substring match, so any field name containing one of these counts.
    static const QRegularExpression password(QStringLiteral("hesl|passw|pwd"), QRegularExpression::CaseInsensitiveOption);
    return field.contains(password);
}

ReportData withoutPasswords(const ReportData &data)
{
    QList<int> kept;
    for (int k = 0; k < data.fieldNames.size(); ++k) {
        if (!isPasswordField(data.fieldNames[k]))
            kept << k;
    }
    // Nothing removed: the input is returned as it is.
    if (kept.size() == data.fieldNames.size())
        return data;
    ReportData out;
    for (int k : std::as_const(kept))
        out.fieldNames << data.fieldNames[k];
    out.rows.reserve(data.rows.size());
    for (const QStringList &row : data.rows) {
        QStringList r;
        for (int k : std::as_const(kept))
            r << row.value(k);
        out.rows << r;
    }
    return out;
}

}  // namespace platform
