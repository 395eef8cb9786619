#pragma once

// The billing run without its window: the request, the modes, the steps that turn a month of
// meal rows into bills in the work table `disketa`, and the dispatch to the jobs that the
// rest of billing supplies.

#include "platform/base/progress.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace common {
struct ProgramContext;
}
namespace db {
class Connection;
}

namespace billing {

class ZamekVypoctu;

// The billing request (ParametryVypoctu). The fields keep their values from run to run,
// except those the run changes itself (jenJRZ when the dialog closes, mesicVypoctu and
// datumDne in the per-day job).
struct ParametryVypoctu {
    QString filtrTrid;    // empty, one class, or a comma list (see tridyFiltru)
    QString typyPlateb;   // payment-type letters to keep (modes 200, 201)
    qint32 idZaka = 0;    // one diner; 0 = all
    qint16 mesicVypoctu = 0;
    qint16 rokVypoctu = 0;
    qint16 rezim = 0;
    qint16 rozdelit = 0;
    qint16 setridit = 0;  // the caller's sort; the run does not read it
    qint16 jenJRZ = 0;    // 1 = bill the one-time advances
    QDateTime datumOd;
    QDateTime datumDo;
    QDateTime datumDne;
};

// Modes (rezim) that have a name.
enum Rezim : qint16 {
    rvSumarne = 0,
    rvSporoziro = 1,
    rvSlozenky = 2,
    rvHotove = 3,
    rvBanky = 4,
    rvFaktury = 5,
    rvSeznam = 100,
    rvSeznamJRZ = 101,
    rvVykazDPH = 150,
    rvNeplatici = 200,
    rvNeplaticiUhrady = 201,
    rvOstatniCeny = 290,
    rvPrehledTridy = 300,
    rvPorceSkupiny = 301,
    rvPorceTridy = 302,
    rvPorceSazby = 303,
    rvPorceTypPlatby = 304,
    rvPorceSkupinyDen = 305,
    rvKartaZaka = 401,
    rvPravPlatby = 402,
};

// A run that could not be done; the text is for the clerk.
class ChybaVypoctu : public std::runtime_error {
public:
    explicit ChybaVypoctu(const QString &zprava);
    QString zprava() const { return m_zprava; }

private:
    QString m_zprava;
};

// Another workstation holds the billing lock; nothing was touched.
class VypocetObsazen : public ChybaVypoctu {
public:
    VypocetObsazen();
};

// A warning the run meets on the way (a class without prices); shown with one OK button.
using Varovani = std::function<void(const QString &text)>;

// The local work file "DISKETA.DBF" as the run uses it.
class PracovniSoubor {
public:
    virtual ~PracovniSoubor() = default;
    // Open exclusively, empty, pack, close and open again; throws when it cannot be opened
    // (another program or workstation holds it).
    virtual void vyprazdni() = 0;
    virtual void zavri() = 0;
};

class Vypocet;
using Uloha = std::function<void(Vypocet &)>;

// The jobs that the rest of billing supplies, called through the dispatch by their names. A mode
// whose job is missing is refused before the run touches anything.
struct Ulohy {
    Uloha Neplatici, SmazTypPlatby, Karta, VyberJrZ, Sumarne;
    Uloha Sporoziro, Slozenky, Hotove, Banky, Faktury;
    Uloha smazZaNula, smazOstaCen, pravPlatby, PocetPorciDni;
};
// vychoziUlohy() (ulohy.h): the jobs this program has.

// One billing run over the main connection of the context.
class Vypocet {
public:
    // prubeh: the steps of the run over 10 (100 at its start), the parts of a step over the days
    // of the range; the overall step after the parts ends them.
    Vypocet(common::ProgramContext &ctx, ParametryVypoctu &p, Ulohy ulohy, platform::ProgressWithParts prubeh = {},
            Varovani varovani = {}, PracovniSoubor *dbf = nullptr);

    // Takes the billing lock (VypocetObsazen when another session holds it; the caller
    // keeps it afterwards), empties the work file and `disketa`, and runs the job of
    // `rezim`. Any failure throws; the steps done until then keep their effect.
    void spust(ZamekVypoctu &zamek);

    // The steps of the month bills.
    void PocetPorci();
    void DosadJmeno();
    void DosadCastku();
    void DosadVS();

    // For the jobs.
    common::ProgramContext &ctx() { return m_ctx; }
    ParametryVypoctu &p() { return m_p; }
    // Never empty: the jobs call it as it is.
    const platform::ProgressWithParts &prubeh() const { return m_prubeh; }
    db::Connection &conn();
    // Statements sent to the server by this run; jobs count the queries they open.
    int pocetPrikazu() const { return m_prikazu; }
    void pridejPrikazy(int n) { m_prikazu += n; }
    // Runs one statement.
    void prikaz(const QString &sql);
    // A generated script: written to "a.txt" in the current folder, between
    // "START TRANSACTION;" and "commit;", and run in one transaction.
    void skript(const QStringList &prikazy);
    // The scratch table pomD of this session, made from a select, with an index on one of
    // its columns when one is named.
    void vytvorPomD(const QString &select, const QString &index = {});
    // Serving days of a month from the school year's calendar, and its VAT basis.
    int dnyVMesici(int mesic);
    int jakdph();
    // "trida IN (...)" of the request's class filter; nullopt without one.
    std::optional<QString> podminkaTrid();
    // The payment type of the rows from their bank code: "B" for any, "S" for the savings
    // bank's when the school has a savings-bank account (over the first letter of `ucet`).
    void dosadTypPlatby();

private:
    // One step of a mode: a supplied job or a step of this run.
    struct Krok {
        const char *jmeno;
        const Uloha *uloha = nullptr;
        void (Vypocet::*vlastni)() = nullptr;
    };
    // The steps of the request's mode, in order; none for a mode outside every range.
    QList<Krok> kroky() const;
    void obdobiZaloh();

    common::ProgramContext &m_ctx;
    ParametryVypoctu &m_p;
    Ulohy m_ulohy;
    platform::ProgressWithParts m_prubeh;
    Varovani m_varovani;
    PracovniSoubor *m_dbf;
    int m_prikazu = 0;
};

}  // namespace billing
