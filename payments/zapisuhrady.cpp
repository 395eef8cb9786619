/*
 * Handles booking one diner's monthly payment by hand. najdiSymbol decodes a variable symbol and
 * resolves its class and diner through the ceny and zaci tables. nactiZaka loads the diner's
 * details. nactiMesic loads what the month owes and what its kind-1 row holds. zapisUhradu must be
 * given that loaded MesicUhrady, because it writes only while the row still matches it.
 */
#include "payments/zapisuhrady.h"

#include "billing/pravidla.h"
#include "common/core/schoolyear.h"
#include "platform/db/query.h"

namespace payments {

NalezenySymbol najdiSymbol(db::Connection &conn, const SkolniRokUhrad &rok, const QString &vs)
{
    NalezenySymbol n;
    // When rozloz cannot parse the symbol, n is returned as it was built, with stav Neplatny and
    // zero fields.
    const std::optional<billing::VariabilniSymbol> s = billing::VariabilniSymbol::rozloz(vs.trimmed());
    if (!s)
        return n;
    n.zaloha = s->zaloha;
    n.mesic = s->mesic;
    n.cisloZaka = s->cisloZaka;
    // The symbol carries only the last two digits of the year, so the month's calendar year in
    // this school year is compared modulo 100. For example, 2024 % 100 = 24 against a symbol year
    // of 23 gives JinyRok.
    n.rok = core::kalendarniRok(s->mesic, rok.skolniRokOd, rok.skolniRokDo);
    if (n.rok % 100 != s->rok) {
        n.stav = NalezenySymbol::JinyRok;
        return n;
    }
    n.stav = NalezenySymbol::Nalezen;

    db::Query q(conn);
    // When no class of the school year has this code, the result is Nalezen with an empty trida
    // and id 0. Otherwise the alphabetically first such class is taken for now.
    q.addSql(QStringLiteral("select trida from ceny where srok=? and vars=? order by trida"), rok.srok, s->vars);
    q.open();
    if (q.isEmpty())
        return n;
    n.trida = q.field(0).asString();
    q.close();
    q.clearSql();
    // Every diner the symbol names: of each class with that code, with that pupil number.
    q.addSql(QStringLiteral("select z.id, z.jmeno, z.trida from zaci z where z.srok=? and z.cislo_zaka=?"
                            " and z.trida in (select trida from ceny where srok=? and vars=?) order by z.id"),
             rok.srok, s->cisloZaka, rok.srok, s->vars);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        n.stravnici << QStringLiteral("%1 (%2, id %3)")
                           .arg(q.field(1).asString().trimmed(), q.field(2).asString().trimmed())
                           .arg(q.field(0).asInteger());
        // The first diner found fixes id and trida, so the class from ceny is replaced by that
        // diner's own class. With several diners, id is reset below, but trida keeps the first
        // one's class.
        if (n.stravnici.size() == 1) {
            n.id = int(q.field(0).asInteger());
            n.trida = q.field(2).asString();
        }
    }
    if (n.stravnici.size() > 1)
        n.id = 0;   // not one diner's symbol: nobody is picked
    return n;
}

std::optional<Zak> nactiZaka(db::Connection &conn, const QString &srok, int id)
{
    db::Query q(conn);
    q.addSql(QStringLiteral("select id, jmeno, ulice, psc, mesto, trida, cislo_zaka, ucet, kod_banky, spec_symb from zaci"
                            " where srok=? and id=?"),
             srok, id);
    q.open();
    // A missing diner gives nullopt rather than an empty Zak.
    if (q.isEmpty())
        return std::nullopt;
    Zak z;
    z.id = int(q.field(QStringLiteral("id")).asInteger());
    z.jmeno = q.field(QStringLiteral("jmeno")).asString();
    z.ulice = q.field(QStringLiteral("ulice")).asString();
    z.psc = q.field(QStringLiteral("psc")).asString();
    z.mesto = q.field(QStringLiteral("mesto")).asString();
    z.trida = q.field(QStringLiteral("trida")).asString();
    z.cisloZaka = int(q.field(QStringLiteral("cislo_zaka")).asInteger());
    z.ucet = q.field(QStringLiteral("ucet")).asString();
    z.kodBanky = q.field(QStringLiteral("kod_banky")).asString();
    z.specSymb = q.field(QStringLiteral("spec_symb")).asString();
    return z;
}

MesicUhrady nactiMesic(db::Connection &conn, const SkolniRokUhrad &rok, int id, int mesic)
{
    db::Query q(conn);
    q.addSql(QStringLiteral("select jidlo, castka, uhrazeno, dat_uhrady from jidlo where srok=? and id=? and mesic=?"
                            " and jidlo between 1 and ? order by jidlo"),
             rok.srok, id, mesic, rok.pocetjidel);
    q.open();
    MesicUhrady m;
    // dluzno adds up castka over every kind 1..pocetjidel, while the paid amount and date come
    // only from the kind-1 row. For example, kinds 1 and 2 billed 500 and 300 give dluzno 800,
    // with zaplaceno read from kind 1. With no kind-1 row, maRadek stays false.
    for (q.first(); !q.eof(); q.next()) {
        m.dluzno += q.field(QStringLiteral("castka")).asMoney();
        if (q.field(QStringLiteral("jidlo")).asInteger() == 1) {
            m.maRadek = true;
            m.zaplaceno = q.field(QStringLiteral("uhrazeno")).asMoney();
            m.dne = q.field(QStringLiteral("dat_uhrady")).asDate();
        }
    }
    return m;
}

ZapisUhrady zapisUhradu(db::Connection &conn, const QString &srok, int id, int mesic, const MesicUhrady &nacteny,
                        platform::Money zaplaceno, const QDate &dne)
{
    // The update matches only while uhrazeno and dat_uhrady still hold the loaded values. <=> is
    // null-safe equality, so a null date compares equal to a null.
    if (conn.exec(QStringLiteral("update jidlo set uhrazeno=?, dat_uhrady=? where srok=? and id=? and mesic=? and jidlo=1"
                                 " and uhrazeno=? and dat_uhrady<=>?"),
                  zaplaceno, dne, srok, id, mesic, nacteny.zaplaceno, nacteny.dne)
        > 0)
        return ZapisUhrady::Zapsano;
    // Nothing was updated, so a second query tells a missing kind-1 row (ChybiRadek) from one
    // whose payment no longer matches what was loaded (Zmeneno).
    const bool radek = !conn.selectTexts(db::sql(conn, QStringLiteral("select 1 from jidlo where srok=? and id=? and mesic=?"
                                                                      " and jidlo=1"),
                                                 srok, id, mesic))
                            .isEmpty();
    return radek ? ZapisUhrady::Zmeneno : ZapisUhrady::ChybiRadek;
}

}  // namespace payments
