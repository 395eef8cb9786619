#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>

namespace testsupport {

// Where the test server listens (scripts/db sets the environment).
db::ConnectionSettings adminSettings();

// Text of a file under the source tree.
QString sourceFile(const QString &relative);

// Character set of the test schools' text columns: OBEDAR_TEST_CHARSET, else that of
// OBEDAR_TEST_COLLATION, else cp1250.
QString schoolCharset();
// Their collation: OBEDAR_TEST_COLLATION, else empty (the character set's default).
QString schoolCollation();

// What a query gives, each value read as the program reads it: NULL and a single blank as the
// empty text (NULL as nullText where one is given).
// The first value of the first row; none without rows.
QString firstValue(db::Connection &conn, const QString &sql, const QString &none = QStringLiteral("<none>"));
// The same as a whole number (a count): 0 without rows.
qint64 firstNumber(db::Connection &conn, const QString &sql);
// Every row, its values joined by separator.
QStringList joinedRows(db::Connection &conn, const QString &sql, QChar separator = u'|',
                       const QString &nullText = QString());
// Every row as field name (lower case) -> value.
QList<QMap<QString, QString>> namedRows(db::Connection &conn, const QString &sql);

// Ends the session id as the server's administrator would, and returns once the server has
// ended it: a KILL returns before the session's locks are let go.
void killSession(db::Connection &admin, const QString &id);

// Ends, from a connection of its own, the first session in database that sleeps in a statement
// (SLEEP), as the server's administrator would; looks for one up to a minute, or until it
// goes out of scope. killed() waits until it has done or given up.
class KillWhenAsleep {
public:
    explicit KillWhenAsleep(const QString &database);
    ~KillWhenAsleep();
    KillWhenAsleep(const KillWhenAsleep &) = delete;
    KillWhenAsleep &operator=(const KillWhenAsleep &) = delete;
    bool killed();

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_killed{false};
    std::thread m_thread;
};

// Opens conn's session while the server takes packets of at most bytes, then gives the
// server its limit back: the session keeps the limit it began with.
void connectWithPacketLimit(db::Connection &conn, qint64 bytes);

// A database of its own for one test, made from sql/ and dropped afterwards, with a user
// named like the database (the program's convention) and the given password.
class TestDatabase {
public:
    enum Schema { School, Online };
    explicit TestDatabase(Schema schema = School, const QString &password = QStringLiteral("839063"));
    ~TestDatabase();

    QString name() const { return m_name; }
    // How the program would reach it: over TCP as the user of the same name.
    db::ConnectionSettings settings() const;
    db::Connection &admin() { return *m_admin; }
    // Runs SQL text (several statements) as the administrator inside this database.
    void run(const QString &sql);
    // Fills the school with the demo school of sql/demo.sql (school year 2026-2027).
    void loadDemo();

private:
    QString m_name;
    QString m_password;
    std::unique_ptr<db::Connection> m_admin;
};

// A fresh school database and a connection to it.
class SchoolDbTest : public ::testing::Test {
protected:
    SchoolDbTest() : conn(school.settings()) {}
    TestDatabase school;
    db::Connection conn;
};

}  // namespace testsupport
