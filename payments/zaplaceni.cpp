#include "payments/zaplaceni.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace payments {

namespace {

// The batch's diners (alias z); binary compares, as the letters must match exactly.
QString clenove(db::Connection &conn, const Davka &d)
{
    if (d.druh == Davka::Sporoziro)
        return db::sql(conn, QStringLiteral("z.srok=? and binary z.kod_banky='0800'"), d.srok);
    return db::sql(conn, QStringLiteral("z.srok=? and ") + db::exactText(QStringLiteral("z.trida"))
                             + QStringLiteral("=? and binary left(z.ucet,1)='F'"),
                   d.srok, d.trida);
}

// Each diner's sum for the month over the meal kinds in use (alias s).
QString mesicniSoucty(db::Connection &conn, const Davka &d)
{
    return db::sql(conn,
                   QStringLiteral("(select id, sum(castka) as castka from jidlo where srok=? and mesic=? and jidlo between 1 and ?"
                                  " group by id) s"),
                   d.srok, d.mesic, d.pocetjidel);
}

}  // namespace

StavDavky nactiDavku(db::Connection &conn, const Davka &davka)
{
    db::Query q(conn);
    q.addSql(QStringLiteral("select count(*) as pocet, coalesce(sum(s.castka),0) as castka from zaci z left join ")
             + mesicniSoucty(conn, davka) + QStringLiteral(" on s.id=z.id where ") + clenove(conn, davka));
    q.open();
    return {int(q.field(QStringLiteral("pocet")).asInteger()), q.field(QStringLiteral("castka")).asMoney()};
}

VysledekZapisu zapisZaplaceni(db::Connection &conn, const Davka &davka, const StavDavky &nactena, const QDate &dne)
{
    db::Transaction transaction(conn);
    conn.exec(QStringLiteral("update jidlo j join zaci z on z.srok=j.srok and z.id=j.id join ") + mesicniSoucty(conn, davka)
              + db::sql(conn, QStringLiteral(" on s.id=j.id set j.uhrazeno=s.castka, j.dat_uhrady=? where j.srok=? and j.mesic=?"
                                             " and j.jidlo=1 and "),
                        dne, davka.srok, davka.mesic)
              + clenove(conn, davka));
    // Counted again inside the transaction: a batch that changed since it was loaded is not paid.
    VysledekZapisu v;
    v.stav = nactiDavku(conn, davka);
    if (v.stav != nactena)
        return v;
    transaction.commit();
    v.zapsano = true;
    return v;
}

}  // namespace payments
