#include "exchange/denik.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace exchange {

void zapisDoDeniku(db::Connection& conn, const ZmenaObjednavky& z)
{
    // Rows of the terminal leave the column out: they need no upgraded journal.
    const QString odkud = z.ident ? db::sql(conn, QStringLiteral("?,ident=?"), z.odkud, *z.ident) : conn.quote(z.odkud);
    const QString sloupce =
        db::sql(conn, QStringLiteral("INSERT into zmeny SET id=?,datum=?,jidlo=?,obj_p=?,obj_n=?,datcas=?,odkud="), z.id,
                z.datum, z.jidlo, z.objP, z.objN, z.datcas)
        + odkud + QStringLiteral(",zapis=");
    conn.exec(sloupce + (z.zapis ? conn.quote(*z.zapis) : QStringLiteral("NOW()")));
}

} // namespace exchange
