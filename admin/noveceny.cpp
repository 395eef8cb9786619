/*
 * Rewrites prices in three UPDATE statements inside one transaction: the class price rows in ceny,
 * the diners' own prices in zaci, and the per-meal price of each meal month in jidlo. All three
 * use the same class or group condition vyber on the alias z. The last two also share the month
 * limit odMesice. prirazeniCen builds the SET list for the first two.
 */
#include "admin/noveceny.h"

#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QStringList>

namespace admin {

namespace {

// "z.sazba=12.00, z.sazba2=..., z.cena1=...": the class rows carry every kind's price, the
// diners' rows the first kind's only.
QString prirazeniCen(db::Connection &conn, const NoveCeny &nove, bool sazbyDruhu)
{
    QStringList sloupce;
    sloupce << db::sql(conn, QStringLiteral("z.sazba=?"), nove.sazby[0]);
    if (sazbyDruhu) {
        for (int k = 2; k <= 6; ++k)
            sloupce << db::sql(conn, QStringLiteral("z.?=?"), db::Name(QStringLiteral("sazba%1").arg(k)), nove.sazby[k - 1]);
    }
    for (int i = 1; i <= 7; ++i)
        sloupce << db::sql(conn, QStringLiteral("z.?=?"), db::Name(QStringLiteral("cena%1").arg(i)), nove.ceny[i - 1]);
    return sloupce.join(QStringLiteral(", "));
}

}  // namespace

ZmeneneCeny zmenCeny(db::Connection &conn, const NoveCeny &nove, const platform::Progress &krok)
{
    ZmeneneCeny zmeneno;
    // With neither a class nor a group, no transaction is opened and all three counts stay zero.
    if (nove.trida.isEmpty() && nove.skupina.isEmpty())
        return zmeneno;
    // Exact text, as the clerk picked it: the server's collation would match "1a" to "1A".
    // Class rows and diners both go by the alias z.
    const QString vyber = nove.trida.isEmpty()
                              ? db::sql(conn, db::exactText(QStringLiteral("z.skupina")) + QStringLiteral("=?"), nove.skupina)
                              : db::sql(conn, db::exactText(QStringLiteral("z.trida")) + QStringLiteral("=?"), nove.trida);
    // Year and month become one comparable number: rok 2019 and mesic 3 give 201903, and the
    // autumn months of the year before (2018xx) stay below it.
    const int odMesice = nove.rok * 100 + nove.mesic;
    constexpr int kroku = 3;

    db::Transaction transaction(conn);
    zmeneno.tridy = int(conn.exec(QStringLiteral("update ceny z set ") + prirazeniCen(conn, nove, true)
                                  + db::sql(conn, QStringLiteral(" where z.srok=? and "), nove.srok) + vyber));
    platform::report(krok, 1, kroku);

    QString zaci = prirazeniCen(conn, nove, false);
    if (nove.pzal)
        zaci += db::sql(conn, QStringLiteral(", z.pzal=?"), *nove.pzal);
    zmeneno.zaci = int(conn.exec(
        QStringLiteral("update zaci z set ") + zaci
        + db::sql(conn,
                  QStringLiteral(" where z.srok=? and exists (select 1 from jidlo j where j.srok=z.srok and j.id=z.id"
                                 " and j.rok*100+j.mesic>=?) and "),
                  nove.srok, odMesice)
        + vyber));
    platform::report(krok, 2, kroku);

    QString cena = QStringLiteral("j.sazba=case j.jidlo");
    // Each meal month takes the price of its own meal kind, jidlo 1 to 6; any other kind keeps its
    // sazba.
    for (int k = 1; k <= 6; ++k)
        cena += db::sql(conn, QStringLiteral(" when ? then ?"), k, nove.sazby[k - 1]);
    cena += QStringLiteral(" else j.sazba end");
    if (nove.pzal)
        cena += db::sql(conn, QStringLiteral(", j.pzal=if(j.jidlo=1, ?, j.pzal)"), *nove.pzal);
    // The join to zaci z is what lets vyber, written against z, limit the meal months to the
    // diner's class or group.
    zmeneno.mesice = int(conn.exec(QStringLiteral("update jidlo j join zaci z on z.srok=j.srok and z.id=j.id set ") + cena
                                   + db::sql(conn, QStringLiteral(" where j.srok=? and j.rok*100+j.mesic>=? and "), nove.srok, odMesice)
                                   + vyber));
    platform::report(krok, 3, kroku);
    // An exception from any of the three statements leaves this commit unreached.
    transaction.commit();
    return zmeneno;
}

}  // namespace admin
