/*
 * Builds SQL text from a pattern and typed values. Each Arg records how its value goes in: as
 * NULL, as text written as it stands (numbers, money, checked names), as one quoted string, or as
 * a quoted list. Arg::sql asks the connection to do the quoting. bind walks the pattern once,
 * tracking quotes and comments so that only bare "?" marks take the next argument, and it throws
 * when marks and arguments differ in count. exactText and czechText wrap a column in a
 * character-set conversion and a collation.
 */
#include "platform/db/statement.h"

#include "platform/db/connection.h"

namespace db {

Name::Name(QString n) : text(std::move(n))
{
    // An empty name fails too. Only ASCII letters, digits and "_" pass, so "den7" is accepted
    // while "den 7" or "den;x" throws before any statement text exists.
    bool ok = !text.isEmpty();
    for (QChar c : text)
        ok = ok && ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                    || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_'));
    if (!ok)
        throw DbError(QStringLiteral("Neplatný název sloupce nebo tabulky: \"%1\".").arg(text));
}

Arg::Arg(const QDate &d) : m_kind(d.isValid() ? Text : Null)
{
    if (d.isValid())
        m_text = d.toString(QStringLiteral("yyyy-MM-dd"));
}

Arg::Arg(const QDateTime &t) : m_kind(t.isValid() ? Text : Null)
{
    if (t.isValid())
        m_text = t.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + t.time().toString(QStringLiteral("H:mm:ss"));
}

QString Arg::sql(Connection &conn) const
{
    switch (m_kind) {
    case Null:
        return QStringLiteral("NULL");
    case Raw:
        return m_text;
    case Text:
        return conn.quote(m_text);
    case List:
        if (m_list.isEmpty())
            throw DbError(QStringLiteral("Prázdný seznam hodnot v příkazu."));
        return conn.quoteList(m_list);
    }
    // Reached only if m_kind holds none of the four kinds.
    return {};
}

QString bind(Connection &conn, const QString &pattern, std::initializer_list<Arg> args)
{
    QString out;
    // Only a size hint: each argument is guessed at about 8 characters, and the string still grows
    // past that.
    out.reserve(pattern.size() + int(args.size()) * 8);
    auto next = args.begin();
    // The three states are exclusive: at most one of an open quote, a line comment or a block
    // comment is active at a time.
    QChar quote;          // the open quote, or null outside quotes
    bool lineComment = false;
    bool blockComment = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const QChar n = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
        if (lineComment) {
            // The newline that ends the comment is still copied, and scanning resumes normally
            // from the next character.
            lineComment = c != QLatin1Char('\n');
        } else if (blockComment) {
            if (c == QLatin1Char('*') && n == QLatin1Char('/')) {
                out += c;
                ++i;
                out += n;
                blockComment = false;
                continue;
            }
        } else if (!quote.isNull()) {
            // Inside ' and " quotes a backslash escapes the next character, so \' does not close
            // the string. Backquoted names take no escapes.
            if (c == QLatin1Char('\\') && quote != QLatin1Char('`') && i + 1 < pattern.size()) {
                out += c;
                out += n;
                ++i;
                continue;
            }
            // A doubled quote such as 'it''s' closes the string and reopens it at the next
            // character, so any "?" in it is still skipped.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('#') || (c == QLatin1Char('-') && n == QLatin1Char('-'))) {
            lineComment = true;
        } else if (c == QLatin1Char('/') && n == QLatin1Char('*')) {
            blockComment = true;
        } else if (c == QLatin1Char('?')) {
            // For example, "a = ? and b = ?" with one argument throws at the second mark; surplus
            // arguments are caught after the loop.
            if (next == args.end())
                throw DbError(QStringLiteral("Příkaz má víc míst pro hodnoty než hodnot: %1").arg(pattern.left(200)));
            out += next->sql(conn);
            ++next;
            // Skips the copy below, so the "?" itself is replaced rather than kept.
            continue;
        }
        out += c;
    }
    if (next != args.end())
        throw DbError(QStringLiteral("Příkaz má méně míst pro hodnoty než hodnot: %1").arg(pattern.left(200)));
    return out;
}

QString exactText(const QString &column)
{
    return QStringLiteral("CONVERT(%1 USING cp1250) COLLATE cp1250_bin").arg(column);
}

QString czechText(const QString &column)
{
    return QStringLiteral("CONVERT(%1 USING cp1250) COLLATE cp1250_czech_cs").arg(column);
}

}  // namespace db
