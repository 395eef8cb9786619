/*
 * Keeps one client session to a MySQL or MariaDB server through the C API. handle() opens it
 * lazily via connect, with the cp1250 character set and a fixed sql_mode; every statement is
 * encoded to Windows-1250, checked against the server's packet limit in send, and every failure
 * goes through raise, which translates the server's code and drops a session that ended.
 * disconnect marks an open transaction or held locks as lost, and handle then refuses to open a
 * new session behind them. Per-session caches (primary keys, the hidden-index column,
 * max_allowed_packet) are cleared on every disconnect.
 */
#include "platform/db/connection.h"

#include "platform/base/cp1250.h"
#include "platform/db/rows.h"
#include "platform/db/servererror.h"

#include <algorithm>

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

namespace db {

namespace {

// Statements are written for these rules whatever the server's default: double quotes are
// string literals, GROUP BY is not checked, CHAR values lose trailing blanks, and values that
// do not fit a column are refused instead of cut.
constexpr const char *kSessionSetup =
    "SET SESSION sql_mode='STRICT_TRANS_TABLES,STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
    "NO_ENGINE_SUBSTITUTION'";

// The server or the network ended the session: a restart, wait_timeout, an administrator's
// KILL (MariaDB 1927, MySQL 4031), or a packet over max_allowed_packet, after which the server
// closes the session.
bool sessionLost(unsigned code)
{
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == 1927 || code == 4031
           || code == ER_NET_PACKET_TOO_LARGE;
}

QString lostSessionMessage(unsigned code)
{
    if (code == ER_NET_PACKET_TOO_LARGE)
        return QStringLiteral("Server odmítl příliš dlouhý příkaz (delší než jeho max_allowed_packet) a ukončil "
                              "spojení. Z rozpracovaného kroku se nic nezapsalo; akci opakujte, a bude-li se chyba "
                              "opakovat, požádejte správce serveru o vyšší max_allowed_packet.");
    return QStringLiteral("Spojení s databází se přerušilo (server byl restartován, spojení ukončil nebo selhala "
                          "síť). Z rozpracovaného kroku se nic nezapsalo; zkontrolujte síť a akci opakujte.");
}

// Below this every server takes a packet (the least max_allowed_packet it can be set to).
constexpr qsizetype kAlwaysTaken = 1024;

}  // namespace

// what() carries the server's text after the message; message() alone leaves it out.
DbError::DbError(const QString &message, unsigned code, const QString &detail)
    : std::runtime_error((detail.isEmpty() ? message : message + QStringLiteral("\n\nZpráva serveru: ") + detail).toStdString()),
      m_message(message), m_detail(detail), m_code(code)
{
}

Connection::Connection(ConnectionSettings settings) : m_settings(std::move(settings)) {}

Connection::~Connection() { disconnect(); }

// Closing first makes the next use connect with the new settings.
void Connection::setSettings(const ConnectionSettings &settings)
{
    disconnect();
    m_settings = settings;
}

void Connection::setDatabase(const QString &name)
{
    // The same name keeps the open session.
    if (name != m_settings.database) {
        disconnect();
        m_settings.database = name;
    }
}

void Connection::setUser(const QString &name)
{
    if (name != m_settings.user) {
        disconnect();
        m_settings.user = name;
    }
}

void Connection::connect()
{
    if (m_mysql)
        return;
    MYSQL *my = mysql_init(nullptr);
    if (!my)
        throw DbError(QStringLiteral("Nedostatek paměti pro připojení k databázi."));
    // Matches encode and decode, which use Windows-1250 for all statement text.
    mysql_options(my, MYSQL_SET_CHARSET_NAME, "cp1250");
    if (m_settings.compress)
        mysql_options(my, MYSQL_OPT_COMPRESS, nullptr);
    // Seconds to wait for the server to answer while connecting.
    unsigned timeout = 15;
    mysql_options(my, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const QByteArray host = m_settings.host.toUtf8();
    const QByteArray user = encode(m_settings.user);
    // A password's characters never reach a message.
    const std::optional<QByteArray> pass =
        m_settings.utf8Password ? std::optional<QByteArray>(m_settings.password.toUtf8()) : platform::toCp1250(m_settings.password);
    if (!pass) {
        mysql_close(my);
        throw DbError(QStringLiteral("Heslo uživatele %1 obsahuje znak, který nelze zapsat v kódování Windows-1250. "
                                     "Zadejte heslo jen z písmen, číslic a běžných znaků.")
                          .arg(m_settings.user));
    }
    const QByteArray dbname = encode(m_settings.database);
    const QByteArray sock = m_settings.unixSocket.toUtf8();
    // CLIENT_FOUND_ROWS makes updates count the rows they matched rather than the rows they
    // changed; CLIENT_MULTI_RESULTS lets a CALL return the several results that exec reads off.
    const unsigned long flags = CLIENT_FOUND_ROWS | CLIENT_MULTI_RESULTS;
    // A socket, when set, replaces host; an empty database leaves the session without a default
    // one.
    if (!mysql_real_connect(my, sock.isEmpty() ? host.constData() : nullptr, user.constData(),
                            pass->constData(), dbname.isEmpty() ? nullptr : dbname.constData(),
                            m_settings.port, sock.isEmpty() ? nullptr : sock.constData(), flags)) {
        const QString msg = QString::fromUtf8(mysql_error(my));
        const unsigned code = mysql_errno(my);
        mysql_close(my);
        // A translated message wins, with the server's own text kept as the error's detail.
        const QString translated = translateServerError(*this, code, msg);
        if (!translated.isEmpty())
            throw DbError(translated, code, msg);
        if (m_settings.database.isEmpty())   // a tool's administrator: no database, the server is what failed
            throw DbError(QStringLiteral("Nelze se připojit k serveru %1: %2")
                              .arg(sock.isEmpty() ? QStringLiteral("%1:%2").arg(m_settings.host).arg(m_settings.port) : m_settings.unixSocket,
                                   msg),
                          code);
        throw DbError(QStringLiteral("Nelze se připojit k databázi %1: %2").arg(m_settings.database, msg), code);
    }
    m_mysql = my;
    ++m_session;
    // A failed setup is reported through raise while the new session is already open.
    if (mysql_query(m_mysql, kSessionSetup) != 0)
        raise();
}

void Connection::disconnect()
{
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
        // Read again on the next session, whose value may differ.
        m_maxPacket = 0;
        if (m_transactionDepth > 0)
            m_transactionLost = true;
        if (m_locksHeld > 0)
            m_lockLost = true;
    }
    // Cleared even when no session was open.
    m_keys.clear();
    m_hiddenIndexColumn.reset();
}

// While either lost flag is set, no new session is opened here.
MYSQL *Connection::handle()
{
    // Statements after a lost connection would run outside the open transaction.
    if (!m_mysql && m_transactionLost)
        throw DbError(QStringLiteral("Spojení s databází se přerušilo uprostřed ukládání; nic z rozpracovaných změn "
                                     "nebylo uloženo. Zkuste akci zopakovat."));
    // A new session would not hold the locks the work in progress relies on.
    if (!m_mysql && m_lockLost)
        throw DbError(QStringLiteral("Spojení s databází se přerušilo a s ním skončilo i vyhrazení sdílených dat pro tuto "
                                     "stanici; mezitím s nimi mohla pracovat jiná stanice. Zavřete rozpracované okno "
                                     "a akci začněte znovu."));
    connect();
    return m_mysql;
}

// The query is shorter than kAlwaysTaken, so its own send does not call back into maxPacket. A
// value of 0 or text that is not a number falls back to 1024.
qsizetype Connection::maxPacket()
{
    if (m_maxPacket == 0) {
        // The session's value is the global one as the session began, fixed for its life.
        const qsizetype value = selectTexts(QStringLiteral("select @@max_allowed_packet")).value(0).value(0).toLongLong();
        m_maxPacket = value > 0 ? value : kAlwaysTaken;
    }
    return m_maxPacket;
}

void Connection::send(const QByteArray &statement)
{
    // The command byte goes with the statement.
    if (statement.size() + 1 > kAlwaysTaken && statement.size() + 1 > maxPacket())
        throw DbError(QStringLiteral("Příkaz pro databázi je delší (%1 B), než server přijme najednou (max_allowed_packet "
                                     "%2 B). Nic se neodeslalo; požádejte správce serveru o vyšší max_allowed_packet.")
                          .arg(statement.size() + 1)
                          .arg(maxPacket()));
    // handle() may throw instead when the session ended inside a transaction or under locks.
    if (mysql_real_query(handle(), statement.constData(), statement.size()) != 0)
        raise();
}

// Cached per "database.table" for the session; a table without a primary key caches an empty list.
// An empty database asks for the configured one, under its own cache key.
QStringList Connection::primaryKey(const QString &database, const QString &table)
{
    const QString cacheKey = database + QLatin1Char('.') + table;
    auto it = m_keys.constFind(cacheKey);
    if (it != m_keys.constEnd())
        return *it;
    const QString text = db::sql(*this,
                                 QStringLiteral("select column_name from information_schema.statistics where table_schema=?"
                                                " and table_name=? and index_name='PRIMARY' order by seq_in_index"),
                                 database.isEmpty() ? m_settings.database : database, table);
    QStringList cols;
    for (const QStringList &row : selectTexts(text))
        cols << row.value(0);
    m_keys.insert(cacheKey, cols);
    return cols;
}

// Returns the first index, in index_name order, whose first columns are exactly columns in that
// order, compared without regard to case. For columns a, b: an index on (a, b, c) matches, (a) and
// (b, a) do not. Empty when none qualifies.
QString Connection::indexStartingWith(const QString &table, const QStringList &columns)
{
    // An index the server keeps but will not use (MariaDB's ignored, MySQL's invisible ones)
    // refuses a hint; older servers have neither column.
    if (!m_hiddenIndexColumn) {
        const QList<QStringList> hidden = selectTexts(QStringLiteral(
            "select upper(column_name) from information_schema.columns where table_schema='information_schema'"
            " and table_name='STATISTICS' and upper(column_name) in ('IGNORED','IS_VISIBLE')"));
        // Neither column present: the empty text, and no filter is added below.
        m_hiddenIndexColumn = hidden.isEmpty() ? QString() : hidden[0].value(0);
    }
    const QString used = *m_hiddenIndexColumn == u"IGNORED" ? QStringLiteral(" and ignored='NO'")
                         : *m_hiddenIndexColumn == u"IS_VISIBLE" ? QStringLiteral(" and is_visible='YES'")
                                                                 : QString();
    // seq_in_index <= count collects only the leading columns of each index; shorter indexes then
    // fail the size check.
    const QString text = db::sql(*this,
                                 QStringLiteral("select index_name, column_name from information_schema.statistics"
                                                " where table_schema=DATABASE() and table_name=? and seq_in_index<=?")
                                     + used + QStringLiteral(" order by index_name, seq_in_index"),
                                 table, int(columns.size()));
    QHash<QString, QStringList> indexes;
    QStringList order;
    for (const QStringList &row : selectTexts(text)) {
        // order keeps the indexes in the order the query returned them.
        if (!indexes.contains(row.value(0)))
            order << row.value(0);
        indexes[row.value(0)] << row.value(1);
    }
    // Only a name a statement can carry as it stands.
    const auto plain = [](const QString &name) {
        return std::all_of(name.begin(), name.end(), [](QChar c) {
            return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                   || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        });
    };
    // An index with any other character in its name is passed over even when its columns match.
    for (const QString &name : order) {
        const QStringList &cols = indexes[name];
        if (plain(name) && cols.size() == columns.size()
            && std::equal(cols.begin(), cols.end(), columns.begin(),
                          [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }))
            return name;
    }
    return {};
}

QByteArray Connection::encode(const QString &text)
{
    QString bad;
    // bad receives the characters Windows-1250 cannot hold, for the message.
    auto bytes = platform::toCp1250(text, &bad);
    if (!bytes)
        throw DbError(QStringLiteral("Text obsahuje znaky, které nelze uložit (kódování Windows-1250): %1").arg(bad));
    return *bytes;
}

QString Connection::decode(const QByteArray &bytes) { return platform::fromCp1250(bytes); }

QString Connection::quote(const QString &value)
{
    const QByteArray raw = encode(value);
    // mysql_real_escape_string needs room for every byte escaped plus a terminator. It takes the
    // session handle (connecting if needed) because escaping follows the session's character set.
    QByteArray out(raw.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long n = mysql_real_escape_string(handle(), out.data(), raw.constData(), raw.size());
    out.truncate(int(n));
    // Decoded back so the quoted value can be placed into statement text, which exec or
    // selectTexts encodes again.
    return QLatin1Char('\'') + decode(out) + QLatin1Char('\'');
}

QString Connection::quoteList(const QStringList &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &v : values)
        quoted << quote(v);
    return quoted.join(QLatin1Char(','));
}

quint64 Connection::exec(const QString &sql)
{
    send(encode(sql));
    // send has already made sure the session is open.
    MYSQL *my = m_mysql;
    quint64 affected = 0;
    // A CALL may hand back result sets; read them all off.
    do {
        const Result res(mysql_store_result(my));
        // A statement that should return rows but whose result could not be stored is an error.
        if (!res && mysql_field_count(my) != 0)
            raise();
        if (!res)
            affected += mysql_affected_rows(my) == quint64(-1) ? 0 : mysql_affected_rows(my);
    } while (mysql_next_result(my) == 0);
    // mysql_next_result ends the loop both when no result is left and on an error; only the error
    // leaves errno set.
    if (mysql_errno(my) != 0)
        raise();
    return affected;
}

quint64 Connection::lastInsertId() { return mysql_insert_id(handle()); }

QList<QStringList> Connection::selectTexts(const QString &sql)
{
    send(encode(sql));
    const Result res(mysql_store_result(m_mysql));
    // A statement that returns no result set also ends in raise.
    if (!res)
        raise();
    QList<QStringList> out;
    for (const Row &row : fetchRows(res.get()))
        out << rowTexts(row);
    return out;
}

bool refusedIndexHint(const DbError &error)
{
    // The code a statement gets when its index hint names an index the server does not use.
    return error.code() == ER_KEY_DOES_NOT_EXISTS;
}

void Connection::raise(const QString &context)
{
    // Without a session there is no error code: 0 and a fixed text.
    const unsigned code = m_mysql ? mysql_errno(m_mysql) : 0;
    const QString serverText = m_mysql ? decode(QByteArray(mysql_error(m_mysql))) : QStringLiteral("Není spojení s databází.");
    raise(code, serverText, context);
}

void Connection::raise(unsigned code, const QString &serverText, const QString &context)
{
    // The session ended under the statement: said as such, not as a failure to connect.
    const bool lost = sessionLost(code);
    // Code 0 is never translated; a lost session gets its own message instead of the general
    // translation.
    const QString translated = lost ? lostSessionMessage(code) : code ? translateServerError(*this, code, serverText) : QString();
    QString msg = translated.isEmpty() ? serverText : translated;
    if (!context.isEmpty())
        msg = context + QStringLiteral(": ") + msg;
    // A lost connection is opened again on the next use.
    if (lost)
        disconnect();
    // The server's text goes in as detail only when a translation replaced it in the message.
    throw DbError(msg, code, translated.isEmpty() ? QString() : serverText);
}

}  // namespace db
