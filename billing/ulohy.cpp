/*
 * Holds the jobs that fill or reshape disketa: payment-type filters, summaries, one-time-advance
 * bills, the non-payer list, the diner card and the regular-payment totals. Each job takes the
 * Vypocet and uses its connection, its request p() and the program context ctx(), reporting
 * progress as overall(step, 10). Jobs of several statements wrap them in a db::Transaction
 * committed at the end. vychoziUlohy gathers the jobs, together with PocetPorciDni, into the Ulohy
 * table the run calls.
 */
#include "billing/ulohy.h"

#include "billing/porce.h"
#include "billing/pravidla.h"
#include "billing/vypocet.h"
#include "common/context.h"
#include "common/core/schoolyear.h"
#include "common/core/texthelpers.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace billing::ulohy {

namespace {

// Rows with any other type letter, an empty one included, are removed; modes 1 to 5 differ only in
// the letter.
void ponechTyp(Vypocet &v, QLatin1String typ)
{
    v.prubeh().overall(1, 10);
    v.prikaz(db::sql(v.conn(), QStringLiteral("delete from disketa where typplatby<>?"), typ));
    v.prubeh().overall(10, 10);
}

}  // namespace

void Sumarne(Vypocet &v)
{
    v.prubeh().overall(1, 10);
    // Column name of the group key: split id 0 (Skupiny) groups by skupina, any other id by
    // typplatby.
    const db::Name klic(v.p().rozdelit == 0 ? QStringLiteral("skupina") : QStringLiteral("typplatby"));
    db::Transaction t(v.conn());
    // The sums go to the helper table pomD first. disketa is emptied only after that, because the
    // summary rows replace the month rows in the same table.
    v.vytvorPomD(db::sql(v.conn(),
                         QStringLiteral("select ? as klic, jidlo, sum(celkem) as sc, sum(odhlasek) as so, sum(pocet) as sp,"
                                        " sum(kccelkem) as sck, sum(kcodhlasek) as sok, sum(kcpocet) as spk, sum(pzal) as spzal"
                                        " from disketa group by ?, jidlo"),
                         klic, klic));
    v.prubeh().overall(5, 10);
    v.prikaz(QStringLiteral("delete from disketa"));
    // kc is the meal amount plus regular payment, e.g. spk 800 and spzal 200 give 1000. The
    // request's month and year are stamped on each row, since the grouped rows carry none.
    v.prikaz(db::sql(v.conn(),
                     QStringLiteral("INSERT into disketa (?, jidlo, celkem, odhlasek, pocet, kccelkem, kcodhlasek, kcpocet, pzal, kc,"
                                    " mesic, rok)"
                                    " select klic, jidlo, sc, so, sp, sck, sok, spk, spzal, spk+spzal, ?, ? from pomD"
                                    " where sc<>0 or spzal<>0 order by klic, jidlo"),
                     klic, v.p().mesicVypoctu, v.p().rokVypoctu));
    t.commit();
    v.prubeh().overall(10, 10);
}

void Sporoziro(Vypocet &v) { ponechTyp(v, typPlatby::sporoziro); }
void Slozenky(Vypocet &v) { ponechTyp(v, typPlatby::slozenka); }
void Hotove(Vypocet &v) { ponechTyp(v, typPlatby::hotove); }
void Banky(Vypocet &v) { ponechTyp(v, typPlatby::banka); }
void Faktury(Vypocet &v) { ponechTyp(v, typPlatby::faktura); }

