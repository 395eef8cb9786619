#include "exchange/terminalexchange.h"

#include "exchange/cardrecord.h"
#include "exchange/terminalfiles.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"

#include <QFile>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace terminal {

namespace {

using Stav = VysledekVymeny::Stav;

// Field cislo (from 1) of the status line, as a whole number.
int poleStavu(const QString& radek, int cislo)
{
    try {
        return platform::toInteger(radek.section(u',', cislo - 1, cislo - 1));
    } catch (const platform::ConversionError&) {
        throw platform::ConversionError(
            QStringLiteral("Terminálový systém zapsal do souboru %1 stav „%2“, jehož pole %3 není číslo. Přenos se "
                           "nezdařil: zkontrolujte, že terminálový systém běží správně, a přenos opakujte.")
                .arg(souborStavu, radek)
                .arg(cislo));
    }
}

struct Ovladac {
    QPointer<QWidget> widget;
    bool povolen = true;
};

bool& probiha()
{
    static bool hodnota = false;
    return hodnota;
}

std::vector<Ovladac>& ovladace()
{
    static std::vector<Ovladac> seznam;
    return seznam;
}

// Marks the exchange as running and keeps the controls that start one disabled meanwhile.
class BehVymeny {
public:
    BehVymeny()
    {
        probiha() = true;
        std::erase_if(ovladace(), [](const Ovladac& o) { return o.widget.isNull(); });
        for (Ovladac& o : ovladace()) {
            // Its own state: a busy window around it turns it off as well, not for good.
            o.povolen = o.widget->isEnabledTo(o.widget->window());
            o.widget->setEnabled(false);
        }
    }
    ~BehVymeny()
    {
        for (const Ovladac& o : ovladace())
            if (o.widget)
                o.widget->setEnabled(o.povolen);
        probiha() = false;
    }
    BehVymeny(const BehVymeny&) = delete;
    BehVymeny& operator=(const BehVymeny&) = delete;
};

void smaz(const QString& soubor)
{
    if (QFile::exists(soubor) && !QFile::remove(soubor))
        throw platform::FileError(
            QStringLiteral("Soubor %1 nelze smazat. Zkontrolujte přístupová práva ke složce "
                           "terminálu.")
                .arg(soubor));
}

class Vymena {
public:
    Vymena(const QString& cesta, Volajici volajici)
        : m_cesta(cesta), m_casovani(casovani(volajici)), m_log(m_casovani.log)
    {
    }

    VysledekVymeny proved(const QStringList& radky, const platform::Progress& prubeh)
    {
        const QString docasny = soubor(m_casovani.docasnyNazev);
        platform::writeTextLines(docasny, radky);
        m_log.zapis(m_casovani.docasnyNazev, radky);
        smazOdpovedi();
        platform::Waits::wait(m_casovani.predPrejmenovanim);
        // Whatever status lies here now cannot answer the request we are about to place.
        smazOdpovedi();
        if (!predej(docasny))
            return {Stav::PozadavekCeka, {}, {}};

        // From here on the files are the terminal system's: nothing is deleted.
        for (int dotaz = 1; dotaz <= m_casovani.pocetDotazu; ++dotaz) {
            platform::report(prubeh, dotaz, m_casovani.pocetDotazu);
            platform::Waits::wait(m_casovani.intervalDotazu);
            if (odpovedHotova())
                break;
        }
        platform::Waits::wait(m_casovani.poDotazech);
        if (m_casovani.druh == Druh::Prikaz)
            return {};

        if (!QFile::exists(soubor(souborStavu)))
            return chyba(Stav::NeniStav, QStringLiteral("neni rexcom.sta"));

        VysledekVymeny vysledek;
        vysledek.stavRadky = platform::readTextLines(soubor(souborStavu));
        m_log.zapis(souborStavu, vysledek.stavRadky);
        if (!stavSouhlasi(vysledek.stavRadky.value(0), int(radky.size())))
            return chyba(Stav::ChybaPoctu, m_casovani.druh == Druh::Zapis
                                               ? QStringLiteral("chyba rexcom.sta")
                                               : QStringLiteral("chyba v rexcom.sta"));
        if (m_casovani.druh == Druh::Zapis)
            return vysledek;

        const QString odpoved = soubor(souborOdpovedi);
        if (!QFile::exists(odpoved))
            return chyba(Stav::NeniOdpoved, QStringLiteral("neni Output.txt"));
        vysledek.odpoved = platform::readTextLines(odpoved);
        m_log.zapis(souborOdpovedi, vysledek.odpoved);
        // A one-card read hands on the first line, which must be the record of the chip asked
        // for: an answer to an earlier read that came late names another one.
        if (!m_casovani.ciselnaKontrola && !zaznamPozadovaneKarty(vysledek.odpoved.value(0), radky.value(0)))
            return chyba(Stav::ChybaQ, QStringLiteral("chyba Q"));
        return vysledek;
    }

private:
    QString soubor(const QString& nazev) const { return souborVeSlozce(m_cesta, nazev); }

