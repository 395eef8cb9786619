#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

// The school database as sql/school.sql lays it out, and how an existing school database is
// compared with it and brought up to date (new tables, columns, wider amounts, keys and
// indexes; nothing is dropped or narrowed, every row stays).
namespace schoolschema {

// The scripts of the school and the online database with their text columns in charset.
QString schoolScript(const QString &charset = QStringLiteral("cp1250"));
QString onlineScript(const QString &charset = QStringLiteral("cp1250"));

// The character sets a school database may keep its text in.
bool isKnownCharset(const QString &charset);

// One way the connected school database differs from ours.
struct Difference {
    QString what;            // Czech: what is missing or narrower
    QString effect;          // Czech: what the program cannot do (or does worse) until the upgrade
    QStringList menuItems;   // main-window items that cannot safely work until then
    QStringList statements;  // the changes that bring it up to date
    QStringList rounding;    // Czech: values the change rounds (table, column, count, largest change)
};

// How long the check and the upgrade wait for a table another session holds (seconds); then
// they stop with a Czech DbError saying that another workstation works with it.
inline constexpr int kWaitSeconds = 5;

// Differences of the database the connection works in; empty when it is up to date.
QList<Difference> check(db::Connection &conn, int waitSeconds = kWaitSeconds);

// The lines of SHOW GRANTS of the connected account, with those of its enabled roles.
QStringList grantLines(db::Connection &conn);

// The rights the upgrade needs and the user lacks (empty: none lacking).
QStringList missingRights(db::Connection &conn, const QList<Difference> &differences);

// Whether bringing the database up to date would round stored values.
bool rounds(const QList<Difference> &differences);

// Brings the database up to date and gives the number of statements run (0 when it was).
// Refused with a DbError before any change when the user lacks the rights, or when values
// would be rounded and roundingConfirmed is false; a step the server refuses or that waits
// too long for a table stops it with a message naming the steps done.
int upgrade(db::Connection &conn, int waitSeconds = kWaitSeconds, bool roundingConfirmed = false);

// The clerk's text: what differs and what it means.
QString report(const QList<Difference> &differences);

}  // namespace schoolschema
