#include "exchange/unattendedpass.h"

#include "common/core/karta.h"
#include "exchange/cardrecord.h"
#include "exchange/onlinedownload.h"
#include "exchange/onlinerules.h"
#include "exchange/terminalexchange.h"
#include "exchange/windowmonths.h"
#include "exchange/zamekprijmu.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/zpravy.h"

#include <QScopeGuard>

#include <variant>

namespace exchange {

PruchodAutomatu::PruchodAutomatu(db::Connection &skola, db::Connection &online, QString srok, QString ico,
                                 QString cesta, Skript spustSkript)
    : m_skola(skola), m_online(online), m_srok(std::move(srok)), m_ico(std::move(ico)), m_cesta(std::move(cesta)),
      m_spust(std::move(spustSkript)), m_log(terminal::logAutomatu)
{
    if (!platneIco(m_ico))
        throw db::DbError(QStringLiteral("IČO školy „%1“ neobsahuje jen číslice. Opravte je v údajích školy.").arg(m_ico));
}

void PruchodAutomatu::hlas(platform::Zpravy &hlaseni, const QString &text)
{
    m_log.zapis(text);
    hlaseni << text;
}

void PruchodAutomatu::probehni(platform::Zpravy &hlaseni, const ZapisZmen::PoZapisu &poZapisu)
{
    // A log that cannot be written never stops the pass: it is said once, at the pass's end.
    terminal::LogTerminalu::chybaAutomatu();   // taken and dropped: an earlier pass's failure is not this one's
    const auto chybaLogu = qScopeGuard([&hlaseni] {
        if (const QString chyba = terminal::LogTerminalu::chybaAutomatu(); !chyba.isEmpty())
            hlaseni.pridej(chyba, platform::DotazIcon::Warning);
    });
    // The school's receive lock for the whole pass; the next pass tries again.
    ZamekPrijmu zamek(m_skola, m_ico);
    if (!zamek.ziskej()) {
        hlas(hlaseni, QStringLiteral("Příjem nebo odeslání běží na jiné stanici, průchod vynechán."));
        return;
    }
    // PRECTENO says what was read: the moment before the read, so that a change the site writes
    // meanwhile keeps the upload waiting for the next pass or receive.
    const QString ted = m_online.selectTexts(QStringLiteral("select NOW()")).value(0).value(0);
    m_znacka = terminal::prectiZnackuOkna();
    const QDate dnes = platform::Clock::today();
    // The window's second Sunday; without a window no change is the terminal's.
    const QDate konecOkna = m_znacka ? m_znacka->pondeli.addDays(13) : dnes.addDays(-33);

    QStringList identy, vOkne;
    {
        db::Query q(m_online);
        q.addSql(QStringLiteral("select ident,datum from zmeny WHERE precteno is null and ICO=? order by ident;"), m_ico);
        q.open();
        if (q.isEmpty())
            return;
        for (q.first(); !q.eof(); q.next()) {
            const QString ident = q.field(0).asString();
            bool cislo = false;
            ident.toLongLong(&cislo);
            if (!cislo) {
                // A row that cannot be named cannot be marked read either.
                hlas(hlaseni, QStringLiteral("ident „%1“ není číslo").arg(ident));
                continue;
            }
            identy << ident;
            const QDate datum = q.field(1).asDate();
            if (datum.isValid() && datum <= konecOkna)
                vOkne << ident;
        }
    }
    if (identy.isEmpty())
        return;

    QList<int> zaci;
    if (!vOkne.isEmpty()) {
        db::Query q(m_online);
        q.addSql(QStringLiteral("select id from zmeny WHERE ident IN (?) group by id"), vOkne);
        q.open();
        for (q.first(); !q.eof(); q.next())
            zaci << int(q.field(0).asInteger());
    }
    const bool terminal = !m_cesta.isEmpty() && m_znacka.has_value();
    if (terminal && m_znacka->odeslano == dnes) {
        for (int id : zaci)
            ctiTerm(id);
    }

    zapisZmeny(identy, hlaseni, poZapisu);

    if (terminal) {
        for (int id : zaci)
            zapisTerm(id);
    }

    const QStringList skript = skriptPrecteni(m_online, m_ico, identy, ted);
    platform::writeTextLines(platform::WinPath(souborSkriptuAutomatu), skript);
    m_spust(skript);
}

void PruchodAutomatu::zapisZmeny(const QStringList &identy, platform::Zpravy &hlaseni,
                                 const ZapisZmen::PoZapisu &poZapisu)
{
    QList<ZmenaOnline> zmeny;
    {
        db::Query q(m_online);
        q.addSql(QStringLiteral("select * from zmeny WHERE ident IN (?) order by ident;"), identy);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            auto zmena = prectiZmenu(q, m_srok);
            if (const auto *vadna = std::get_if<VadnaZmena>(&zmena))
                hlas(hlaseni, vadna->popis);   // marked read with the others, never written
            else
                zmeny << std::get<ZmenaOnline>(zmena);
        }
    }
    ZapisZmen(m_skola, m_srok).zapis(zmeny, [&](const ZmenaOnline &z, const QString &zprava) {
        if (!zprava.isEmpty())
            hlas(hlaseni, zprava);
        if (poZapisu)
            poZapisu(z, zprava);
    });
}