    void smazOdpovedi()
    {
        smaz(soubor(souborStavu));
        if (m_casovani.druh != Druh::Zapis)
            smaz(soubor(souborOdpovedi));
    }

    // Renames the request to "Request.cfg" once the terminal system has picked up the
    // previous one, waited for as long as an answer; a previous one still there then stays
    // as it is.
    bool predej(const QString& docasny)
    {
        const QString pozadavek = soubor(souborPozadavku);
        if (QFile::exists(pozadavek)) {
            // A command awaits no answer: it waits as long as the full receive does.
            const Casovani limit = m_casovani.pocetDotazu > 0 ? m_casovani : casovani(Volajici::Prijem);
            for (int dotaz = 1; dotaz <= limit.pocetDotazu && QFile::exists(pozadavek); ++dotaz)
                platform::Waits::wait(limit.intervalDotazu);
            // What the terminal system answered to the previous request is no answer to ours.
            if (!QFile::exists(pozadavek))
                smazOdpovedi();
        }
        if (QFile::rename(docasny, pozadavek)) // never replaces an existing file
            return true;
        if (QFile::exists(pozadavek)) {
            smaz(docasny);
            m_log.zapis(QStringLiteral("neprevzat Request.cfg"));
            return false;
        }
        throw platform::FileError(
            QStringLiteral("Požadavek %1 nelze přejmenovat na %2. Zkontrolujte složku terminálu.")
                .arg(docasny, pozadavek));
    }

    // The answer is complete once the status holds its line and, where it names lines of an
    // answer, "Output.txt" holds that many. The terminal system may write them before or
    // after it removes "Request.cfg".
    bool odpovedHotova() const
    {
        const QString stav = soubor(souborStavu);
        if (!QFile::exists(stav))
            return false;
        const QString radek = platform::readTextLines(stav).value(0);
        if (radek.isEmpty())
            return false;
        if (m_casovani.druh != Druh::Cteni)
            return true;
        bool cislo = false;
        const int radku = radek.section(u',', 1, 1).trimmed().toInt(&cislo);
        if (!cislo || radku <= 0)
            return true;
        const QString odpoved = soubor(souborOdpovedi);
        return QFile::exists(odpoved) && platform::readTextLines(odpoved).size() >= radku;
    }

    static bool zaznamPozadovaneKarty(const QString& radek, const QString& pozadavek)
    {
        const std::optional<PrectenyZaznam> zaznam = prectiZaznamKarty(radek);
        return zaznam && zaznam->karta.trimmed() == pozadavek.mid(5).trimmed();
    }

    bool stavSouhlasi(const QString& radek, int pocetRadku) const
    {
        const int cislo = m_casovani.druh == Druh::Zapis ? 0 : 1;
        const QString pole = radek.section(u',', cislo, cislo);
        if (m_casovani.ciselnaKontrola) {
            const int hodnota = poleStavu(radek, cislo + 1);
            return m_casovani.druh == Druh::Zapis ? hodnota == pocetRadku : hodnota >= 1;
        }
        return pole == (m_casovani.druh == Druh::Zapis ? QString::number(pocetRadku) : QStringLiteral("1"));
    }

    VysledekVymeny chyba(Stav stav, const QString& zaznam)
    {
        m_log.zapis(zaznam);
        return {stav, {}, {}};
    }

    QString m_cesta;
    Casovani m_casovani;
    LogTerminalu m_log;
};

} // namespace

