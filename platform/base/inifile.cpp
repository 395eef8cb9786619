/*
 * Reads and writes single keys of an INI file by loading all its lines on every call (fileLines),
 * classifying each with parseLine and finding the section and key with locate. A write changes or
 * inserts one line and writes the whole list back with writeTextLines, so every other line,
 * comments included, survives. Nothing is cached between calls: the file on disk is the only
 * state. toInteger turns stored text into numbers for readInteger and readBool.
 */
#include "platform/base/inifile.h"

#include "platform/base/cp1250.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"

#include <QFile>

#include <limits>
#include <optional>

namespace platform {

namespace {

// One line after parsing; Other covers blank lines, comments and lines without a usable '='.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    QString name;  // section or key name, trimmed
    QString value; // key value, trimmed and unquoted
};

// A line opening with '[' is a section even without ']', so "[Obed" names "Obed". A key needs an
// '=' after at least one character and must not start with ';'. Quotes are removed only when the
// same quote closes the value: 'ab' gives ab, while "ab' is kept as written.
Line parseLine(const QString &raw)
{
    const QString text = raw.trimmed();
    Line line;
    if (text.startsWith(u'[')) {
        const qsizetype end = text.indexOf(u']');
        line.kind = Line::Section;
        // With no ']' mid(1, -1) takes the whole rest of the line.
        line.name = text.mid(1, end < 0 ? -1 : end - 1).trimmed();
        return line;
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq <= 0 || text.startsWith(u';'))
        return line;
    line.kind = Line::Key;
    line.name = text.left(eq).trimmed();
    line.value = text.mid(eq + 1).trimmed();
    // A value of just two quotes becomes the empty text.
    if (line.value.size() >= 2 && (line.value.front() == u'"' || line.value.front() == u'\'') &&
        line.value.back() == line.value.front())
        line.value = line.value.mid(1, line.value.size() - 2);
    return line;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines of the file; a missing file has none. An unreadable file reads like a
// missing one, but is not overwritten (forWrite).
QStringList fileLines(const QString &name, bool forWrite = false)
{
    // WinPath finds the file without regard to case, so reads and writes reach the same file.
    const QString path = WinPath(name);
    if (!QFile::exists(path))
        return {};
    try {
        return readTextLines(path);
    } catch (const FileError &) {
        // Rethrown for a write, so an unreadable file is not replaced by one holding only the new
        // key.
        if (forWrite)
            throw;
        return {};
    }
}

// Where a section and a key stand in the lines: the section header (-1 when
// the section is missing), the key (-1 when missing) and the line after the
// section's last key.
struct Place {
    qsizetype section = -1;
    qsizetype key = -1;
    qsizetype insertAt = -1;
    // The key's value; only meaningful when key is not -1.
    QString value;
};

// One pass that stops at the next header after the match, so insertAt falls after the section's
// last key line, before any comments or blank lines that follow it. For "[A]", "x=1", ";c", "y=2",
// "", "[B]" and key y: section 0, key 3, insertAt 4. A repeated key keeps its first line.
Place locate(const QStringList &lines, const QString &section, const QString &key)
{
    Place place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line line = parseLine(lines[i]);
        if (line.kind == Line::Section) {
            if (place.section >= 0)
                break;  // only the first section of that name counts
            if (sameName(line.name, section)) {
                place.section = i;
                place.insertAt = i + 1;
            }
        } else if (place.section >= 0 && line.kind == Line::Key) {
            place.insertAt = i + 1;
            if (place.key < 0 && sameName(line.name, key)) {
                place.key = i;
                place.value = line.value;
            }
        }
    }
    return place;
}

// nullopt only when the key is absent; a key present with an empty value gives the empty text.
std::optional<QString> lookup(const QString &path, const QString &section, const QString &key)
{
    const Place place = locate(fileLines(path), section, key);
    if (place.key < 0)
        return std::nullopt;
    return place.value;
}

}  // namespace

ConversionError::ConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}

// Example: " -$1F" drops the blank, records the minus, switches to base 16 for "1F" and gives -31.
// The range is checked after the sign is applied, so "-2147483648" passes while "2147483648"
// throws.
int toInteger(const QString &text)
{
    QString digits = text;
    while (!digits.isEmpty() && digits.front().isSpace())
        digits.remove(0, 1);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'-' || digits.front() == u'+')) {
        negative = digits.front() == u'-';
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(u'$')) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    // Refuses what toLongLong alone would let through: a blank or second sign after the prefix ("-
    // 5", "+-5", "$ 1"), trailing blanks ("5 ") and a prefix with no digits ("0x").
    bool ok = !digits.isEmpty() && !digits.front().isSpace() && !digits.back().isSpace() &&
              digits.front() != u'+' && digits.front() != u'-';
    const qlonglong magnitude = ok ? digits.toLongLong(&ok, base) : 0;
    const qlonglong value = negative ? -magnitude : magnitude;
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw ConversionError(QStringLiteral("\"%1\" is not a valid integer value").arg(text));
    return static_cast<int>(value);
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

// A key with an empty value returns the empty text, not the default.
QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return lookup(m_path, section, key).value_or(defaultValue);
}

// Unlike readBool, a stored value that is not a number, even an empty one, throws instead of
// giving the default.
int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> value = lookup(m_path, section, key);
    return value ? toInteger(*value) : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const std::optional<QString> value = lookup(m_path, section, key);
    if (!value)
        return defaultValue;
    try {
        return toInteger(*value) != 0;
    } catch (const ConversionError &) {
        return defaultValue;
    }
}

// A write resolves the key to one of three cases: an existing key line is rewritten in place, a
// missing key is inserted into its section, and a missing section is appended with the key.
void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A line break would turn the value into further keys or sections.
    if (value.contains(u'\r') || value.contains(u'\n'))
        throw FileError(QStringLiteral("Hodnota klíče %1 nesmí obsahovat konec řádku.").arg(key));

    // forWrite makes an unreadable file throw here rather than be overwritten.
    QStringList lines = fileLines(m_path, true);
    const Place place = locate(lines, section, key);
    if (place.key >= 0) {
        // Keeps the key's spelling from the file but drops the rest of the old line, quotes
        // included.
        lines[place.key] = parseLine(lines[place.key]).name + u'=' + value;
    } else if (place.section >= 0) {
        lines.insert(place.insertAt, key + u'=' + value);
    } else {
        // The section takes the spelling the caller gave.
        lines << u'[' + section + u']' << key + u'=' + value;
    }
    writeTextLines(WinPath(m_path), lines);
}

// inSection is set again at every header, so every section with that name is scanned and each
// matching key line in it is emptied, not only the first.
void IniFile::emptyEverywhere(const QString &section, const QString &key)
{
    QStringList lines = fileLines(m_path, true);
    bool inSection = false, changed = false;
    for (QString &raw : lines) {
        const Line line = parseLine(raw);
        if (line.kind == Line::Section) {
            inSection = sameName(line.name, section);
        } else if (inSection && line.kind == Line::Key && sameName(line.name, key)) {
            raw = line.name + u'=';
            changed = true;
        }
    }
    // Without a matching key the file is not rewritten at all.
    if (changed)
        writeTextLines(WinPath(m_path), lines);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    // "1" and "0" read back through toInteger in readBool.
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace platform
