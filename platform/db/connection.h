#pragma once

#include "platform/db/statement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

struct st_mysql;

namespace db {

// A database or SQL failure. The message is what the clerk reads; where it translates a server
// error, the server's own text is the detail. what() carries both as UTF-8.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, unsigned code = 0, const QString &detail = {});
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }
    unsigned code() const { return m_code; }

private:
    QString m_message;
    QString m_detail;
    unsigned m_code;
};

struct ConnectionSettings {
    QString host = QStringLiteral("127.0.0.1");
    unsigned port = 0;          // 0: the client library's default
    QString database;
    QString user;
    QString password;
    QString unixSocket;         // set only by tools and tests
    bool utf8Password = false;  // tools: the password as the server's own client sends it
    bool compress = false;      // the client protocol's compression: for a slow line only
};

// One MySQL connection in Windows-1250; connects on first use.
class Connection {
public:
    explicit Connection(ConnectionSettings settings = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const ConnectionSettings &settings() const { return m_settings; }
    // Changing where to connect drops an open connection.
    void setSettings(const ConnectionSettings &settings);
    void setDatabase(const QString &name);
    void setUser(const QString &name);

    bool isConnected() const { return m_mysql != nullptr; }
    void connect();
    void disconnect();
    st_mysql *handle();   // connects on demand
    // Which session is open: a new number for each connect, 0 while none is. A guard keeps the
    // number it started in and touches the connection only while that session lasts.
    quint64 session() const { return m_mysql ? m_session : 0; }
    // The open handle while session is still the open one, else null; never connects.
    st_mysql *handleOf(quint64 s) const { return s != 0 && s == session() ? m_mysql : nullptr; }

    // The longest packet the server takes from this session (its max_allowed_packet, read once
    // per session); connects on demand.
    qsizetype maxPacket();
    // Sends one statement as one packet, refused here with a clear message when the server
    // would refuse it (and drop the session). Raises the server's error.
    void send(const QByteArray &statement);

    // The one way values go into SQL text: 'text' with every special character escaped.
    QString quote(const QString &value);
    // 'a','b','c' for an IN list; empty input gives the empty text.
    QString quoteList(const QStringList &values);

    // Text for the server; refuses characters Windows-1250 cannot hold.
    static QByteArray encode(const QString &text);
    static QString decode(const QByteArray &bytes);

    // Runs a statement that returns no rows; gives the number of rows it matched.
    quint64 exec(const QString &sql);
    // The same with values for the "?" marks of pattern (see statement.h).
    template <class A, class... R>
    quint64 exec(const QString &pattern, const A &first, const R &...rest)
    {
        return exec(db::sql(*this, pattern, first, rest...));
    }
    quint64 lastInsertId();
    // Rows of a query as text (small lookups of our own).
    QList<QStringList> selectTexts(const QString &sql);

    // Columns of the table's primary key in key order (empty when it has none); asked of the
    // server once per table while connected.
    QStringList primaryKey(const QString &database, const QString &table);
    // The name (letters, digits, "_") of an index of the table (this database) whose first
    // columns are columns, or the empty text when it has none; asked of the server each time. For an index hint where
    // the optimizer would read far more rows without it: an index the server keeps hidden
    // (ignored, invisible) does not count.
    QString indexStartingWith(const QString &table, const QStringList &columns);

    // Rows of a multi-row INSERT bound as arrays where the server takes them (MariaDB); off,
    // a script sends them as text, as to a MySQL server.
    void setBoundArrays(bool on) { m_boundArrays = on; }
    bool boundArrays() const { return m_boundArrays; }

    // Set while a Transaction guard is open; a connection lost meanwhile is not reopened.
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Raises the server's last error as DbError.
    [[noreturn]] void raise(const QString &context = {});
    // The same for an error read before (a statement handle's, closed since); a lost session
    // is closed here as in raise().
    [[noreturn]] void raise(unsigned code, const QString &serverText, const QString &context = {});

private:
    friend class Transaction;
    friend class Zamek;
    ConnectionSettings m_settings;
    st_mysql *m_mysql = nullptr;
    quint64 m_session = 0;
    bool m_boundArrays = true;
    qsizetype m_maxPacket = 0;   // 0: not read in this session yet
    int m_transactionDepth = 0;
    bool m_transactionLost = false;
    bool m_transactionDoomed = false;   // an inner guard rolled back
    int m_locksHeld = 0;       // Zamek holds in this session
    bool m_lockLost = false;   // the session ended under them: nothing runs until they let go
    QHash<QString, QStringList> m_keys;
    std::optional<QString> m_hiddenIndexColumn;   // the server's column for a hidden index, once asked
};

// The server refused a statement's index hint: the index is gone or hidden.
bool refusedIndexHint(const DbError &error);

// Runs work with the hint for the index of table whose first columns are columns
// (" FORCE INDEX (`name`)", put after the table's name) or with the empty text when there is
// none; should the server refuse the hint (the index dropped or hidden since it was looked
// up), once more without it. Gives what work gives.
template <class Work>
auto withIndexHint(Connection &conn, const QString &table, const QStringList &columns, Work work)
    -> decltype(work(QString()))
{
    const QString index = conn.indexStartingWith(table, columns);
    if (!index.isEmpty()) {
        try {
            return work(QStringLiteral(" FORCE INDEX (`%1`)").arg(index));
        } catch (const DbError &e) {
            if (!refusedIndexHint(e))
                throw;
        }
    }
    return work(QString());
}

}  // namespace db
