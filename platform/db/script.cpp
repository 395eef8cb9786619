/*
 * Splits script text into statements and runs them on a connection, optionally under a Transaction
 * guard. ScriptRunner::execute takes either the prebuilt EncodedStatements or the stored lines,
 * which it splits with splitScript and encodes one by one. run then sends each statement in one of
 * two ways: as a bound-array INSERT through a prepared statement when the connection and server
 * allow it, or as text packets joined under multi-statement mode. Along the way run keeps the rows
 * of the last result that had any. Each failure is rethrown as a ScriptError carrying the
 * statement's index and text.
 */
#include "platform/db/script.h"

#include "platform/db/rows.h"
#include "platform/db/transaction.h"

#include <cstring>
#include <optional>
#include <vector>

#include <mysql.h>

namespace db {

// The index counts from 0 but the message counts from 1, so statement 0 reads as "č. 1"; the
// cause's code and detail are carried over.
ScriptError::ScriptError(int index, const QString &statement, const DbError &cause)
    : DbError(QStringLiteral("Příkaz č. %1 skriptu selhal: %2").arg(index + 1).arg(cause.message()), cause.code(),
              cause.detail()),
      m_index(index), m_statement(statement)
{
}

namespace {

// Characters that may open a literal or comment or end a statement; the plain-character run in
// splitScript stops at each one so the main loop decides on it.
bool special(QChar c)
{
    switch (c.unicode()) {
    case '\'': case '"': case '`': case '-': case '#': case '/': case ';':
        return true;
    default:
        return false;
    }
}

// Where the literal opened by the quote at start ends (one past its closing quote, or the end).
qsizetype literalEnd(QStringView script, qsizetype start)
{
    const QChar q = script[start];
    const qsizetype n = script.size();
    for (qsizetype i = start + 1; i < n; ++i) {
        // A backslash escapes the next character in single- and double-quoted literals but not in
        // backquoted names; the i + 1 < n check keeps a trailing backslash from stepping past the
        // end.
        if (script[i] == QLatin1Char('\\') && q != QLatin1Char('`') && i + 1 < n) {
            ++i;
        } else if (script[i] == q) {
            // Two quotes in a row stay inside the literal, so 'it''s' runs to its last quote.
            if (i + 1 < n && script[i + 1] == q)
                ++i;   // doubled quote inside the literal
            else
                return i + 1;
        }
    }
    // An unclosed literal runs to the end, so the rest of the script joins the current statement.
    return n;
}

}  // namespace

// Walks the text once, copying literals whole, turning comments into whitespace and cutting at
// each semicolon outside them. "--" opens a comment only when whitespace or the end follows, so
// 5--3 stays arithmetic. flush trims each statement and drops it when it is empty, so ";;" or a
// final ";" adds nothing.
QStringList splitScript(const QString &text)
{
    const QStringView script(text);
    QStringList out;
    QString cur;
    const auto flush = [&] {
        const QString statement = cur.trimmed();
        if (!statement.isEmpty())
            out << statement;
        cur.clear();
    };
    const qsizetype n = script.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        // Literals are copied unchanged so that a semicolon or comment mark inside them is never
        // acted on.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const qsizetype end = literalEnd(script, i);
            cur += script.mid(i, end - i);
            i = end;
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-') && (i + 2 >= n || script[i + 2].isSpace()))
                   || c == QLatin1Char('#')) {
            // The comment and its line's end become one line end.
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            cur += QLatin1Char('\n');
            // Without a following newline the comment runs to the end of the script.
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            cur += QLatin1Char(' ');
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(';')) {
            flush();
            ++i;
        } else {
            // A run of plain characters at once.
            qsizetype end = i + 1;
            // A lone "-" or "/" that opens no comment reaches this branch as a run that starts
            // with it.
            while (end < n && !special(script[end]))
                ++end;
            cur += script.mid(i, end - i);
            i = end;
        }
    }
    // Text after the last semicolon forms the final statement.
    flush();
    return out;
}

// Clears both ways of holding a script, so script() and execute() afterwards see only what is set
// next.
void ScriptRunner::clear()
{
    m_lines.clear();
    m_text.clear();
    m_statements.clear();
}

void ScriptRunner::setScript(const QString &text)
{
    clear();
    // Lines stay apart here; they are joined again by script() and split into statements only in
    // execute().
    m_lines = text.split(QLatin1Char('\n'));
}

