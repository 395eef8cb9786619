#include "billing/porce.h"

#include "billing/pravidla.h"
#include "billing/vypocet.h"
#include "common/context.h"
#include "common/core/datamodel.h"
#include "common/core/daycodes.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QPair>
#include <QSet>
#include <cmath>

namespace billing {

namespace {

const KlicPorci kKlice[] = {
    {rvPorceSkupiny, "skupina", false},
    {rvPorceTridy, "trida", false},
    {rvPorceSazby, "sazba", false},
    {rvPorceTypPlatby, "typplatby", false},
    {rvPorceSkupinyDen, "skupina", true},
};

// The counts of one group of a day; they go in as the columns of kPocty.
struct Radek {
    QDate datum;
    int jidlo = 0;
    db::Arg klic = nullptr;
    int celkem = 0, odhlasek = 0, pocet = 0;
    platform::Money kccelkem, kcodhlasek, kcpocet;
    int obj[3] = {0, 0, 0};
    int vyd[3] = {0, 0, 0};
};

const char *const kPocty = "celkem,kccelkem,odhlasek,kcodhlasek,pocet,kcpocet,obj1,obj2,obj3,vyd1,vyd2,vyd3";

QString hodnoty(db::Connection &conn, const Radek &r)
{
    return db::sql(conn, QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), r.datum, r.jidlo, r.klic, r.celkem, r.kccelkem,
                   r.odhlasek, r.kcodhlasek, r.pocet, r.kcpocet, r.obj[0], r.obj[1], r.obj[2], r.vyd[0], r.vyd[1], r.vyd[2]);
}

// Every meal month of the school year except the months cancelled as a whole, with the diner's
// group, class and payment type (empty for a month without its diner).
void pripravPomD(Vypocet &v)
{
    db::Connection &conn = v.conn();
    QStringList dny;
    for (int d = 1; d <= 31; ++d)
        dny << QStringLiteral("j.") + core::sloupecOdhlasky(d) << QStringLiteral("j.") + core::sloupecObjednavky(d);
    // Keyed by month first, so each day's queries read one month's rows in a row.
    v.prikaz(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS pomD"));
    const QString select = QStringLiteral("select j.id,j.mesic,j.rok,j.jidlo,j.sazba,") + dny.join(QLatin1Char(','))
                           + QStringLiteral(",COALESCE(z.skupina,'') as skupina,COALESCE(z.trida,'') as trida,"
                                            "COALESCE(LEFT(z.ucet,1),'') as typplatby,COALESCE(z.kod_banky,'') as kod_banky"
                                            " from jidlo j LEFT JOIN zaci z ON (j.id=z.id and j.srok=z.srok)"
                                            " where j.zrusen<>? and j.srok=?");
    v.prikaz(db::sql(conn, QStringLiteral("CREATE TEMPORARY TABLE pomD (PRIMARY KEY (mesic,id,jidlo)) ") + select,
                     QStringLiteral("Z"), v.ctx().srok));
    v.prikaz(db::sql(conn, QStringLiteral("UPDATE pomD SET typplatby=? where kod_banky<>''"), typPlatby::banka));
    if (v.ctx().maSporoziro)
        v.prikaz(db::sql(conn, QStringLiteral("UPDATE pomD SET typplatby=? where kod_banky=?"), typPlatby::sporoziro,
                         kodSporitelny));
}

QSet<QPair<int, int>> svatky(Vypocet &v)
{
    QSet<QPair<int, int>> s;
    for (const QStringList &r : v.conn().selectTexts(
             db::sql(v.conn(), QStringLiteral("select mesic, den from svatky where srok=?"), v.ctx().srok)))
        s.insert({r.value(0).toInt(), r.value(1).toInt()});
    v.pridejPrikazy(1);
    return s;
}

// The day's groups of one day column (a cancellation or an order code) of the rows of the
// day's month; each group gives count, code, meal kind, key and price sum.
template <class Fn>
void skupinyDne(Vypocet &v, const KlicPorci &k, const QString &sloupec, const QDate &den, Fn &&zpracuj)
{
    const db::Name klic{QString::fromLatin1(k.sloupec)};
    db::Query q(v.conn());
    q.addSql(QStringLiteral("select count(*) as popo, ") + db::exactText(db::Name(sloupec).text)
                 + QStringLiteral(" as dd, jidlo, ?, SUM(sazba) as sasa from pomD"),
             klic);
    q.addSql(QStringLiteral(" where mesic=? and rok=?"), den.month(), den.year());
    q.addSql(QStringLiteral(" group by dd, jidlo, ?"), klic);
    q.open();
    v.pridejPrikazy(1);
    const bool castka = klic.text == QLatin1String("sazba");
    for (q.first(); !q.eof(); q.next()) {
        Radek r;
        r.datum = den;
        r.jidlo = int(q.field(QStringLiteral("jidlo")).asInteger());
        r.klic = castka ? db::Arg(q.field(3).asMoney()) : db::Arg(q.field(3).asString());
        zpracuj(r, int(q.field(QStringLiteral("popo")).asInteger()), q.field(QStringLiteral("dd")).asString(),
                q.field(QStringLiteral("sasa")).asMoney());
    }
}

// The value lines of one serving day t: its groups by cancellation, then by order code.
QStringList radkyDne(Vypocet &v, const KlicPorci &k, const QDate &t)
{
    db::Connection &conn = v.conn();
    QStringList radky;
    skupinyDne(v, k, core::sloupecOdhlasky(t.day()), t, [&](Radek &r, int popo, const QString &dd, platform::Money sasa) {
        r.celkem = popo;
        r.kccelkem = sasa;
        if (core::denOdhlasen(dd)) {
            r.odhlasek = popo;
            r.kcodhlasek = sasa;
        } else {
            r.pocet = popo;
            r.kcpocet = sasa;
        }
        radky << hodnoty(conn, r);
    });
    skupinyDne(v, k, core::sloupecObjednavky(t.day()), t, [&](Radek &r, int popo, const QString &dd, platform::Money) {
        const core::Porce porce = core::porceZObjednavky(dd);
        if (porce.druh == core::Porce::Druh::Nepocita)
            return;
        r.obj[porce.menu - 1] = popo;
        if (porce.druh == core::Porce::Druh::VydanoAObjednano)
            r.vyd[porce.menu - 1] = popo;
        radky << hodnoty(conn, r);
    });
    return radky;
}

// One insert of the day's groups per working day of the range, to be run together later.
QStringList prikazyDni(Vypocet &v, const KlicPorci &k, const QSet<QPair<int, int>> &volno)
{
    ParametryVypoctu &p = v.p();
    const platform::ProgressWithParts &prubeh = v.prubeh();
    const int n = p.datumOd.isValid() && p.datumDo.isValid()
                      ? int(std::lround(double(p.datumOd.secsTo(p.datumDo)) / 86400.0))
                      : -1;
    if (n > 0)
        prubeh.part(0, n);
    const QString vlozit = QStringLiteral("INSERT into disketa (datum,jidlo,%1,%2) VALUES ")
                               .arg(QLatin1String(k.sloupec), QLatin1String(kPocty));
    QStringList prikazy;
    for (int i = 0; i <= n; ++i) {
        if (n > 0)
            prubeh.part(i, n);
        p.datumDne = p.datumOd.addDays(i);
        const QDate t = p.datumDne.date();
        if (volno.contains({t.month(), t.day()}) || core::jeVikend(t))
            continue;
        p.mesicVypoctu = qint16(t.month());
        const QStringList radky = radkyDne(v, k, t);
        if (!radky.isEmpty())
            prikazy << vlozit + radky.join(QLatin1Char(','));
    }
    return prikazy;
}

// The day inserts, then the totals over the range in place of the day rows, in the order of
// their key (text keys in Czech alphabetical order); one transaction.
void zapisSoucty(Vypocet &v, const KlicPorci &k, const QStringList &prikazy)
{
    db::Connection &conn = v.conn();
    const QString sloupec = QLatin1String(k.sloupec);
    const QString predSloupcem = (k.zaDen ? QStringLiteral("datum,") : QString()) + QStringLiteral("jidlo,");
    const QString klic = predSloupcem + sloupec;
    const QString poradi = predSloupcem + (sloupec == QLatin1String("sazba") ? sloupec : db::czechText(sloupec));
    db::Transaction tr(conn);
    for (const QString &prikaz : prikazy)
        v.prikaz(prikaz);
    v.prubeh().overall(8, 10);
    const QString posledni = conn.selectTexts(QStringLiteral("select COALESCE(max(ids),0) from disketa")).value(0).value(0);
    v.pridejPrikazy(1);
    v.prikaz(db::sql(conn,
                     QStringLiteral("INSERT into disketa (") + klic + QLatin1Char(',') + QLatin1String(kPocty)
                         + QStringLiteral(") select ") + klic
                         + QStringLiteral(",sum(celkem),sum(kccelkem),sum(odhlasek),sum(kcodhlasek),sum(pocet),sum(kcpocet),"
                                          "sum(obj1),sum(obj2),sum(obj3),sum(vyd1),sum(vyd2),sum(vyd3) from disketa"
                                          " where zrusen<>? and ids<=? group by ")
                         + klic + QStringLiteral(" order by ") + poradi,
                     QStringLiteral("Z"), posledni.toLongLong()));
    v.prikaz(db::sql(conn, QStringLiteral("DELETE from disketa where ids<=?"), posledni.toLongLong()));
    tr.commit();
}

}  // namespace

const KlicPorci *klicPorci(int rezim)
{
    for (const KlicPorci &k : kKlice) {
        if (k.rezim == rezim)
            return &k;
    }
    return nullptr;
}

void PocetPorciDni(Vypocet &v)
{
    const KlicPorci *k = klicPorci(v.p().rezim);
    if (!k)
        return;
    const platform::ProgressWithParts &prubeh = v.prubeh();
    prubeh.overall(1, 10);
    pripravPomD(v);
    const QSet<QPair<int, int>> volno = svatky(v);
    prubeh.overall(2, 10);
    // The day inserts all run in one transaction at the end, so a failed reading leaves
    // `disketa` empty.
    const QStringList prikazy = prikazyDni(v, *k, volno);
    prubeh.overall(6, 10);   // the days are done

    zapisSoucty(v, *k, prikazy);
    prubeh.overall(10, 10);
}

}  // namespace billing
