#pragma once

// Files of the meal-terminal protocol outside the exchange itself: the exchange folder
// setting, the window marker and the logs. Windows names go through WinPath.

#include <QDate>
#include <QDateTime>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <optional>

namespace terminal {

// The exchange folder: key "cesta" of section "Regina" in ".\obedars.ini", read afresh on
// every call. File names are appended to it directly (it ends with "\"); empty means the
// current folder, or no terminal features where a screen says so.
QString cestaTerminalu();

// Local path of a file of the exchange folder.
QString souborVeSlozce(const QString& cesta, const QString& nazev);

// Window marker "c:\regina\_kdy.slo": date of the last successful full send (YYYYMMDD),
// its time, and the Monday that opened the window (YYYYMMDD).
inline constexpr QLatin1String souborZnacky{"c:\\regina\\_kdy.slo"};

struct ZnackaOkna {
    QDate odeslano;      // line 1
    QString cas;         // line 2, as written
    QDate pondeli;       // line 3
    QString textOdeslani; // line 1 as day.month.year, as messages quote it
};

bool existujeZnackaOkna();
// nullopt without the marker. A line 1 or 3 that is not a date throws
// platform::ConversionError naming the file and the line.
std::optional<ZnackaOkna> prectiZnackuOkna();
// Written after a successful full send: the send's date and time and the window's Monday.
void zapisZnackuOkna(const QDateTime& odeslano, const QDate& pondeli);
// Removed after a successful full receive; throws platform::FileError when it stays.
void smazZnackuOkna();

// "20190305" -> "05.03.2019": last two characters, characters 5 and 6, first four.
QString textDataZnacky(const QString& rrrrmmdd);

// The workstation's short date and long time ("4.3.2026 7:30:00"), as log entries and the
// change journal of local transfers write them.
QString textDataCasu(const QDateTime& cas);

// The terminal logs. An entry is a line of the date and time, a blank and a word, followed
// by the lines of the file the word names. Entries are appended to the file.
inline constexpr QLatin1String logTerminalu{"c:\\terminal.log"};
inline constexpr QLatin1String logAutomatu{"c:\\terminal.lin"};

class LogTerminalu {
public:
    // An empty name logs nothing.
    explicit LogTerminalu(const QString& soubor);

    // Throws platform::FileError when the log cannot be written. The unattended log never stops
    // its work: its missing folder is made, and a failure is kept for chybaAutomatu() instead.
    void zapis(const QString& slovo, const QStringList& radky = {});
    // What kept the unattended log from being written since the last call (empty: nothing).
    static QString chybaAutomatu();
    // The unattended exchange's entry for a missing month: no blank after the time.
    void zapisChybejiciMesic(int mesic, int id);

private:
    void pripoj(const QString& hlavicka, const QStringList& radky);

    QString m_soubor;
};

} // namespace terminal
