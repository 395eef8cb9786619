#pragma once

// The whole-canteen transfers with the meal-terminal system: the full send of every diner's
// card record, the receive of what the terminals recorded (the full receive that closes the
// period, or the update that keeps it open) and the stop and start of the terminals. No
// window: what the clerk is told goes through Hlaseni. Database, file and conversion
// failures are thrown.

#include "platform/base/progress.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Connection;
}
namespace platform {
class Zpravy;
}

namespace terminal {

class ZamekVymeny;

struct Hlaseni {
    std::function<void(const QString&)> chyba;   // stop icon, one "OK"; returns once confirmed
    std::function<void(const QString&)> uspech;  // information icon
    platform::Progress prubeh; // the progress bar; its first call shows it
};

enum class DruhPrijmu {
    Uplny,       // deletes the marker and stops the terminals
    Aktualizace, // keeps the period open
};

class PrenosyTerminalu {
public:
    // cesta: the exchange folder as the settings give it (ending with "\").
    PrenosyTerminalu(db::Connection& conn, QString srok, QString cesta, Hlaseni hlaseni);

    // Each gives whether the transfer went through.
    bool Odeslani();
    bool Prijem(DruhPrijmu druh);
    bool aktuPC();
    bool stop();
    bool start();

private:
    // Runs a whole transfer under the folder's lock (refused when another workstation holds
    // it); what the transfer has to tell the clerk goes to Hlaseni once the lock is let go,
    // also when the transfer throws.
    bool podZamkem(const std::function<bool(ZamekVymeny&)>& prenos);
    bool odeslani(ZamekVymeny& zamek);
    bool prijem(ZamekVymeny& zamek, DruhPrijmu druh);
    // Kept for the clerk until the lock is let go; odmitni gives false, ending the transfer.
    void zaznamenej(const QString& text);
    bool odmitni(const QString& text);
    void chyba(const QString& text) const;
    bool prikaz(const QStringList& radky);

    db::Connection& m_conn;
    QString m_srok;
    QString m_cesta;
    Hlaseni m_hlaseni;
    platform::Zpravy* m_zpravy = nullptr;   // what the running transfer tells the clerk
};

} // namespace terminal
