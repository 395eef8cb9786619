#pragma once

// Day codes of a meal month: the cancellation code (`den` + day) and the order code
// (`jidlo` + day), the rules that keep them consistent and how readers and grids use them.
// All functions are pure.

#include <QChar>
#include <QDate>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace core {

// Cancellation codes. Any non-blank code means the day's meal is cancelled.
namespace kodOdhlasky {
inline constexpr QLatin1String kancelar{"X"};        // office
inline constexpr QLatin1String trvala{"S"};          // permanent weekly pattern
inline constexpr QLatin1String terminal{"T"};        // meal terminal
inline constexpr QLatin1String internet{"i"};        // online ordering site
inline constexpr QLatin1String internetZapsany{"I"}; // "i" written back by the class month grid
inline constexpr QLatin1String zadny{" "};           // the meal stands
} // namespace kodOdhlasky

// Order codes. The terminal may report any other single character; it is stored as it comes.
namespace kodObjednavky {
inline constexpr QLatin1String neobjednano{"0"};
inline constexpr QLatin1String objednano{"1"}; // menu 1, the standing value of a normal day
inline constexpr QLatin1String menu2{"2"};
inline constexpr QLatin1String menu3{"3"};
inline constexpr QLatin1String zadny{" "};     // no entry yet
// "4", "5": further menus the terminal may report. "A".."C": menu 1..3 issued at the
// standard VAT rate, "D".."F": issued at the reduced rate.
// The order box of the diner cancellation screen, in its order.
QStringList nabidka();
} // namespace kodObjednavky

// Whole-month cancellation as grids show it in every day cell.
inline constexpr QLatin1String zrusenyMesic{"-z-"};

// A code is blank when it is empty or only blanks (a stored " " reads back empty).
bool jePrazdny(const QString& kod);

struct KodyDne {
    QString odhlaska;   // cancellation code
    QString objednavka; // order code

    friend bool operator==(const KodyDne&, const KodyDne&) = default;
};

// Positions 6, 7, 13 and 14 of the 14-day terminal window are its Saturdays and Sundays.
bool jeVikendovaPozice(int pozice);

// Order normalisation of one day; returns the new order code.
//  1. cancelled and order not "0"       -> "0"
//  2. not cancelled and order "0"/blank -> "1"  (skipped when bezPravidla2)
//  3. otherwise unchanged.
QString normalizujObjednavku(const QString& odhlaska, const QString& objednavka,
                             bool bezPravidla2 = false);

// Terminal merge of one day read back from a card record; pozice is 1..14 in the window.
KodyDne slucSTerminalem(const KodyDne& stare, QChar znakTerminalu, bool svatek, int pozice);

enum class Odesilatel {
    Terminal,          // full send and the unattended exchange's one-card send
    OdhlaskaStravnika, // the diner cancellation screen's one-card send
};

struct OdeslanyDen {
    QChar znak;  // day character of the card record
    KodyDne kody; // codes to keep for the day (normalised)

    friend bool operator==(const OdeslanyDen&, const OdeslanyDen&) = default;
};

// What a terminal sender puts in the card record for window position 1..14, and the day's
// codes after the sender's normalisation. A holiday or weekend position sends "*"; a month
// cancelled as a whole sends "*" from the terminal senders and "0" from the cancellation
// screen; any other day sends its normalised order code. The terminal senders normalise
// every position (rule 2 skipped on weekend positions); the cancellation screen blanks
// holiday and weekend days and leaves a cancelled month's codes as they are.
OdeslanyDen denProTerminal(const KodyDne& kody, bool svatek, int pozice, bool zrusenMesic,
                           Odesilatel odesilatel);

// Readers.

// Billing and portion counts: a day is cancelled when its cancellation code is not blank.
bool denOdhlasen(const QString& odhlaska);

enum class SazbaDph { Zadna, Zakladni, Snizena };
// "A".."C" count at the standard rate, "D".."F" at the reduced rate, anything else nowhere.
SazbaDph sazbaDph(const QString& objednavka);

struct Porce {
    enum class Druh { Nepocita, Objednano, VydanoAObjednano };
    Druh druh = Druh::Nepocita;
    int menu = 0; // 1..3 when counted

    friend bool operator==(const Porce&, const Porce&) = default;
};
// "1".."3" ordered menu 1..3; "A"/"D", "B"/"E", "C"/"F" issued and ordered menu 1..3;
// "0" and every other code not counted.
Porce porceZObjednavky(const QString& objednavka);

// Day character of the class overview's day pattern: the cancellation code when not blank,
// else the order code when asked for and not blank, else "-".
QChar znakPrehledu(const QString& odhlaska, const QString& objednavka, bool sObjednavkou);

// Online upload: mark of a day ("" serving day, "S" holiday, "N" Saturday or Sunday when the
// canteen does not cook on weekends, "Z" month cancelled as a whole; the later one wins).
QString znackaDneOnline(bool svatek, bool sobotaNeboNedele, bool varimeOVikendu,
                        bool zrusenMesic);

// Online upload, a day of the past 28 days: "0" cancelled, "1" without order code,
// else the order code.
QString stavMinulehoDne(const QString& odhlaska, const QString& objednavka);

// Grids of days.

inline constexpr int barvaVikendu = 255;     // red
inline constexpr int barvaSvatku = 9042049;  // light green, wins over the weekend colour

// Background of a day column; nullopt for an ordinary day.
std::optional<int> barvaSloupce(bool vikend, bool svatek);

bool jeVikend(const QDate& datum);

// Header cells: "So"/"Ne" or the day number; "." + month, or nothing on a weekend.
QString zahlaviDen(const QDate& datum);
QString zahlaviMesic(const QDate& datum);

// Column tokens: "s" + n + "n" for a weekend column, "a" + n + "b" for a holiday column.
QString tokenVikendu(int sloupec);
QString tokenSvatku(int sloupec);

struct ZnackySloupcu {
    QString sloupceVikendu;
    QString sloupceSvatku;
};

// Tokens of columns 1..n for the dates of those columns.
ZnackySloupcu oznacSloupce(const QList<QDate>& datumySloupcu,
                           const std::function<bool(const QDate&)>& jeSvatek);

bool jeVikendovySloupec(const ZnackySloupcu& znacky, int sloupec);
bool jeSvatecniSloupec(const ZnackySloupcu& znacky, int sloupec);

// Weekend and holiday cells and "-z-" cells never toggle.
bool bunkaSePrepina(const ZnackySloupcu& znacky, int sloupec, const QString& textBunky);

// Class month grid: codes are shown in lower case and written back in upper case;
// blank shows and writes as the empty text.
QString kodDoMrizkyTridy(const QString& odhlaska);
QString kodZMrizkyTridy(const QString& textBunky);

} // namespace core
