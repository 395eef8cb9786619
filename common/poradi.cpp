/*
 * Joins the two czechText-wrapped columns with a comma. The alias "pomZ" gives "pomZ.trida" and
 * "pomZ.jmeno"; an empty alias gives the bare column names.
 */
#include "common/poradi.h"

#include "platform/db/statement.h"

namespace common {

QString poradiStravniku(const QString &alias)
{
    const QString tabulka = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return db::czechText(tabulka + QStringLiteral("trida")) + QLatin1Char(',') + db::czechText(tabulka + QStringLiteral("jmeno"));
}

}  // namespace common