void ScriptRunner::setStatements(const QByteArray &text, QList<EncodedStatement> statements)
{
    clear();
    // The text serves only script(); execution uses the statements as given.
    m_text = text;
    m_statements = std::move(statements);
}

QString ScriptRunner::script() const
{
    // With statements set, the shown text is the encoded text decoded, with CR LF turned into LF
    // and one trailing line end dropped.
    if (m_statements.isEmpty())
        return m_lines.join(QLatin1Char('\n'));
    QString text = Connection::decode(m_text);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

void ScriptRunner::execute(bool inTransaction)
{
    // The guard exists before the first statement is sent, and commit is reached only when run
    // returns without throwing.
    std::optional<Transaction> transaction;
    if (inTransaction)
        transaction.emplace(m_conn);
    if (!m_statements.isEmpty()) {
        run(m_statements, {}, inTransaction);
    } else {
        const QStringList texts = splitScript(script());
        QList<EncodedStatement> statements;
        statements.reserve(texts.size());
        for (int i = 0; i < texts.size(); ++i)
            statements.append({i, {Connection::encode(texts[i])}, nullptr});
        run(statements, texts, inTransaction);
    }
    if (transaction)
        transaction->commit();
}

BulkRows::BulkRows(QByteArray sql, int columns) : m_sql(std::move(sql)), m_columns(columns)
{
    // The message quotes at most the first 200 bytes of the SQL.
    if (columns < 1)
        throw DbError(QStringLiteral("Příkaz pro hromadné vložení řádků nemá žádný sloupec: %1")
                          .arg(Connection::decode(m_sql.left(200))));
}

void BulkRows::endRow()
{
    // The values since the last row must make exactly one row. With 3 columns and 2 rows done,
    // ends must hold 9 entries; if it holds 8, the error names row 3 with 2 values instead of 3.
    const size_t expected = size_t(m_rows + 1) * size_t(m_columns);
    if (m_ends.size() != expected) {
        const qsizetype given = qsizetype(m_ends.size()) - qsizetype(m_rows) * m_columns;
        throw DbError(QStringLiteral("Řádek %1 pro hromadné vložení má %2 hodnot místo %3: %4")
                          .arg(m_rows + 1)
                          .arg(given)
                          .arg(m_columns)
                          .arg(Connection::decode(m_sql.left(200))));
    }
    ++m_rows;
}

namespace {

// Several statements of one packet for the time of a run; off again however it ends, but
// only in the session it was switched on in: the error path may have closed that one.
class MultiStatements {
public:
    explicit MultiStatements(Connection &conn) : m_conn(conn) {}
    ~MultiStatements()
    {
        if (MYSQL *my = m_conn.handleOf(m_session))
            mysql_set_server_option(my, MYSQL_OPTION_MULTI_STATEMENTS_OFF);
    }
    MultiStatements(const MultiStatements &) = delete;
    MultiStatements &operator=(const MultiStatements &) = delete;
    // False when the server refused.
    bool on()
    {
        // Already on in the current session: nothing is sent, so one guard serves every packet of
        // a run.
        if (m_conn.handleOf(m_session))
            return true;
        // Reset first, so a refusal makes on() report false.
        m_session = 0;
        if (mysql_set_server_option(m_conn.handle(), MYSQL_OPTION_MULTI_STATEMENTS_ON) == 0)
            m_session = m_conn.session();
        return m_session != 0;
    }

private:
    Connection &m_conn;
    quint64 m_session = 0;   // where it is on
};

// Whether the server takes a statement's parameters as arrays (MariaDB 10.2 and later).
bool arraysTaken(MYSQL *my)
{
    // Capabilities that cannot be read count as no. The bulk flag sits in the upper half of the
    // 64-bit capability set, hence the shift against the extended word; a server that sets
    // CLIENT_MYSQL is not taken.
    unsigned long caps = 0, extended = 0;
    if (mariadb_get_infov(my, MARIADB_CONNECTION_SERVER_CAPABILITIES, &caps) != 0
        || mariadb_get_infov(my, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended) != 0)
        return false;
    return !(caps & CLIENT_MYSQL) && (extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32));
}

// A prepared statement, closed before its error is raised: raising may close the connection
// under it.
class PreparedStatement {
public:
    explicit PreparedStatement(Connection &conn) : m_conn(conn), m_stmt(mysql_stmt_init(conn.handle()))
    {
        // A failed init raises the connection's error at once.
        if (!m_stmt)
            conn.raise();
    }
    ~PreparedStatement()
    {
        if (m_stmt)
            mysql_stmt_close(m_stmt);
    }
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;
    MYSQL_STMT *get() const { return m_stmt; }

    [[noreturn]] void fail()
    {
        // Code and text are copied before the close, which discards them; clearing m_stmt keeps
        // the destructor from closing it a second time.
        const unsigned code = mysql_stmt_errno(m_stmt);
        const QString text = Connection::decode(QByteArray(mysql_stmt_error(m_stmt)));
        mysql_stmt_close(m_stmt);
        m_stmt = nullptr;
        m_conn.raise(code, text);
    }

private:
    Connection &m_conn;
    MYSQL_STMT *m_stmt;
};

// Runs rows' INSERT with its values bound column by column, in arrays of at most kRadkuPole
// rows that each fit in one packet the server takes.
void insertArrays(Connection &conn, const BulkRows &rows)
{
    // Caps a batch at this many rows even when the packet limit would allow more.
    constexpr int kRadkuPole = 10000;
    // The command, the statement's id, its flags and the columns' types; then for each value
    // its indicator, its length (at most 9 bytes) and the value.
    const qsizetype head = 1 + 4 + 2 + 2 * qsizetype(rows.columns());
    // An unfinished last row is refused before anything is prepared.
    if (!rows.complete())
        throw DbError(QStringLiteral("Poslední řádek pro hromadné vložení nemá všechny hodnoty; nic se neodeslalo: %1")
                          .arg(Connection::decode(rows.sql().left(200))));
    const qsizetype limit = conn.maxPacket();
    PreparedStatement stmt(conn);
    if (mysql_stmt_prepare(stmt.get(), rows.sql().constData(), rows.sql().size()) != 0)
        stmt.fail();
    const int columns = rows.columns();
    const int total = rows.rows();
    // Per-column arrays are reused from batch to batch and resized to each batch's row count; the
    // binds point into them, so they must outlive the execute.
    std::vector<std::vector<const char *>> data(columns);
    std::vector<std::vector<unsigned long>> lengths(columns);
    std::vector<std::vector<char>> indicators(columns);
    for (int from = 0; from < total;) {
        int n = 0;
        // Each value is costed at 10 bytes plus its length. With two columns the head is 1+4+2+4 =
        // 11; a row holding "ab" and NULL costs 12+10 = 22, so after it the total is 33. Rows are
        // added while the total stays within the packet limit.
        for (qsizetype bytes = head; n < kRadkuPole && from + n < total; ++n) {
            qsizetype row = 0;
            for (int c = 0; c < columns; ++c)
                row += 1 + 9 + rows.value(size_t(from + n) * size_t(columns) + size_t(c)).size();
            if (bytes + row > limit) {
                // A row that does not fit even as the first of a batch can never be sent, so the
                // run stops there.
                if (n == 0)
                    throw DbError(QStringLiteral("Řádek %1 pro hromadné vložení je delší, než server přijme najednou "
                                                 "(max_allowed_packet %2 B). Nic se neodeslalo; požádejte správce "
                                                 "serveru o vyšší max_allowed_packet.")
                                      .arg(from + 1)
                                      .arg(limit));
                // The row that did not fit starts the next batch.
                break;
            }
            bytes += row;
        }
        std::vector<MYSQL_BIND> binds(columns);
        for (int c = 0; c < columns; ++c) {
            data[c].resize(n);
            lengths[c].resize(n);
            indicators[c].resize(n);
            for (int r = 0; r < n; ++r) {
                const size_t k = size_t(from + r) * size_t(columns) + size_t(c);
                const QByteArrayView v = rows.value(k);
                data[c][r] = v.data();
                lengths[c][r] = static_cast<unsigned long>(v.size());
                indicators[c][r] = rows.isNull(k) ? STMT_INDICATOR_NULL : STMT_INDICATOR_NONE;
            }
            MYSQL_BIND &b = binds[c];
            // Zeroed so that unused bind fields hold nothing stale; every value goes as a string,
            // with the NULL indicator where the row's value is NULL.
            std::memset(&b, 0, sizeof b);
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = data[c].data();
            b.length = lengths[c].data();
            b.u.indicator = indicators[c].data();
        }
        // The array size tells the library how many entries of each bound array to read.
        unsigned int size = static_cast<unsigned int>(n);
        if (mysql_stmt_attr_set(stmt.get(), STMT_ATTR_ARRAY_SIZE, &size) != 0
            || mysql_stmt_bind_param(stmt.get(), binds.data()) != 0 || mysql_stmt_execute(stmt.get()) != 0)
            stmt.fail();
        from += n;
    }
}

// The statement's parts in as few packets as the server takes: together where it runs
// several statements of one packet, each no longer than its packet limit.
QList<QByteArray> packets(Connection &conn, const QList<QByteArray> &parts, MultiStatements &multi)
{
    // A single part, or a server that refuses multi-statement mode, leaves the parts to be sent
    // one by one.
    if (parts.size() < 2 || !multi.on())
        return parts;
    static const QByteArray separator(";\n");
    // The command byte goes with the packet.
    const qsizetype limit = conn.maxPacket() - 1;
    QList<QByteArray> out;
    for (const QByteArray &part : parts) {
        // Parts are joined greedily in order. With a limit of 100, parts of 40, 40 and 30 bytes
        // give 40+2+40 = 82; since 82+2+30 = 114 is too long, the 30 starts a new packet. A part
        // longer than the limit still goes alone.
        if (!out.isEmpty() && out.last().size() + separator.size() + part.size() <= limit)
            out.last() += separator + part;
        else
            out << part;
    }
    return out;
}

bool transactionControl(const QList<QByteArray> &parts)
{
    // Only a one-part statement whose whole trimmed, upper-cased text is one of these words
    // matches; forms such as "BEGIN WORK" are sent as they are.
    if (parts.size() != 1)
        return false;
    const QByteArray s = parts.front().trimmed().toUpper();
    return s == "START TRANSACTION" || s == "BEGIN" || s == "COMMIT";
}

}  // namespace

