#pragma once

// The file handshake with the meal-terminal system: the request is written under a
// temporary name and renamed to "Request.cfg", the terminal system answers with the status
// "rexcom.sta" and, for reads, the answer "Output.txt". One exchange at a time, in this
// program and among the school's workstations.

#include "platform/base/progress.h"
#include "platform/db/zamek.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

class QWidget;

namespace db {
class Connection;
}

namespace terminal {

inline constexpr QLatin1String souborPozadavku{"Request.cfg"};
inline constexpr QLatin1String souborStavu{"rexcom.sta"};
inline constexpr QLatin1String souborOdpovedi{"Output.txt"};

// Who exchanges; each has its own row of timings.
enum class Volajici {
    PlneOdeslani,  // full send
    Prijem,        // full receive and update
    StopStart,     // the stop and start buttons
    StopPoPrijmu,  // the stop after a full receive
    KartaCteni,    // diner card, old chip's record
    KartaZapis,    // diner card, new chip
    OdhlaskaCteni, // diner cancellation screen
    OdhlaskaZapis,
    AutomatCteni,  // unattended exchange
    AutomatZapis,
};

enum class Druh {
    Prikaz, // stop or start: no status awaited
    Zapis,  // field 1 of the status must equal the number of request lines
    Cteni,  // field 2 of the status counts the lines of the answer
};

struct Casovani {
    QLatin1String docasnyNazev;
    Druh druh;
    int predPrejmenovanim; // ms
    int pocetDotazu;       // polls for the status
    int intervalDotazu;    // ms
    int poDotazech;        // ms
    bool ciselnaKontrola;  // the field compares as a number (full send and receive)
    QLatin1String log;     // empty: nothing logged
};

Casovani casovani(Volajici volajici);

struct VysledekVymeny {
    enum class Stav {
        Hotovo,
        NeniStav,        // no status within the caller's deadline
        ChybaPoctu,      // the status does not report what was asked for
        ChybaQ,          // a one-card read whose answer is not a card record
        NeniOdpoved,     // the status came, "Output.txt" did not
        PozadavekCeka,   // the previous "Request.cfg" has not been picked up yet
        Obsazeno,        // another exchange of this program is running
        ObsazenoJinde,   // another workstation is exchanging
    };
    Stav stav = Stav::Hotovo;
    QStringList stavRadky; // lines of "rexcom.sta"
    QStringList odpoved;   // lines of "Output.txt" (reads)

    bool hotovo() const { return stav == Stav::Hotovo; }
    // Field 2 of the status as a number (full receive, after the exchange accepted it).
    int pocetOdpovedi() const;
};

// The school's lock of the terminal folder, on the server of the main database.
class ZamekVymeny : public db::Zamek {
public:
    explicit ZamekVymeny(db::Connection& skola);
};

// One exchange in the folder `cesta` (the setting as written, ending with "\"), under the
// folder's lock taken on the school's connection. Answer files left from before are deleted
// before the request is placed and never while it waits; the status is taken once it is
// there, and for a read once "Output.txt" holds the lines it names. Every wait keeps
// processing window messages. A full send or receive whose status field is not a number
// throws platform::ConversionError (in Czech, naming the status) after logging it; files that
// cannot be written or removed throw platform::FileError.
VysledekVymeny vymenaSTerminalem(db::Connection& skola, const QString& cesta, Volajici volajici,
                                 const QStringList& radky, const platform::Progress& prubeh = {});

// True while an exchange waits for the terminal system.
bool vymenaProbiha();

// A control that starts an exchange: disabled while any exchange runs, then set back to
// what it was.
void zakazBehemVymeny(QWidget* ovladac);

// The message a screen shows for a failed exchange (one "OK" button, stop icon); empty for
// success and for the unattended exchange, which only logs.
QString zpravaChyby(Volajici volajici, VysledekVymeny::Stav stav);

} // namespace terminal
