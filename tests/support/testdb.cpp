#include "tests/support/testdb.h"

#include "platform/db/query.h"
#include "platform/db/script.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>
#include <unistd.h>

namespace testsupport {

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

QString schoolCharset()
{
    const QString c = qEnvironmentVariable("OBEDAR_TEST_CHARSET");
    if (c.isEmpty())
        return QStringLiteral("cp1250");
    static const QRegularExpression name(QStringLiteral("^[a-z0-9_]+$"));
    if (!name.match(c).hasMatch())
        throw std::runtime_error("OBEDAR_TEST_CHARSET is no character set name");
    return c;
}

QString firstValue(db::Connection &conn, const QString &sql)
{
    db::Query q(conn);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QStringLiteral("<none>") : q.field(0).asString();
}

TestDatabase::TestDatabase(Schema schema, const QString &password) : m_password(password)
{
    m_name = QStringLiteral("t%1_%2").arg(::getpid()).arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    m_admin = std::make_unique<db::Connection>(adminSettings());
    db::Connection &a = *m_admin;
    // OBEDAR_TEST_CHARSET lays the school's text columns out in another character set
    // (latin2, utf8mb4); the connection stays Windows-1250.
    const QString charset = schema == School ? schoolCharset() : QStringLiteral("cp1250");
    a.exec(QStringLiteral("CREATE DATABASE `%1` DEFAULT CHARACTER SET %2").arg(m_name, charset));
    for (const char *host : {"127.0.0.1", "localhost"}) {
        a.exec(QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY %3").arg(m_name, QLatin1String(host), a.quote(password)));
        a.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%1'@'%2'").arg(m_name, QLatin1String(host)));
    }
    a.exec(QStringLiteral("USE `%1`").arg(m_name));
    QString script = sourceFile(schema == School ? QStringLiteral("sql/school.sql") : QStringLiteral("sql/online.sql"));
    run(script.replace(QStringLiteral("CHARSET=cp1250"), QStringLiteral("CHARSET=") + charset));
}

TestDatabase::~TestDatabase()
{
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
    db::ScriptRunner r(*m_admin);
    r.setScript(sql);
    r.execute();
}

}  // namespace testsupport
