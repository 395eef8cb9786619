/*
 * Gives tests a throwaway MySQL database and the helpers to query and disturb it. Every connection
 * setting comes from the environment, with defaults under the source tree. TestDatabase creates a
 * uniquely named database and matching users, then runs the schema script through the
 * administrator connection with its character set rewritten. The query helpers read values as
 * text. killSession, KillWhenAsleep and connectWithPacketLimit use a separate administrator
 * connection to act on a session from outside.
 */
#include "tests/support/testdb.h"

#include "platform/db/query.h"
#include "platform/db/script.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QUuid>
#include <functional>
#include <unistd.h>

namespace testsupport {

// Environment values come first; an unset OBEDAR_DB_PORT reads as 0 and so falls back to 3407.
db::ConnectionSettings adminSettings()
{
    db::ConnectionSettings s;
    s.unixSocket = qEnvironmentVariable("OBEDAR_DB_SOCKET");
    s.port = qEnvironmentVariableIntValue("OBEDAR_DB_PORT");
    s.user = QStringLiteral("root");
    if (s.unixSocket.isEmpty())
        s.unixSocket = QStringLiteral(OBEDAR_SOURCE_DIR "/var/db/mysqld.sock");
    if (s.port == 0)
        s.port = 3407;
    s.compress = false;
    return s;
}

QString sourceFile(const QString &relative)
{
    QFile f(QStringLiteral(OBEDAR_SOURCE_DIR "/") + relative);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + relative.toStdString());
    return QString::fromUtf8(f.readAll());
}

namespace {

// Collations a test school may take (OBEDAR_TEST_COLLATION), each with its character set.
struct Razeni {
    const char *collation;
    const char *charset;
};
// Each collation is paired with its character set so schoolCharset can reject a pair that
// disagrees; for example, latin2_czech_cs belongs to latin2.
constexpr Razeni kCollations[] = {
    {"cp1250_general_ci", "cp1250"}, {"cp1250_czech_cs", "cp1250"}, {"cp1250_bin", "cp1250"},
    {"latin2_general_ci", "latin2"}, {"latin2_czech_cs", "latin2"}, {"latin2_bin", "latin2"},
    {"utf8mb4_general_ci", "utf8mb4"}, {"utf8mb4_czech_ci", "utf8mb4"}, {"utf8mb4_bin", "utf8mb4"},
};

// Unset gives null; a value outside the table throws rather than quietly falling back to the
// default.
const Razeni *collationEntry()
{
    const QString c = qEnvironmentVariable("OBEDAR_TEST_COLLATION");
    if (c.isEmpty())
        return nullptr;
    for (const Razeni &r : kCollations)
        if (c == QLatin1String(r.collation))
            return &r;
    throw std::runtime_error("OBEDAR_TEST_COLLATION is none of the collations a test school may take");
}

}  // namespace

QString schoolCharset()
{
    const QString c = qEnvironmentVariable("OBEDAR_TEST_CHARSET");
    // Looked up before the empty check, so an unknown collation throws even when no character set
    // is given. For example, COLLATION=utf8mb4_bin alone yields utf8mb4, while adding
    // CHARSET=latin2 throws.
    const Razeni *r = collationEntry();
    if (c.isEmpty())
        return r ? QString::fromLatin1(r->charset) : QStringLiteral("cp1250");
    if (c != QLatin1String("cp1250") && c != QLatin1String("latin2") && c != QLatin1String("utf8mb4"))
        throw std::runtime_error("OBEDAR_TEST_CHARSET is none of cp1250, latin2, utf8mb4");
    if (r && c != QLatin1String(r->charset))
        throw std::runtime_error("OBEDAR_TEST_COLLATION does not belong to OBEDAR_TEST_CHARSET");
    return c;
}

QString schoolCollation()
{
    const Razeni *r = collationEntry();
    return r ? QString::fromLatin1(r->collation) : QString();
}

namespace {

// Calls each on every row of the query, the query standing on the row.
void forEachRow(db::Connection &conn, const QString &sql, const std::function<void(db::Query &)> &each)
{
    db::Query q(conn);
    q.setSql(sql);
    q.open();
    for (q.first(); !q.eof(); q.next())
        each(q);
}

}  // namespace

QString firstValue(db::Connection &conn, const QString &sql, const QString &none)
{
    db::Query q(conn);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? none : q.field(0).asString();
}

qint64 firstNumber(db::Connection &conn, const QString &sql)
{
    db::Query q(conn);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInteger();
}

QStringList joinedRows(db::Connection &conn, const QString &sql, QChar separator, const QString &nullText)
{
    QStringList rows;
    forEachRow(conn, sql, [&](db::Query &q) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << (q.field(i).isNull() ? nullText : q.field(i).asString());
        rows << cells.join(separator);
    });
    return rows;
}

QList<QMap<QString, QString>> namedRows(db::Connection &conn, const QString &sql)
{
    QList<QMap<QString, QString>> rows;
    forEachRow(conn, sql, [&](db::Query &q) {
        QMap<QString, QString> row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.field(i).name().toLower(), q.field(i).asString());
        rows << row;
    });
    return rows;
}

void killSession(db::Connection &admin, const QString &id)
{
    admin.exec(QStringLiteral("KILL ") + id);
    const QString left = QStringLiteral("select count(*) from information_schema.processlist where id=") + id;
    // Polls every 5 ms, at most 1000 times (about five seconds), until the session is gone from
    // the process list; if it never goes, the function returns anyway.
    for (int attempt = 0; attempt < 1000 && firstValue(admin, left) != u"0"; ++attempt)
        QThread::msleep(5);
}