void VyberJrZ(Vypocet &v)
{
    v.prubeh().overall(1, 10);
    db::Transaction t(v.conn());
    v.prikaz(db::sql(v.conn(),
                     QStringLiteral("INSERT into disketa (id, jmeno, ulice, psc, mesto, cislo_zaka, trida, karta, skupina, ucet,"
                                    " kod_banky, spec_symb, jr_zaloha, typplatby, kc)"
                                    " select id, jmeno, ulice, psc, mesto, cislo_zaka, trida, karta, skupina, ucet,"
                                    " kod_banky, spec_symb, jr_zaloha, LEFT(ucet,1), jr_zaloha from zaci"
                                    " where srok=? and jr_zaloha<>0 order by id"),
                     v.ctx().srok));
    v.dosadTypPlatby();
    v.prubeh().overall(5, 10);

    // The amount in words, once for each amount billed.
    db::Query q(v.conn());
    // Amounts are collected first, and each distinct kc is updated once, so castkaSlovy runs once
    // per amount rather than per row; progress counts those amounts.
    q.setSql(QStringLiteral("select distinct kc from disketa"));
    q.open();
    v.pridejPrikazy(1);
    QList<platform::Money> castky;
    for (q.first(); !q.eof(); q.next())
        castky << q.field(0).asMoney();
    for (int i = 0; i < castky.size(); ++i) {
        v.prikaz(db::sql(v.conn(), QStringLiteral("UPDATE disketa SET slovy=? where kc=?"), core::castkaSlovy(castky[i].hellers()),
                         castky[i]));
        v.prubeh().overall(i + 1, int(castky.size()));
    }
    t.commit();
}

void Neplatici(Vypocet &v)
{
    v.prubeh().overall(1, 10);
    // Months up to the requested one, as rok * 100 + mesic.
    const int l = core::obdobi(v.p().rokVypoctu, v.p().mesicVypoctu);
    db::Transaction t(v.conn());
    // Payments are recorded on kind 1; months cancelled as a whole are listed too.
    v.prikaz(db::sql(v.conn(),
                     QStringLiteral("INSERT into disketa (id, jidlo, mesic, rok, sazba, uhrazeno, dat_uhrady, castka)"
                                    " select id, jidlo, mesic, rok, sazba, uhrazeno, dat_uhrady, castka from jidlo"
                                    " where srok=? and jidlo=1 and rok*100+mesic<=? order by id, rok, mesic"),
                     v.ctx().srok, l));
    v.prubeh().overall(4, 10);
    // The other kinds add what they billed, unless their month is cancelled as a whole.
    if (v.ctx().pocetjidel >= 2) {
        // Kinds 2 up to pocetjidel are summed per diner and month and added to the kind-1 row's
        // castka; a month with no kind-1 row gets nothing, as the update only touches existing
        // rows.
        v.prikaz(db::sql(v.conn(),
                         QStringLiteral("UPDATE disketa d JOIN (select id, mesic, sum(castka) as castka from jidlo"
                                        " where srok=? and jidlo between 2 and ? and rok*100+mesic<=? and zrusen=''"
                                        " group by id, mesic) k ON k.id=d.id and k.mesic=d.mesic"
                                        " SET d.castka=d.castka+k.castka"),
                         v.ctx().srok, int(v.ctx().pocetjidel), l));
    }
    v.prubeh().overall(7, 10);
    // Mode 200 keeps the months whose paid amount differs from the billed one; any other mode (the
    // payment-date print) keeps exactly month l, paid or not.
    if (v.p().rezim == rvNeplatici)
        v.prikaz(db::sql(v.conn(), QStringLiteral("DELETE from disketa where uhrazeno=castka or rok*100+mesic>?"), l));
    else
        v.prikaz(db::sql(v.conn(), QStringLiteral("DELETE from disketa where rok*100+mesic<>?"), l));
    t.commit();
    v.prubeh().overall(10, 10);
}

void SmazTypPlatby(Vypocet &v)
{
    v.prubeh().overall(1, 10);
    // Each character of typyPlateb is one type, so two letters give a two-item list bound into NOT
    // IN. An empty request deletes every row, and rows with an empty type go in both branches.
    QStringList typy;
    for (const QChar ch : v.p().typyPlateb)
        typy << QString(ch);
    if (typy.isEmpty())
        v.prikaz(QStringLiteral("delete from disketa"));
    else
        v.prikaz(db::sql(v.conn(), QStringLiteral("delete from disketa where typplatby='' or typplatby NOT IN (?)"), typy));
    v.prubeh().overall(10, 10);
}