void PruchodAutomatu::ctiTerm(int id)
{
    const QString karta = m_skola.selectTexts(db::sql(m_skola, QStringLiteral("select karta from zaci where srok=? and id=?"),
                                                      m_srok, id)).value(0).value(0);
    if (karta.isEmpty())
        return;
    const terminal::VysledekVymeny vysledek =
        terminal::vymenaSTerminalem(m_skola, m_cesta, terminal::Volajici::AutomatCteni, terminal::pozadavekCteniKarty(karta));
    if (!vysledek.hotovo())
        return;   // logged by the exchange
    const auto zaznam = terminal::prectiZaznamKarty(vysledek.odpoved.value(0));
    if (!zaznam)
        return;
    terminal::MesiceOkna mesice(m_skola, m_srok, m_znacka->pondeli, id);
    const terminal::PrijateDny prijate = mesice.nactiDny(id, zaznam->dny);
    if (prijate.chybejiciMesic != 0)
        m_log.zapisChybejiciMesic(prijate.chybejiciMesic, id);
}

void PruchodAutomatu::zapisTerm(int id)
{
    const QList<QStringList> zak = m_skola.selectTexts(db::sql(
        m_skola, QStringLiteral("select karta, skupina, jmeno, trida from zaci where srok=? and id=?"), m_srok, id));
    if (zak.isEmpty())
        return;
    const QString karta = zak[0].value(0);
    if (karta.size() != terminal::delkaKarty) {
        // A shorter chip would shift the whole record.
        m_log.zapis(QStringLiteral("neplatný čip „%1“ , id %2").arg(karta).arg(id));
        return;
    }
    if (const QString chyba = terminal::chybaZakaProZaznam(zak[0].value(3), zak[0].value(2), karta, zak[0].value(1));
        !chyba.isEmpty()) {
        m_log.zapis(QStringLiteral("karta nezapsána, id %1, %2").arg(id).arg(chyba));
        return;
    }
    const QString skupina = terminal::znakSkupiny(zak[0].value(1));
    // The record's positions are the terminal window's, from the Monday the full send opened.
    terminal::MesiceOkna mesice(m_skola, m_srok, m_znacka->pondeli, id);
    const terminal::OdeslaneDny dny = mesice.dnyProTerminal(id);
    if (dny.chybejiciMesic != 0)
        return;   // nothing sent and nothing logged
    const QString zaznam = terminal::zaznamKarty(karta, skupina, dny.dny, terminal::jmenoJedneKarty(zak[0].value(2)));
    terminal::vymenaSTerminalem(m_skola, m_cesta, terminal::Volajici::AutomatZapis, {zaznam});   // failures logged by the exchange
}

}  // namespace exchange
