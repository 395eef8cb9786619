#pragma once

#include "tests/support/testdb.h"

#include <QString>

namespace testsupport {

// A change a diner makes on the ordering site: the row of `zmeny` with its time, and the
// school's time of the last change. typ is SQL text ("NULL", "''", "'web'").
inline void zmenaNaWebu(TestDatabase &online, int id, const QString &datum, const QString &objP, const QString &objN,
                        const QString &typ = QStringLiteral("NULL"), const QString &jidlo = QStringLiteral("1"))
{
    online.run(QStringLiteral("INSERT INTO zmeny (ICO, id, datum, jidlo, obj_p, obj_n, DATCAS, TYP, dentx, skupina)"
                              " VALUES ('70985103', %1, '%2', '%3', '%4', '%5', '2026-10-26 08:05:09', %6, '', '1');"
                              "UPDATE skola SET POSLZMENA='2026-10-26 08:05:09' WHERE ICO='70985103';")
                   .arg(id)
                   .arg(datum, jidlo, objP, objN, typ));
}

}  // namespace testsupport
