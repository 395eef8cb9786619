#pragma once

// One pass of the unattended mode: the school's unread online changes applied to the meal
// months and marked read; the diners whose changes fall into the terminal window are read from
// the terminal first and sent to it after, so the online changes win. No window and no box:
// outcomes go to the log "c:\terminal.lin" and messages back to the caller.

#include "exchange/onlinedownload.h"
#include "exchange/terminalfiles.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Connection;
}
namespace platform {
class Zpravy;
}

namespace exchange {

// The marking script of the last pass, in the current folder.
inline constexpr QLatin1String souborSkriptuAutomatu{"ai.txt"};

class PruchodAutomatu {
public:
    // Runs a script on the online connection (the exchange window's runner and its error
    // handling).
    using Skript = std::function<void(const QStringList &radky)>;

    // cesta: the terminal folder as the settings file gives it; empty: no terminal exchange.
    // Throws DbError when the school's identification number is not digits only.
    PruchodAutomatu(db::Connection &skola, db::Connection &online, QString srok, QString ico, QString cesta,
                    Skript spustSkript);

    // zpravy: the messages for the clerk, logged already (those before a failure too). The
    // changes are written in ident order, each committed in the school (poZapisu after each),
    // and only then marked read; a failure of either database is thrown, and the next pass or
    // receive applies what was not written and marks it all.
    void probehni(platform::Zpravy &zpravy, const ZapisZmen::PoZapisu &poZapisu = {});

private:
    // The diner's card record read into the meal months (only after today's full send).
    void ctiTerm(int id);
    // The diner's days sent to the terminal.
    void zapisTerm(int id);
    void zapisZmeny(const QStringList &identy, platform::Zpravy &hlaseni,
                    const ZapisZmen::PoZapisu &poZapisu);
    void hlas(platform::Zpravy &hlaseni, const QString &text);

    db::Connection &m_skola;
    db::Connection &m_online;
    QString m_srok;
    QString m_ico;
    QString m_cesta;
    Skript m_spust;
    terminal::LogTerminalu m_log;
    std::optional<terminal::ZnackaOkna> m_znacka;
};

}  // namespace exchange
