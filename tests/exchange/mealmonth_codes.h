#pragma once

#include "common/core/datamodel.h"
#include "platform/db/query.h"

#include <QDate>
#include <QString>

// The codes a meal month holds for a day, as "den|jidlo" (blank reads as empty).
inline QString kodyDne(db::Connection& conn, const QString& srok, int id, const QDate& datum, int jidlo = 1)
{
    db::Query q(conn);
    q.addSql(QStringLiteral("select ?, ? from jidlo where srok=? and id=? and mesic=? and jidlo=?"),
             db::Name(core::sloupecOdhlasky(datum.day())), db::Name(core::sloupecObjednavky(datum.day())), srok, id,
             datum.month(), jidlo);
    q.open();
    return q.field(0).asString() + u'|' + q.field(1).asString();
}
