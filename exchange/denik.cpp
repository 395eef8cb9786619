#include "exchange/denik.h"

#include "platform/db/connection.h"

namespace exchange {

void zapisDoDeniku(db::Connection& conn, const ZmenaObjednavky& z)
{
    const QString sloupce = QStringLiteral(
        "INSERT into zmeny SET id=?,datum=?,jidlo=?,obj_p=?,obj_n=?,datcas=?,odkud=?,zapis=");
    if (z.zapis)
        conn.exec(sloupce + u'?', z.id, z.datum, z.jidlo, z.objP, z.objN, z.datcas, z.odkud, *z.zapis);
    else
        conn.exec(sloupce + QStringLiteral("NOW()"), z.id, z.datum, z.jidlo, z.objP, z.objN, z.datcas,
                  z.odkud);
}

} // namespace exchange
