/*
 * Reads a report template's "key: value" lines into a ReportTemplate and supplies what printing it
 * needs: parameter and field substitution, value formatting, telling figures from words, finding
 * the template's file and dropping password fields from the data. Reading goes line by line; a bad
 * line throws BadLine, check catches it and records a problem, and reading goes on with the next
 * line. Once every line is read, sums are checked against the columns and fields against the page,
 * so the order of the lines does not matter for those checks. Problems end up in line order.
 */
#include "platform/print/reporttemplate.h"

#include "platform/base/money.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

namespace {

QStringList parts(const QString &value)
{
    // An empty value still gives one empty part.
    QStringList p = value.split(QLatin1Char('|'));
    for (QString &s : p)
        s = s.trimmed();
    return p;
}

// A line that cannot be read, and why.
struct BadLine : std::invalid_argument {
    // Carries the line so check can file the problem under it.
    BadLine(int line, const QString &message) : std::invalid_argument(message.toStdString()), line(line) {}
    int line;
};

[[noreturn]] void bad(int line, const QString &text)
{
    // The message already carries the line prefix from TemplateProblem::at.
    throw BadLine(line, TemplateProblem::at(line, text).message);
}

}  // namespace

QString withParameters(const QString &text, const QStringList &parameters)
{
    // %n takes the n-th parameter, counting from 1; "%12" reads as the twelfth. With two
    // parameters, "%3" and "%0" become empty, since value returns an empty string out of range.
    static const QRegularExpression mark(QStringLiteral("%(\\d+)"));
    QString out;
    qsizetype last = 0;
    for (auto it = mark.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += parameters.value(m.captured(1).toInt() - 1);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

bool isNumberFormat(ReportTemplate::Format format)
{
    using Format = ReportTemplate::Format;
    // The formats that print a number or a date.
    return format == Format::Money || format == Format::Integer || format == Format::Date || format == Format::DateTime;
}

namespace {

// A word of a text: a run without blanks (a no-break space belongs to the word).
struct Word {
    qsizetype start, end;
    bool digit = false, letter = false;
};

// No-break and narrow no-break spaces count as part of the word, so a figure grouped with them
// stays one word.
bool blank(QChar c) { return c.isSpace() && c != QChar(0xa0) && c != QChar(0x202f); }

QList<Word> wordsOf(const QString &text)
{
    QList<Word> out;
    for (qsizetype i = 0; i < text.size();) {
        if (blank(text[i])) {
            ++i;
            continue;
        }
        Word w{i, i};
        for (; w.end < text.size() && !blank(text[w.end]); ++w.end) {
            w.digit = w.digit || text[w.end].isDigit();
            w.letter = w.letter || text[w.end].isLetter();
        }
        i = w.end;
        out << w;
    }
    return out;
}

bool signs(const QString &text, const Word &w)
{
    for (qsizetype i = w.start; i < w.end; ++i) {
        // A word made only of these signs, such as "–" or "/", can stand between figures.
        if (!QStringView(u".,:/%+-–").contains(text[i]))
            return false;
    }
    return true;
}

}  // namespace

// One word is a figure when it holds any digit, letters or not. Of several words, at least one
// needs a digit, none may hold a letter, and each must hold a digit or be only signs: "12 – 15" is
// a figure, "1 500 Kč" is not.
bool isFigure(const QString &value)
{
    const QList<Word> words = wordsOf(value);
    if (words.size() == 1)
        return words[0].digit;
    return std::any_of(words.begin(), words.end(), [](const Word &w) { return w.digit; })
           && std::all_of(words.begin(), words.end(), [&](const Word &w) { return !w.letter && (w.digit || signs(value, w)); });
}

QStringList figurePieces(const QString &text)
{
    QStringList out;
    const QList<Word> words = wordsOf(text);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (!words[i].digit)
            continue;
        qsizetype last = i;
        // Digit words without letters run together: in "paid 1 500 on 3.4." the words "1" and
        // "500" give one piece "1 500", and "3.4." gives another. A digit word with a letter stays
        // a piece of its own.
        while (!words[last].letter && last + 1 < words.size() && words[last + 1].digit && !words[last + 1].letter)
            ++last;
        out << text.mid(words[i].start, words[last].end - words[i].start);
        i = last;
    }
    return out;
}

// True when every figure piece of text is also a whole piece of some line; "1" ending one line and
// "500" starting the next do not keep "1 500". A text without figures is always kept.
bool figuresKept(const QString &text, const QStringList &lines)
{
    QSet<QString> kept;
    for (const QString &line : lines) {
        for (const QString &piece : figurePieces(line))
            kept.insert(piece);
    }
    const QStringList pieces = figurePieces(text);
    return std::all_of(pieces.begin(), pieces.end(), [&](const QString &p) { return kept.contains(p); });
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
        // Only the first ten characters are read as yyyy-MM-dd; day and month then print without
        // leading zeros.
        const QDate d = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(QStringLiteral("d.M.yyyy")) : value;
    }
    case ReportTemplate::Format::DateTime: {
        // The time stays as written; only a date stored as yyyy-MM-dd is turned round.
        const QDate d = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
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
        // The first name matching without regard to case; -1 when none does.
        if (data.fieldNames[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString reportTitle(const ReportTemplate &t, const QStringList &parameters)
{
    // Only the first title, with its parameters filled in.
    return t.titles.isEmpty() ? QString() : withParameters(t.titles.first(), parameters).trimmed();
}

QString reportGroupHeading(const QString &pattern, const ReportData &data, const QStringList &row)
{
    static const QRegularExpression mark(QStringLiteral("\\{(\\w+)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = mark.globalMatch(pattern); it.hasNext();) {
        const auto m = it.next();
        const int i = reportFieldIndex(data, m.captured(1));
        out += pattern.mid(last, m.capturedStart() - last);
        // A field the data lacks stays as written, braces included; a row shorter than the field
        // list gives an empty value.
        out += i < 0 ? m.captured(0) : row.value(i);
        last = m.capturedEnd();
    }
    return out + pattern.mid(last);
}

namespace {

ReportTemplate::Align alignOf(const QString &text, int line)
{
    // Any case; an empty part means left.
    const QString align = text.toLower();
    if (align == QLatin1String("right"))
        return ReportTemplate::Align::Right;
    if (align == QLatin1String("center"))
        return ReportTemplate::Align::Center;
    if (!align.isEmpty() && align != QLatin1String("left"))
        bad(line, QStringLiteral("neznámé zarovnání \"%1\": napište left, right nebo center.").arg(text));
    return ReportTemplate::Align::Left;
}

ReportTemplate::Format formatOf(const QString &text, int line)
{
    // The message quotes the lowered text.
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
    if (!format.isEmpty() && format != QLatin1String("text"))
        bad(line, QStringLiteral("neznámý formát \"%1\".").arg(format));
    return ReportTemplate::Format::Text;
}

// A number in millimetres or points, with a decimal point or comma.
double numberOf(const QString &text, int line, const QString &what)
{
    bool ok = false;
    // A comma is taken for a decimal point; infinity and NaN are refused as well.
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        bad(line, QStringLiteral("%1 musí být číslo, ne \"%2\".").arg(what, text));
    return v;
}

// A value of "key: a | b | c" with no more parts than the key takes.
QStringList partsOf(const QString &key, const QString &value, int line, int most)
{
    const QStringList p = parts(value);
    // The word for "parts" takes one form below five and another from five on.
    if (p.size() > most)
        bad(line, QStringLiteral("%1 má nejvýš %2 %3 \"|\", tento řádek jich má %4.")
                      .arg(key)
                      .arg(most)
                      .arg(most < 5 ? QStringLiteral("části oddělené") : QStringLiteral("částí oddělených"))
                      .arg(p.size()));
    return p;
}

// Bounds on the page's width and height in millimetres.
constexpr double kPageMinMm = 20;
constexpr double kPageMaxMm = 1000;
// The offset may shift each axis by at most this much either way.
constexpr double kOffsetMaxMm = 50;

// The template read line by line; each line that cannot be read is noted and the rest read on.
struct Reading {
    ReportTemplate t;
    QList<TemplateProblem> problems;   // by line

    explicit Reading(const QString &text);

private:
    void readLine(int n, const QString &line);
    void line(int n, const QString &key, const QString &value);
    void checkSums();
    void checkFields();
    void check(const auto &what)
    {
        // Only BadLine is turned into a problem; any other exception leaves the reading.
        try {
            what();
        } catch (const BadLine &e) {
            problems.append({e.line, QString::fromUtf8(e.what())});
        }
    }

    QList<std::pair<int, QString>> m_sums;   // each summed field with its line
    QList<std::pair<int, QString>> m_badColumns;   // the field of each column line that does not read
};

Reading::Reading(const QString &text)
{
    // Any line ending splits; n counts blank and # lines too, so line numbers match the text as
    // written.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            check([&] { readLine(n + 1, line); });
    }
    // After every line, because a sum line may come before its column.
    checkSums();
    checkFields();
    // The checks append problems of earlier lines after later ones; the stable sort puts them back
    // in order.
    sortByLine(problems);
}

// Line n, "key: value"; the sums are checked once every column is read.
void Reading::readLine(int n, const QString &line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // A missing colon or an empty key (colon first) is refused.
    if (colon <= 0)
        bad(n, QStringLiteral("chybí \"klíč: hodnota\"."));
    const QString key = line.left(colon).trimmed().toLower();
    const QString value = line.mid(colon + 1).trimmed();
    // A sum line never fails here: each comma-separated name, empties skipped, is noted and judged
    // later by checkSums.
    if (key == QLatin1String("sum")) {
        for (const QString &f : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            t.sums << f.trimmed();
            t.fieldsRead.append({n, f.trimmed()});
            m_sums.append({n, f.trimmed()});
        }
        return;
    }
    try {
        this->line(n, key, value);
    } catch (const BadLine &) {
        // A column line that fails keeps its field, so a sum of that field names this line instead
        // of reporting no column.
        if (key == QLatin1String("column"))
            m_badColumns.append({n, parts(value).value(0)});
        throw;
    }
}

// A sum needs its column (a line of sums without any column is named once).
void Reading::checkSums()
{
    QSet<int> sumLines;
    // Several fields on one line come through as several entries with the same n.
    for (const auto &[n, field] : std::as_const(m_sums)) {
        check([&] {
            const auto sameName = [&](const QString &f) { return f.compare(field, Qt::CaseInsensitive) == 0; };
            const auto same = [&](const ReportTemplate::Column &c) { return sameName(c.field); };
            const auto unread = std::find_if(m_badColumns.begin(), m_badColumns.end(), [&](const auto &c) { return sameName(c.second); });
            // Names the first unreadable column line with the sum's field.
            if (unread != m_badColumns.end())
                bad(n, QStringLiteral("součet sčítá sloupec \"%1\", jehož řádek %2 \"column:\" nejde přečíst: opravte nejdřív ten.")
                           .arg(field)
                           .arg(unread->first));
            if (t.columns.isEmpty() && m_badColumns.isEmpty()) {
                // With no columns at all, each sum line is named once: sumLines holds lines
                // already passed, so a second field on the same line returns quietly.
                if (!sumLines.contains(n))
                    bad(n, QStringLiteral("součet sčítá sloupce: doplňte řádky \"column:\"."));
                return;
            }
            if (std::none_of(t.columns.begin(), t.columns.end(), same))
                bad(n, QStringLiteral("součet sčítá sloupec: pole \"%1\" nemá řádek \"column:\".").arg(field));
        });
        sumLines << n;
    }
}

// A field needs its page (whether it stays on it the layout measures).
void Reading::checkFields()
{
    // A positioned template's fields are in place; otherwise every field line is a problem.
    if (t.positioned())
        return;
    for (const ReportTemplate::Field &f : std::as_const(t.fields))
        check([&] { bad(f.line, QStringLiteral("pole se umisťuje na stránku: doplňte řádek \"page: šířka x výška\" (210 x 99).")); });
}

void Reading::line(int n, const QString &key, const QString &value)
{
    // Keys are compared lowered; an unknown key is refused at the end.
    if (key == QLatin1String("title")) {
        t.titles << value;
        t.titleLines << n;
    } else if (key == QLatin1String("orientation")) {
        const QString o = value.toLower();
        if (o != QLatin1String("landscape") && o != QLatin1String("portrait"))
            bad(n, QStringLiteral("neznámá orientace \"%1\": napište portrait (na výšku) nebo landscape (na šířku).").arg(value));
        // A later orientation line overrides an earlier one, as a later group line or total line
        // does; titles and footers add up.
        t.landscape = o == QLatin1String("landscape");
    } else if (key == QLatin1String("group")) {
        const QStringList p = partsOf(key, value, n, 2);
        t.groupField = p.value(0);
        t.fieldsRead.append({n, t.groupField});
        // Without a heading, "{field}" shows the group field's value through reportGroupHeading.
        t.groupHeading = p.size() > 1 ? p[1] : QStringLiteral("{%1}").arg(p.value(0));
    } else if (key == QLatin1String("column")) {
        const QStringList p = partsOf(key, value, n, 5);
        ReportTemplate::Column c;
        c.field = p.value(0);
        c.heading = p.value(1, c.field);
        c.line = n;
        bool ok = true;
        // Without a width part the Column's default width stays, and it too must be positive.
        if (p.size() > 2)
            c.width = p[2].toInt(&ok);
        if (!ok || c.width <= 0 || c.field.isEmpty())
            bad(n, QStringLiteral("sloupec potřebuje pole a kladnou šířku."));
        c.align = alignOf(p.value(3), n);
        c.format = formatOf(p.value(4), n);
        t.columns << c;
        // A "-" column names no data field and is not listed among the fields read.
        if (c.field != QLatin1String("-"))   // left empty on purpose
            t.fieldsRead.append({n, c.field});
    } else if (key == QLatin1String("total")) {
        t.totalCaption = value;
    } else if (key == QLatin1String("footer")) {
        t.footers << value;
    } else if (key == QLatin1String("page")) {
        // Width and height separated by x, × or |, blanks allowed: "210 x 99" gives 210 and 99; a
        // third part is refused.
        const QStringList wh = value.split(QRegularExpression(QStringLiteral("\\s*[x×|]\\s*")));
        if (wh.size() != 2)
            bad(n, QStringLiteral("stránka potřebuje šířku a výšku v milimetrech (210 x 99)."));
        const QSizeF page(numberOf(wh[0], n, QStringLiteral("šířka")), numberOf(wh[1], n, QStringLiteral("výška")));
        // Each side between 20 and 1000 mm.
        if (page.width() < kPageMinMm || page.height() < kPageMinMm)
            bad(n, QStringLiteral("stránka musí měřit aspoň 20 x 20 mm."));
        if (page.width() > kPageMaxMm || page.height() > kPageMaxMm)
            bad(n, QStringLiteral("stránka smí měřit nejvýš %1 x %1 mm.").arg(kPageMaxMm));
        t.pageMm = page;
    } else if (key == QLatin1String("offset")) {
        const QStringList p = parts(value);
        if (p.size() != 2)
            bad(n, QStringLiteral("posun potřebuje x a y v milimetrech."));
        const QPointF offset(numberOf(p[0], n, QStringLiteral("x")), numberOf(p[1], n, QStringLiteral("y")));
        if (std::abs(offset.x()) > kOffsetMaxMm || std::abs(offset.y()) > kOffsetMaxMm)
            bad(n, QStringLiteral("posun smí být nejvýš %1 mm na každou stranu.").arg(kOffsetMaxMm));
        t.offsetMm = offset;
    } else if (key == QLatin1String("field")) {
        const QStringList p = partsOf(key, value, n, 7);
        if (p.size() < 3 || p[0].isEmpty())
            bad(n, QStringLiteral("pole potřebuje jméno, x a y v milimetrech."));
        ReportTemplate::Field f;
        f.source = p[0];
        f.line = n;
        f.x = numberOf(p[1], n, QStringLiteral("x"));
        f.y = numberOf(p[2], n, QStringLiteral("y"));
        // Empty size or width parts keep the Field's defaults, which the range check below still
        // applies to.
        if (p.size() > 3 && !p[3].isEmpty())
            f.size = numberOf(p[3], n, QStringLiteral("velikost písma"));
        if (p.size() > 4 && !p[4].isEmpty())
            f.width = numberOf(p[4], n, QStringLiteral("šířka"));
        if (f.size < 4 || f.size > 72 || f.width < 0)
            bad(n, QStringLiteral("písmo musí mít 4 až 72 bodů a šířka nesmí být záporná."));
        f.align = alignOf(p.value(5), n);
        f.format = formatOf(p.value(6), n);
        t.fields << f;
        // A source starting with % is not listed among the fields read.
        if (!f.source.startsWith(QLatin1Char('%')))
            t.fieldsRead.append({n, f.source});
    } else if (key == QLatin1String("form")) {
        const QStringList p = partsOf(key, value, n, 2);
        // "form: field | label", the label defaulting to the field.
        t.form << ReportTemplate::FormLine{p.value(0), p.value(1, p.value(0))};
        t.fieldsRead.append({n, p.value(0)});
    } else {
        bad(n, QStringLiteral("neznámý klíč \"%1\".").arg(key));
    }
}

}  // namespace

ReportTemplateReading readReportTemplate(const QString &text)
{
    Reading r(text);
    return {std::move(r.t), std::move(r.problems)};
}

QStringList reportUnknownFields(const ReportTemplate &t, const ReportData &data)
{
    QStringList out;
    // Each line naming a field is reported on its own, so a field used twice is named twice; a
    // password field is named even when the data has it.
    for (const auto &[line, field] : t.fieldsRead) {
        if (isPasswordField(field))
            out << QStringLiteral("Řádek %1: pole „%2“ drží heslo, tisk ho nikdy neukáže.").arg(line).arg(field);
        else if (reportFieldIndex(data, field) < 0)
            out << QStringLiteral("Řádek %1: pole „%2“ tato sestava nemá, zůstane prázdné.").arg(line).arg(field);
    }
    return out;
}

namespace {

// Counts template files opened and read, for reportTemplateReads.
std::atomic<int> templateReads{0};

}  // namespace

TemplateProblem TemplateProblem::at(int line, const QString &text)
{
    return {line, QStringLiteral("Šablona sestavy, řádek %1: %2").arg(line).arg(text)};
}

void sortByLine(QList<TemplateProblem> &problems)
{
    // Stable, so problems on one line keep the order they were found in.
    std::stable_sort(problems.begin(), problems.end(), [](const auto &a, const auto &b) { return a.line < b.line; });
}

int reportTemplateReads() { return templateReads; }

std::optional<QString> readReportTemplateFile(const QString &path)
{
    QFile f(path);
    // An empty path or a file that will not open gives nothing and is not counted.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    ++templateReads;
    return QString::fromUtf8(f.readAll());
}

QString shippedReportTemplatePath(const QString &name)
{
    // The shipped copy is found by the name's file part in lower case; any folder in the name is
    // dropped.
    return QStringLiteral(":/reports/") + QFileInfo(name).fileName().toLower();
}

std::optional<QString> reportTemplateText(const QString &name, const QString &programFolderPath)
{
    // The program folder's copy wins; only when it is missing or unreadable is the shipped one
    // read.
    for (const QString &path : {programFolderPath, shippedReportTemplatePath(name)}) {
        if (auto text = readReportTemplateFile(path))
            return text;
    }
    return std::nullopt;
}

bool isPasswordField(const QString &field)
{
    // Matched anywhere in the name, in any case: "Heslo", "PASSWORD" and "pwd_hash" all count.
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
    // With no password field, the data is returned as it came.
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
