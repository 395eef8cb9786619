#pragma once

// The whole-canteen transfers with the meal-terminal system: the full send of every diner's
// card record, the receive of what the terminals recorded (the full receive that closes the
// period, or the update that keeps it open) and the stop and start of the terminals. No
// window: what the clerk is told goes through Hlaseni. Database, file and conversion
// failures are thrown.

#include <QString>

#include <functional>

namespace db {
class Connection;
}

namespace terminal {

class ZamekVymeny;

struct Hlaseni {
    std::function<void(const QString&)> chyba;   // stop icon, one "OK"; returns once confirmed
    std::function<void(const QString&)> uspech;  // information icon
    std::function<void(int hodnota, int maximum)> prubeh; // the progress bar; its first call shows it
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
    // Takes the folder's lock for a whole transfer; tells the clerk when another workstation holds it.
    bool zamkni(ZamekVymeny& zamek) const;
    void chyba(const QString& text) const;
    void prubeh(int hodnota, int maximum) const;
    bool prikaz(const QStringList& radky);

    db::Connection& conn_;
    QString srok_;
    QString cesta_;
    Hlaseni hlaseni_;
};

} // namespace terminal
