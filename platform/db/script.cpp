#include "platform/db/script.h"

#include "platform/db/rows.h"
#include "platform/db/transaction.h"

#include <cstring>
#include <optional>
#include <vector>

#include <mysql.h>

namespace db {

ScriptError::ScriptError(int index, const QString &statement, const DbError &cause)
    : DbError(QStringLiteral("Příkaz č. %1 skriptu selhal: %2").arg(index + 1).arg(cause.message()), cause.code(),
              cause.detail()),
      m_index(index), m_statement(statement)
{
}

namespace {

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
        if (script[i] == QLatin1Char('\\') && q != QLatin1Char('`') && i + 1 < n) {
            ++i;
        } else if (script[i] == q) {
            if (i + 1 < n && script[i + 1] == q)
                ++i;   // doubled quote inside the literal
            else
                return i + 1;
        }
    }
    return n;
}

}  // namespace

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
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const qsizetype end = literalEnd(script, i);
            cur += script.mid(i, end - i);
            i = end;
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-') && (i + 2 >= n || script[i + 2].isSpace()))
                   || c == QLatin1Char('#')) {
            // The comment and its line's end become one line end.
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            cur += QLatin1Char('\n');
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
            while (end < n && !special(script[end]))
                ++end;
            cur += script.mid(i, end - i);
            i = end;
        }
    }
    flush();
    return out;
}

void ScriptRunner::clear()
{
    m_lines.clear();
    m_text.clear();
    m_statements.clear();
}

void ScriptRunner::setScript(const QString &text)
{
    clear();
    m_lines = text.split(QLatin1Char('\n'));
}

void ScriptRunner::setStatements(const QByteArray &text, QList<EncodedStatement> statements)
{
    clear();
    m_text = text;
    m_statements = std::move(statements);
}

QString ScriptRunner::script() const
{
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
    std::optional<Transaction> transaction;
    if (inTransaction)
        transaction.emplace(m_conn);
    if (!m_statements.isEmpty()) {
        run(m_statements, {});
    } else {
        const QStringList texts = splitScript(script());
        QList<EncodedStatement> statements;
        statements.reserve(texts.size());
        for (int i = 0; i < texts.size(); ++i)
            statements.append({Connection::encode(texts[i]), i});
        run(statements, texts);
    }
    if (transaction)
        transaction->commit();
}

namespace {

// Several statements of one packet for the time of a run; off again however it ends.
class MultiStatements {
public:
    explicit MultiStatements(MYSQL *my) : m_my(my) {}
    ~MultiStatements()
    {
        if (m_on)
            mysql_set_server_option(m_my, MYSQL_OPTION_MULTI_STATEMENTS_OFF);
    }
    MultiStatements(const MultiStatements &) = delete;
    MultiStatements &operator=(const MultiStatements &) = delete;
    // False when the server refused.
    bool on()
    {
        if (!m_on)
            m_on = mysql_set_server_option(m_my, MYSQL_OPTION_MULTI_STATEMENTS_ON) == 0;
        return m_on;
    }

private:
    MYSQL *m_my;
    bool m_on = false;
};

// Whether the server takes a statement's parameters as arrays (MariaDB 10.2 and later).
bool arraysTaken(MYSQL *my)
{
    unsigned long caps = 0, extended = 0;
    if (mariadb_get_infov(my, MARIADB_CONNECTION_SERVER_CAPABILITIES, &caps) != 0
        || mariadb_get_infov(my, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended) != 0)
        return false;
    return !(caps & CLIENT_MYSQL) && (extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32));
}

