/*
 * Runs the full send, the receive and the stop and start commands against the terminal system for
 * one school year and exchange folder. Odeslani and Prijem run inside podZamkem, which gathers
 * their messages in m_zpravy while the folder lock is held. It passes Info messages to the success
 * callback and the rest to the error callback. The window marker links the two transfers. A send
 * refuses while a marker exists and writes one on success. A receive needs the marker, takes the
 * window's Monday from it, and a full receive then deletes it and sends stop.
 */
#include "exchange/terminaltransfers.h"

#include "exchange/cardrecord.h"
#include "exchange/denik.h"
#include "exchange/terminalexchange.h"
#include "exchange/terminalfiles.h"
#include "exchange/windowmonths.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/base/zpravy.h"

#include <QHash>
#include <QScopeGuard>

#include <utility>

namespace terminal {

namespace {

const QString bezZnacky = QStringLiteral("Nebylo provedeno odeslání do terminalu");

QString chybiMesic(int mesic, int id)
{
    return QStringLiteral("nenašel měsíc %1 , id %2").arg(mesic).arg(id);
}

// The receive journals a day whose order code became a menu number or "not ordered".
bool doDeniku(const DenOkna& den)
{
    // Example: old "2" and new " 3 " are journaled. A new "7", an empty code or an unchanged "3"
    // are not.
    static const QString sledovane = QStringLiteral("012345");
    const QString nova = den.nove.objednavka.trimmed();
    return nova.size() == 1 && sledovane.contains(nova) && nova != den.stare.objednavka.trimmed();
}

} // namespace

PrenosyTerminalu::PrenosyTerminalu(db::Connection& conn, QString srok, QString cesta, Hlaseni hlaseni)
    : m_conn(conn), m_srok(std::move(srok)), m_cesta(std::move(cesta)), m_hlaseni(std::move(hlaseni))
{
}

void PrenosyTerminalu::chyba(const QString& text) const
{
    if (m_hlaseni.chyba)
        m_hlaseni.chyba(text);
}

bool PrenosyTerminalu::podZamkem(const std::function<bool(ZamekVymeny&)>& prenos)
{
    return platform::poZamku(
        [&](platform::Zpravy& zpravy) {
            // zaznamenej and odmitni use m_zpravy, which points at the message list only while
            // this lambda runs. The guard clears it on every exit, exceptions included.
            const auto konec = qScopeGuard([this] { m_zpravy = nullptr; });
            m_zpravy = &zpravy;
            ZamekVymeny zamek(m_conn);
            // Both transfers refuse with the full send's "another workstation" message.
            return zamek.ziskej()
                ? prenos(zamek)
                : odmitni(zpravaChyby(Volajici::PlneOdeslani, VysledekVymeny::Stav::ObsazenoJinde));
        },
        [this](const platform::Zprava& z) {
            // A non-Info message is dropped when no error callback is set.
            if (z.icon != platform::DotazIcon::Info)
                chyba(z.text);
            else if (m_hlaseni.uspech)
                m_hlaseni.uspech(z.text);
        });
}

void PrenosyTerminalu::zaznamenej(const QString& text)
{
    m_zpravy->pridej(text);
}

bool PrenosyTerminalu::odmitni(const QString& text)
{
    zaznamenej(text);
    return false;
}

bool PrenosyTerminalu::Odeslani()
{
    return podZamkem([this](ZamekVymeny& zamek) { return odeslani(zamek); });
}

bool PrenosyTerminalu::Prijem(DruhPrijmu druh)
{
    return podZamkem([this, druh](ZamekVymeny& zamek) { return prijem(zamek, druh); });
}

// The folder and its marker stay this workstation's until the transfer is done.
bool PrenosyTerminalu::odeslani(ZamekVymeny& zamek)
{
    // A marker still present means the last send has not been received yet.
    if (existujeZnackaOkna())
        return odmitni(QStringLiteral("Nebyl proveden příjem z terminalu"));
    // The window opens on the Monday of the current week.
    const QDate pondeli = pondeliTydne(platform::Clock::today());
    MesiceOkna mesice(m_conn, m_srok, pondeli);
    db::Query zaci(m_conn);
    zaci.addSql(QStringLiteral("select * from zaci where srok=?"), m_srok);
    zaci.open();
    platform::report(m_hlaseni.prubeh, 0, zaci.recordCount());

    QStringList zaznamy;
    QStringList chybni;   // diners whose chip or group the record cannot carry
    for (zaci.first(); !zaci.eof(); zaci.next()) {
        platform::report(m_hlaseni.prubeh, zaci.recNo() + 1, zaci.recordCount());
        platform::processMessages();
        const QString karta = zaci.field(QStringLiteral("karta")).asString();
        // Diners without a chip are skipped without a message.
        if (karta.isEmpty())
            continue;
        const QString chybaZaka = chybaZakaProZaznam(
            zaci.field(QStringLiteral("trida")).asString(), zaci.field(QStringLiteral("jmeno")).asString(), karta,
            zaci.field(QStringLiteral("skupina")).asString());
        // Faulty diners are collected so that one message lists them all; nothing is sent if any
        // exist.
        if (!chybaZaka.isEmpty()) {
            chybni << chybaZaka;
            continue;
        }
        const int id = int(zaci.field(QStringLiteral("id")).asInteger());
        const OdeslaneDny dny = mesice.dnyProTerminal(id);
        // A missing month stops the send before any exchange, so nothing reaches the terminals.
        if (dny.chybejiciMesic != 0)
            return odmitni(chybiMesic(dny.chybejiciMesic, id));
        zaznamy << zaznamKarty(karta, znakSkupiny(zaci.field(QStringLiteral("skupina")).asString()),
                               dny.dny, jmenoOdeslani(zaci.field(QStringLiteral("jmeno")).asString()));
    }
    zaci.close();
    if (!chybni.isEmpty())
        return odmitni(QStringLiteral("Do terminálů se nic neodeslalo: tito strávníci mají na kartě strávníka chybný "
                                      "čip nebo skupinu. Opravte je a odešlete znovu.\n")
                       + chybni.join(u'\n'));

    const VysledekVymeny vysledek =
        vymenaSTerminalem(m_conn, m_cesta, Volajici::PlneOdeslani, pozadavekOdeslani(pondeli, zaznamy),
                          m_hlaseni.prubeh);
    if (!vysledek.hotovo())
        return odmitni(zpravaChyby(Volajici::PlneOdeslani, vysledek.stav));
    // The exchange waited long without a statement: the session may have ended under it.
    if (!zamek.ziskej())
        return odmitni(zpravaChyby(Volajici::PlneOdeslani, VysledekVymeny::Stav::ObsazenoJinde));
    zapisZnackuOkna(platform::Clock::now(), pondeli);
    m_zpravy->pridej(QStringLiteral("Přenos (odeslání) bez chyby. Odesláno %1").arg(zaznamy.size()), platform::DotazIcon::Info);
    return true;
}

bool PrenosyTerminalu::prijem(ZamekVymeny& zamek, DruhPrijmu druh)
{
    const std::optional<ZnackaOkna> znacka = prectiZnackuOkna();
    if (!znacka)
        return odmitni(bezZnacky);
    const VysledekVymeny vysledek = vymenaSTerminalem(m_conn, m_cesta, Volajici::Prijem, pozadavekPrijmu(), m_hlaseni.prubeh);
    if (!vysledek.hotovo())
        return odmitni(zpravaChyby(Volajici::Prijem, vysledek.stav));

    // A chip that several diners share goes to the first of them.
    QHash<QString, int> podleKarty;
    db::Query zaci(m_conn);
    zaci.addSql(QStringLiteral("select id, karta from zaci where srok=?"), m_srok);
    zaci.open();
    for (zaci.first(); !zaci.eof(); zaci.next()) {
        // Field 0 is id and field 1 is karta, in the select's order.
        const QString karta = zaci.field(1).asString();
        if (!karta.isEmpty() && !podleKarty.contains(karta))
            podleKarty.insert(karta, int(zaci.field(0).asInteger()));
    }
    zaci.close();
    // The months come from the marker's Monday, not from today.
    MesiceOkna mesice(m_conn, m_srok, znacka->pondeli);

    const QStringList& radky = vysledek.odpoved;
    platform::report(m_hlaseni.prubeh, 0, int(radky.size()));
    for (int i = 0; i < radky.size(); ++i) {
        platform::report(m_hlaseni.prubeh, i + 1, int(radky.size()));
        platform::processMessages();
        const std::optional<PrectenyZaznam> zaznam = prectiZaznamKarty(radky.at(i));
        // Lines that are not card records are skipped, but they still count in the total compared
        // at the end.
        if (!zaznam)
            continue;
        // An unknown chip yields 0 and is only noted.
        const int id = podleKarty.value(zaznam->karta);
        if (id == 0) {
            zaznamenej(QStringLiteral("nenašel strávníka, karta ") + zaznam->karta);
            continue;
        }
        // A diner's days and their journal rows are kept together.
        db::Transaction transakce(m_conn);
        const PrijateDny prijato = mesice.nactiDny(id, zaznam->dny);
        const QString ted = textDataCasu(platform::Clock::now());
        for (const DenOkna& den : prijato.dny)
            if (doDeniku(den))
                exchange::zapisDoDeniku(m_conn, {id, den.datum, QStringLiteral("1"), den.stare.objednavka,
                                                den.nove.objednavka, ted, QStringLiteral("t"), ted, std::nullopt});
        transakce.commit();
        if (prijato.chybejiciMesic != 0)
            return odmitni(chybiMesic(prijato.chybejiciMesic, id));
    }

    // This check comes after all the updates, so a count mismatch refuses the transfer without
    // undoing what was written.
    if (vysledek.pocetOdpovedi() != radky.size()) {
        LogTerminalu(logTerminalu).zapis(QStringLiteral("chyba v rexcom.sta"));
        return odmitni(zpravaChyby(Volajici::Prijem, VysledekVymeny::Stav::ChybaPoctu));
    }
    // Only a full receive rechecks the lock, removes the marker and stops the terminals. The
    // stop's result is not checked.
    if (druh == DruhPrijmu::Uplny) {
        if (!zamek.ziskej())
            return odmitni(zpravaChyby(Volajici::Prijem, VysledekVymeny::Stav::ObsazenoJinde));
        smazZnackuOkna();
        vymenaSTerminalem(m_conn, m_cesta, Volajici::StopPoPrijmu, pozadavekStop());
    }
    m_zpravy->pridej(QStringLiteral("Přenos (příjem) bez chyby. Počet %1").arg(radky.size()), platform::DotazIcon::Info);
    return true;
}

bool PrenosyTerminalu::aktuPC()
{
    const std::optional<ZnackaOkna> znacka = prectiZnackuOkna();
    if (!znacka) {
        chyba(bezZnacky);
        return false;
    }
    // An update is allowed only on the day of the last full send.
    if (znacka->odeslano != platform::Clock::today()) {
        chyba(QStringLiteral("Nebylo provedeno odeslání do terminalu- poslední ") + znacka->textOdeslani);
        return false;
    }
    // An update receive keeps the marker, so later updates and the full receive still find it.
    return Prijem(DruhPrijmu::Aktualizace);
}

bool PrenosyTerminalu::prikaz(const QStringList& radky)
{
    // Commands run outside podZamkem, with no lock and no message list, so failures go straight to
    // the error callback.
    const VysledekVymeny vysledek = vymenaSTerminalem(m_conn, m_cesta, Volajici::StopStart, radky);
    if (!vysledek.hotovo())
        chyba(zpravaChyby(Volajici::StopStart, vysledek.stav));
    return vysledek.hotovo();
}

bool PrenosyTerminalu::stop()
{
    return prikaz(pozadavekStop());
}

bool PrenosyTerminalu::start()
{
    return prikaz(pozadavekStart());
}

} // namespace terminal