Casovani casovani(Volajici volajici)
{
    const QLatin1String toterm{"toterm.CFG"};
    const QLatin1String toterm1{"toterm1.CFG"};
    const QLatin1String topc{"topc.CFG"};
    const QLatin1String topc1{"topc1.CFG"};
    const QLatin1String zadny{""};
    switch (volajici) {
    case Volajici::PlneOdeslani:
        return {toterm, Druh::Zapis, 1000, 500, 1100, 1000, true, logTerminalu};
    case Volajici::Prijem:
        return {topc, Druh::Cteni, 500, 150, 500, 500, true, logTerminalu};
    case Volajici::StopStart:
        return {topc, Druh::Prikaz, 500, 0, 0, 500, false, zadny};
    case Volajici::StopPoPrijmu:
        return {topc, Druh::Prikaz, 500, 0, 0, 0, false, zadny};
    case Volajici::KartaCteni:
    case Volajici::OdhlaskaCteni:
        return {topc1, Druh::Cteni, 200, 30, 200, 200, false, logTerminalu};
    case Volajici::KartaZapis:
    case Volajici::OdhlaskaZapis:
        return {toterm1, Druh::Zapis, 200, 30, 200, 300, false, logTerminalu};
    case Volajici::AutomatCteni:
        return {topc1, Druh::Cteni, 200, 50, 200, 200, false, logAutomatu};
    case Volajici::AutomatZapis:
        return {toterm1, Druh::Zapis, 300, 50, 200, 300, false, logAutomatu};
    }
    Q_UNREACHABLE();
}

int VysledekVymeny::pocetOdpovedi() const
{
    return poleStavu(stavRadky.value(0), 2);
}

ZamekVymeny::ZamekVymeny(db::Connection& skola) : db::Zamek(skola, QStringLiteral("terminal")) {}

VysledekVymeny vymenaSTerminalem(db::Connection& skola, const QString& cesta, Volajici volajici,
                                 const QStringList& radky, const platform::Progress& prubeh)
{
    // The folder holds one request at a time. Other workstations share it; and the waits
    // process window messages, so a second exchange could start from inside the first.
    ZamekVymeny zamek(skola);
    if (!zamek.ziskej()) {
        LogTerminalu(casovani(volajici).log).zapis(QStringLiteral("prenos bezi na jine stanici"));
        return {Stav::ObsazenoJinde, {}, {}};
    }
    if (probiha())
        return {Stav::Obsazeno, {}, {}};
    const BehVymeny beh;
    return Vymena(cesta, volajici).proved(radky, prubeh);
}

bool vymenaProbiha()
{
    return probiha();
}

void zakazBehemVymeny(QWidget* ovladac)
{
    ovladace().push_back({ovladac, true});
    if (probiha())
        ovladac->setEnabled(false);
}

QString zpravaChyby(Volajici volajici, VysledekVymeny::Stav stav)
{
    if (volajici == Volajici::AutomatCteni || volajici == Volajici::AutomatZapis)
        return {};
    switch (stav) {
    case Stav::Hotovo:
        return {};
    case Stav::PozadavekCeka:
        return QStringLiteral("Terminál dosud nepřevzal předchozí požadavek (Request.cfg). "
                              "Zkontrolujte, že terminálový systém běží, a přenos opakujte.");
    case Stav::Obsazeno:
        return QStringLiteral("Právě probíhá jiný přenos s terminálem. Počkejte na jeho konec "
                              "a přenos opakujte.");
    case Stav::ObsazenoJinde:
        return QStringLiteral("Na jiné stanici právě probíhá přenos s terminálem. Nic nebylo odesláno; "
                              "počkejte, až tam skončí, a přenos opakujte.");
    default:
        break;
    }

    const bool chybiSoubor = stav == Stav::NeniStav || stav == Stav::NeniOdpoved;
    switch (casovani(volajici).druh) {
    case Druh::Prikaz:
        return {};
    case Druh::Zapis:
        if (volajici == Volajici::PlneOdeslani)
            return chybiSoubor
                ? QStringLiteral("Přenos (odeslání) se nezdařil. Opakujte! Není kontrola z terminálu.")
                : QStringLiteral("Přenos (odeslání) se nezdařil. Opakujte! Chyba kontroly počtu");
        return chybiSoubor
            ? QStringLiteral("Přenos 1 (odeslání) se nezdařil. Opakujte! Není kontrola z terminálu.")
            : QStringLiteral("Přenos 2 (odeslání) se nezdařil. Opakujte! Chyba kontroly počtu");
    case Druh::Cteni:
        if (chybiSoubor)
            return QStringLiteral("Přenos (příjem) se nezdařil. Opakujte! Není soubor z terminálu.");
        if (stav == Stav::ChybaQ)
            return QStringLiteral("Přenos (příjem) se nezdařil. Opakujte! Chyba není Q");
        return QStringLiteral("Přenos (příjem) se nezdařil. Opakujte! Chyba počtu.");
    }
    Q_UNREACHABLE();
}

} // namespace terminal