// Runs rows' INSERT with its values bound column by column, in arrays of kRadkuPole rows.
void insertArrays(Connection &conn, const BulkRows &rows)
{
    constexpr int kRadkuPole = 10000;
    MYSQL *my = conn.handle();
    MYSQL_STMT *stmt = mysql_stmt_init(my);
    if (!stmt)
        conn.raise();
    const std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)> guard(stmt, &mysql_stmt_close);
    auto fail = [&] {
        if (mysql_errno(my) != 0)
            conn.raise();
        throw DbError(Connection::decode(QByteArray(mysql_stmt_error(stmt))), mysql_stmt_errno(stmt));
    };
    if (mysql_stmt_prepare(stmt, rows.sql.constData(), rows.sql.size()) != 0)
        fail();
    const int columns = rows.columns;
    const int total = rows.rows();
    std::vector<std::vector<const char *>> data(columns);
    std::vector<std::vector<unsigned long>> lengths(columns);
    std::vector<std::vector<char>> indicators(columns);
    for (int from = 0; from < total; from += kRadkuPole) {
        const int n = qMin(kRadkuPole, total - from);
        std::vector<MYSQL_BIND> binds(columns);
        for (int c = 0; c < columns; ++c) {
            data[c].resize(n);
            lengths[c].resize(n);
            indicators[c].resize(n);
            for (int r = 0; r < n; ++r) {
                const size_t k = size_t(from + r) * size_t(columns) + size_t(c);
                const qsizetype start = k > 0 ? rows.ends[k - 1] : 0;
                data[c][r] = rows.data.constData() + start;
                lengths[c][r] = static_cast<unsigned long>(rows.ends[k] - start);
                indicators[c][r] = rows.nulls[k] ? STMT_INDICATOR_NULL : STMT_INDICATOR_NONE;
            }
            MYSQL_BIND &b = binds[c];
            std::memset(&b, 0, sizeof b);
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = data[c].data();
            b.length = lengths[c].data();
            b.u.indicator = indicators[c].data();
        }
        unsigned int size = static_cast<unsigned int>(n);
        if (mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &size) != 0 || mysql_stmt_bind_param(stmt, binds.data()) != 0
            || mysql_stmt_execute(stmt) != 0)
            fail();
    }
}

}  // namespace

void ScriptRunner::run(const QList<EncodedStatement> &statements, const QList<QString> &texts)
{
    m_lastCount = statements.isEmpty() ? 0 : statements.last().index + 1;
    m_rows = {};
    MYSQL *my = m_conn.handle();
    MultiStatements multi(my);
    for (qsizetype i = 0; i < statements.size();) {
        // The parts of one statement go in one packet where the server takes several.
        qsizetype end = i + 1;
        while (end < statements.size() && statements[end].index == statements[i].index)
            ++end;
        const int index = statements[i].index;
        if (statements[i].bulk && m_arrays && arraysTaken(my)) {
            try {
                insertArrays(m_conn, *statements[i].bulk);
            } catch (const DbError &e) {
                throw ScriptError(index, index < texts.size() ? texts[index] : Connection::decode(statements[i].sql), e);
            }
            i = end;
            continue;
        }
        QList<QByteArray> packets;
        if (end - i > 1 && multi.on()) {
            QByteArray packet;
            for (qsizetype k = i; k < end; ++k)
                packet += (k > i ? QByteArray(";\n") : QByteArray()) + statements[k].sql;
            packets << packet;
        } else {
            for (qsizetype k = i; k < end; ++k)
                packets << statements[k].sql;
        }
        try {
            for (const QByteArray &raw : packets) {
                if (mysql_real_query(my, raw.constData(), raw.size()) != 0)
                    m_conn.raise();
                int status = 0;
                do {
                    if (MYSQL_RES *res = mysql_store_result(my)) {
                        platform::ReportData d;
                        const unsigned nf = mysql_num_fields(res);
                        MYSQL_FIELD *f = mysql_fetch_fields(res);
                        for (unsigned k = 0; k < nf; ++k)
                            d.fieldNames << Connection::decode(QByteArray(f[k].name, int(f[k].name_length)));
                        for (const Row &row : fetchRows(res))
                            d.rows << rowTexts(row);
                        mysql_free_result(res);
                        m_rows = d;
                    } else if (mysql_field_count(my) != 0) {
                        m_conn.raise();
                    }
                } while ((status = mysql_next_result(my)) == 0);
                if (status > 0 || mysql_errno(my) != 0)
                    m_conn.raise();
            }
        } catch (const DbError &e) {
            // The guard rolls back.
            throw ScriptError(index, index < texts.size() ? texts[index] : Connection::decode(statements[i].sql), e);
        }
        i = end;
    }
}

}  // namespace db
