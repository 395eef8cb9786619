#include "common/register.h"

#include "common/core/schoolyear.h"
#include "platform/db/query.h"

namespace common {

int noveIdStravnika(db::Connection &conn)
{
    db::Query q(conn);
    q.addSql(QStringLiteral("select max(id) as maxid from zaci"));
    q.open();
    return int(q.field(QStringLiteral("maxid")).asInteger()) + 1;
}

void zalozRadkyStravnika(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo,
                         int pocetjidel, const RadkyStravnika &radky)
{
    const QString id = QString::number(radky.id);
    for (int k = 1; k <= pocetjidel && k <= 6; ++k) {
        for (const core::MesicRoku &mr : core::mesiceSkolnihoRoku(skolniRokOd, skolniRokDo)) {
            const MesicJidla &m = radky.mesice[size_t(k - 1)][size_t(mr.mesic - 1)];
            const platform::Money pzal = (k == 1 && m.sPzal) ? m.pzal : 0;
            conn.exec(QStringLiteral("insert into jidlo (id,srok,mesic,rok,jidlo,trida,sazba,zrusen,pzal) values (")
                      + id + QLatin1Char(',') + conn.quote(srok) + QLatin1Char(',') + QString::number(mr.mesic)
                      + QLatin1Char(',') + QString::number(mr.rok) + QLatin1Char(',') + QString::number(k)
                      + QLatin1Char(',') + conn.quote(radky.trida) + QLatin1Char(',') + platform::formatMoney(m.sazba)
                      + QLatin1Char(',') + conn.quote(m.zrusen ? QStringLiteral("Z") : QStringLiteral(" "))
                      + QLatin1Char(',') + platform::formatMoney(pzal) + QLatin1Char(')'));
        }
        QString cols, vals;
        for (int n = 1; n <= 9; ++n) {
            cols += QStringLiteral(",neprit") + QString::number(n);
            vals += QLatin1Char(',') + conn.quote(radky.neprit[size_t(k - 1)][size_t(n - 1)] ? QStringLiteral("T") : QStringLiteral(" "));
        }
        conn.exec(QStringLiteral("insert into neprit (srok,id,trida,jidlo") + cols + QStringLiteral(") values (")
                  + conn.quote(srok) + QLatin1Char(',') + id + QLatin1Char(',') + conn.quote(radky.trida)
                  + QLatin1Char(',') + QString::number(k) + vals + QLatin1Char(')'));
    }
}

void smazStravnika(db::Connection &conn, const QString &srok, int id)
{
    const QString where = QStringLiteral(" where srok=") + conn.quote(srok) + QStringLiteral(" and id=") + QString::number(id);
    conn.exec(QStringLiteral("delete from zaci") + where);
    conn.exec(QStringLiteral("delete from jidlo") + where);
    conn.exec(QStringLiteral("delete from neprit") + where);
}

}  // namespace common
