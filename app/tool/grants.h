#pragma once

// What a server account may do on a database, judged from the lines of SHOW GRANTS (those of its
// enabled roles included, as the server lists them).

#include <QSet>
#include <QString>
#include <QStringList>

namespace core {

// The rights the grant lines give on the database (upper case, as "CREATE", "CREATE USER"):
// those on *.* and those on a database pattern the name matches (`zs\_%`.*). "GRANT OPTION"
// stands for rights that may be passed on. An empty name: the rights on *.* only. Lines on
// single tables, columns or routines and role memberships give nothing.
QSet<QString> grantedRights(const QStringList &grantLines, const QString &database);

}  // namespace core