KillWhenAsleep::KillWhenAsleep(const QString &database)
    : m_thread([this, database] {
          try {
              // A connection of its own, opened inside the thread, so the test's connections are
              // never used from two threads.
              db::Connection admin(adminSettings());
              const QString asleep = db::sql(admin, QStringLiteral("select id from information_schema.processlist"
                                                                   " where db=? and state='User sleep' limit 1"),
                                             database);
              // 12000 polls of 5 ms come to about a minute; m_stop lets the destructor end the
              // search early.
              for (int attempt = 0; attempt < 12000 && !m_stop; ++attempt) {
                  const QString id = firstValue(admin, asleep, QString());
                  if (!id.isEmpty()) {
                      killSession(admin, id);
                      // Set only after killSession has seen the session end, so killed() being
                      // true means its locks are gone.
                      m_killed = true;
                      return;
                  }
                  QThread::msleep(5);
              }
          } catch (const std::exception &e) {
              ADD_FAILURE() << "killing the sleeping session: " << e.what();
          }
      })
{
}

KillWhenAsleep::~KillWhenAsleep()
{
    // Set before joining, so a thread still searching stops within one poll instead of running out
    // its minute.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool KillWhenAsleep::killed()
{
    // Joins first so the answer is final; once the thread has ended, m_killed no longer changes.
    if (m_thread.joinable())
        m_thread.join();
    return m_killed;
}

void connectWithPacketLimit(db::Connection &conn, qint64 bytes)
{
    db::Connection admin(adminSettings());
    // The old global limit is read before changing it, so it can be restored on every path.
    const QString old = firstValue(admin, QStringLiteral("select @@global.max_allowed_packet"));
    // A session takes the limit in force when it connects, so conn must reconnect while the
    // lowered value is set.
    conn.disconnect();
    admin.exec(QStringLiteral("SET GLOBAL max_allowed_packet=") + QString::number(bytes));
    try {
        conn.connect();
    } catch (...) {
        admin.exec(QStringLiteral("SET GLOBAL max_allowed_packet=") + old);
        throw;
    }
    admin.exec(QStringLiteral("SET GLOBAL max_allowed_packet=") + old);
}

TestDatabase::TestDatabase(Schema schema, const QString &password) : m_password(password)
{
    // For example, pid 4242 gives "t4242_" followed by the first ten hex digits of a fresh UUID,
    // keeping parallel test processes and repeated runs apart.
    m_name = QStringLiteral("t%1_%2").arg(::getpid()).arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    m_admin = std::make_unique<db::Connection>(adminSettings());
    db::Connection &a = *m_admin;
    // OBEDAR_TEST_CHARSET / OBEDAR_TEST_COLLATION lay the school's text columns out in another
    // character set (latin2, utf8mb4) or collation; the connection stays Windows-1250.
    const QString charset = schema == School ? schoolCharset() : QStringLiteral("cp1250");
    const QString collation = schema == School ? schoolCollation() : QString();
    // For example, utf8mb4 with utf8mb4_czech_ci gives "utf8mb4 COLLATE=utf8mb4_czech_ci", which
    // replaces each CHARSET=cp1250 in the schema script.
    const QString table = collation.isEmpty() ? charset : charset + QStringLiteral(" COLLATE=") + collation;
    a.exec(QStringLiteral("CREATE DATABASE `%1` DEFAULT CHARACTER SET %2%3")
               .arg(m_name, charset, collation.isEmpty() ? QString() : QStringLiteral(" COLLATE ") + collation));
    // The server matches an account by the host the client comes from, so both the TCP and the
    // local form are created and granted.
    for (const char *host : {"127.0.0.1", "localhost"}) {
        a.exec(QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY %3").arg(m_name, QLatin1String(host), a.quote(password)));
        a.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%1'@'%2'").arg(m_name, QLatin1String(host)));
    }
    // The schema script names its tables without a database, so the administrator connection must
    // stand in the new one first.
    a.exec(QStringLiteral("USE `%1`").arg(m_name));
    QString script = sourceFile(schema == School ? QStringLiteral("sql/school.sql") : QStringLiteral("sql/online.sql"));
    run(script.replace(QStringLiteral("CHARSET=cp1250"), QStringLiteral("CHARSET=") + table));
}

TestDatabase::~TestDatabase()
{
    // Errors are swallowed because a destructor must not throw; a failed drop leaves the database
    // and users on the server.
    try {
        m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
        for (const char *host : {"127.0.0.1", "localhost"})
            m_admin->exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%2'").arg(m_name, QLatin1String(host)));
    } catch (const std::exception &) {
    }
}

db::ConnectionSettings TestDatabase::settings() const
{
    db::ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = adminSettings().port;
    s.database = m_name;
    s.user = m_name;
    s.password = m_password;
    return s;
}

void TestDatabase::loadDemo() { run(sourceFile(QStringLiteral("sql/demo.sql"))); }

void TestDatabase::run(const QString &sql)
{
    // Runs on the administrator connection, which the constructor switched into this database with
    // USE.
    db::ScriptRunner r(*m_admin);
    r.setScript(sql);
    r.execute();
}

}  // namespace testsupport