void Karta(Vypocet &v)
{
    v.prubeh().overall(1, 10);
    // A single insert with no transaction: every meal kind and month of the diner, in date order.
    v.prikaz(db::sql(v.conn(),
                     QStringLiteral("INSERT into disketa (id, mesic, rok, sazba, uhrazeno, dat_uhrady, castka, zrusen, jidlo, pzal)"
                                    " select id, mesic, rok, sazba, uhrazeno, dat_uhrady, castka, zrusen, jidlo, pzal from jidlo"
                                    " where srok=? and id=? order by rok, mesic, jidlo"),
                     v.ctx().srok, v.p().idZaka));
    v.prubeh().overall(10, 10);
}

void pravPlatby(Vypocet &v)
{
    v.prubeh().overall(1, 10);
    // When present, the class condition is appended as SQL text after the bound school-year
    // filter, so it must be a complete expression.
    const std::optional<QString> tridy = v.podminkaTrid();
    db::Transaction t(v.conn());
    v.prikaz(db::sql(v.conn(),
                     QStringLiteral("INSERT into disketa (id, jmeno, ulice, psc, mesto, cislo_zaka, trida, datumnaroz, karta, skupina,"
                                    " ucet, kod_banky, spec_symb, telefon, email, heslo)"
                                    " select id, jmeno, ulice, psc, mesto, cislo_zaka, trida, datumnaroz, karta, skupina,"
                                    " ucet, kod_banky, spec_symb, telefon, email, heslo from zaci where srok=?"),
                     v.ctx().srok)
             + (tridy ? QStringLiteral(" and ") + *tridy : QString()));
    v.prubeh().overall(4, 10);
    // Months 9–12 sum into pzal and months 1–8 into jr_zaloha; pomD is keyed by id for the join
    // below.
    v.vytvorPomD(db::sql(v.conn(),
                         QStringLiteral("select id, sum(IF(mesic<9,0,pzal)) as pzal, sum(IF(mesic<9,pzal,0)) as jr_zaloha"
                                        " from jidlo where srok=? group by id"),
                         v.ctx().srok),
                 QStringLiteral("id"));
    v.prubeh().overall(7, 10);
    // Diners with no jidlo rows have no pomD row and keep pzal and jr_zaloha as inserted.
    v.prikaz(QStringLiteral("UPDATE disketa d, pomD p SET d.pzal=p.pzal, d.jr_zaloha=p.jr_zaloha where d.id=p.id"));
    t.commit();
    v.prubeh().overall(10, 10);
}

void smazZaNula(Vypocet &v)
{
    // Only rows that are both cancelled as a whole (zrusen not empty) and priced at a zero rate
    // are deleted.
    v.prikaz(QStringLiteral("delete from disketa where zrusen<>'' and sazba=0"));
    v.prubeh().overall(10, 10);
}

void smazOstaCen(Vypocet &v)
{
    v.prubeh().overall(1, 10);
    const QList<QStringList> radek =
        v.conn().selectTexts(db::sql(v.conn(), QStringLiteral("select cislojidla from dni where srok=?"), v.ctx().srok));
    v.pridejPrikazy(1);
    // Only the first dni row counts; with none the kind is 0, so every row with a non-zero jidlo
    // is deleted.
    const int cislojidla = radek.isEmpty() ? 0 : radek.first().value(0).toInt();
    v.prikaz(db::sql(v.conn(), QStringLiteral("delete from disketa where jidlo<>?"), cislojidla));
    v.prubeh().overall(10, 10);
}

}  // namespace billing::ulohy

namespace billing {

Ulohy vychoziUlohy()
{
    Ulohy u;
    // PocetPorciDni comes from porce.h; every other entry is a job defined above.
    u.PocetPorciDni = PocetPorciDni;
    u.Neplatici = ulohy::Neplatici;
    u.SmazTypPlatby = ulohy::SmazTypPlatby;
    u.Karta = ulohy::Karta;
    u.VyberJrZ = ulohy::VyberJrZ;
    u.Sumarne = ulohy::Sumarne;
    u.Sporoziro = ulohy::Sporoziro;
    u.Slozenky = ulohy::Slozenky;
    u.Hotove = ulohy::Hotove;
    u.Banky = ulohy::Banky;
    u.Faktury = ulohy::Faktury;
    u.smazZaNula = ulohy::smazZaNula;
    u.smazOstaCen = ulohy::smazOstaCen;
    u.pravPlatby = ulohy::pravPlatby;
    return u;
}

}  // namespace billing
