#include "common/register.h"

#include "common/core/schoolyear.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace common {

int noveIdStravnika(db::Connection &conn)
{
    db::Query q(conn);
    q.addSql(QStringLiteral("select max(id) as maxid from zaci"));
    q.open();
    return int(q.field(QStringLiteral("maxid")).asInteger()) + 1;
}

namespace {

QString flag(bool set, const char *letter) { return set ? QString::fromLatin1(letter) : QStringLiteral(" "); }

}  // namespace

void zalozRadkyStravnika(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo,
                         int pocetjidel, const RadkyStravnika &radky)
{
    db::Transaction transaction(conn);
    for (int k = 1; k <= pocetjidel && k <= 6; ++k) {
        for (const core::MesicRoku &mr : core::mesiceSkolnihoRoku(skolniRokOd, skolniRokDo)) {
            const MesicJidla &m = radky.mesice[size_t(k - 1)][size_t(mr.mesic - 1)];
            const platform::Money pzal = (k == 1 && m.sPzal) ? m.pzal : platform::Money();
            conn.exec(QStringLiteral("insert into jidlo (id,srok,mesic,rok,jidlo,trida,sazba,zrusen,pzal) values (?,?,?,?,?,?,?,?,?)"),
                      radky.id, srok, mr.mesic, mr.rok, k, radky.trida, m.sazba, flag(m.zrusen, "Z"), pzal);
        }
        QStringList vzor;
        for (int n = 1; n <= 9; ++n)
            vzor << flag(radky.neprit[size_t(k - 1)][size_t(n - 1)], "T");
        conn.exec(QStringLiteral("insert into neprit (srok,id,trida,jidlo,neprit1,neprit2,neprit3,neprit4,neprit5,neprit6,"
                                 "neprit7,neprit8,neprit9) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  srok, radky.id, radky.trida, k, vzor[0], vzor[1], vzor[2], vzor[3], vzor[4], vzor[5], vzor[6], vzor[7], vzor[8]);
    }
    transaction.commit();
}

void smazStravnika(db::Connection &conn, const QString &srok, int id)
{
    db::Transaction transaction(conn);
    conn.exec(QStringLiteral("delete from zaci where srok=? and id=?"), srok, id);
    conn.exec(QStringLiteral("delete from jidlo where srok=? and id=?"), srok, id);
    conn.exec(QStringLiteral("delete from neprit where srok=? and id=?"), srok, id);
    transaction.commit();
}

}  // namespace common