void ScriptRunner::run(const QList<EncodedStatement> &statements, const QList<QString> &texts, bool inTransaction)
{
    // The count is the last statement's index plus one; it is set before anything runs and stays
    // set when a statement fails. Rows from earlier runs are cleared.
    m_lastCount = statements.isEmpty() ? 0 : statements.last().index + 1;
    m_rows = {};
    MultiStatements multi(m_conn);
    for (const EncodedStatement &statement : statements) {
        // The guard begins and commits: the script's own lines would commit under it.
        if (inTransaction && transactionControl(statement.parts))
            continue;
        try {
            // Bound arrays need rows carried with the statement, a connection that allows them and
            // a server that takes them; otherwise the same rows go as text parts.
            if (statement.bulk && m_conn.boundArrays() && arraysTaken(m_conn.handle())) {
                insertArrays(m_conn, *statement.bulk);
                continue;
            }
            for (const QByteArray &packet : packets(m_conn, statement.parts, multi)) {
                m_conn.send(packet);
                MYSQL *my = m_conn.handle();
                int status = 0;
                // Every result of the packet is read, since several statements may answer at once
                // and no new command can go while results wait; each result with rows replaces the
                // one before.
                do {
                    if (const Result res{mysql_store_result(my)}) {
                        platform::ReportData d;
                        const unsigned nf = mysql_num_fields(res.get());
                        MYSQL_FIELD *f = mysql_fetch_fields(res.get());
                        for (unsigned k = 0; k < nf; ++k)
                            d.fieldNames << Connection::decode(QByteArray(f[k].name, int(f[k].name_length)));
                        for (const Row &row : fetchRows(res.get()))
                            d.rows << rowTexts(row);
                        m_rows = d;
                    } else if (mysql_field_count(my) != 0) {
                        m_conn.raise();
                    }
                } while ((status = mysql_next_result(my)) == 0);
                // The loop ends when mysql_next_result gives -1 for no more results or above 0 for
                // an error; the errno check catches an error reported at that point.
                if (status > 0 || mysql_errno(my) != 0)
                    m_conn.raise();
            }
        } catch (const DbError &e) {
            // The guard rolls back.
            const int index = statement.index;
            // Split scripts report the text as written; prebuilt statements report their first
            // part, decoded, which is empty when there is none.
            throw ScriptError(index, index < texts.size() ? texts[index] : Connection::decode(statement.parts.value(0)), e);
        }
    }
}

}  // namespace db
