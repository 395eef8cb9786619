#pragma once

// A payment for one diner and month, entered by hand: the diner found by the bill's variable
// symbol, what the month owes over every meal kind, and the payment written to the kind-1 row.

#include "platform/base/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

namespace payments {

struct SkolniRokUhrad {
    QString srok;
    int skolniRokOd = 0;
    int skolniRokDo = 0;
    int pocetjidel = 1;
};

// What a variable symbol names in the school year.
struct NalezenySymbol {
    enum Stav {
        Neplatny,   // not a bill's symbol: 9 digits, or 10 with the advance's leading "9"
        JinyRok,    // the month of another school year
        Nalezen,    // the month is this school year's (the class and diner may still be missing)
    };
    Stav stav = Neplatny;
    bool zaloha = false;
    int mesic = 0;
    int rok = 0;             // calendar year of the month in this school year
    QString trida;           // the class whose code `vars` the symbol carries; empty when none
    int cisloZaka = 0;
    int id = 0;              // the diner of that class and pupil number; 0 when none or several
    QStringList stravnici;   // "name (class, id n)" of every diner of that class code and pupil number
};
NalezenySymbol najdiSymbol(db::Connection &conn, const SkolniRokUhrad &rok, const QString &vs);

struct Zak {
    int id = 0;
    QString jmeno, ulice, psc, mesto, trida, ucet, kodBanky, specSymb;
    int cisloZaka = 0;
};
std::optional<Zak> nactiZaka(db::Connection &conn, const QString &srok, int id);

// A diner's month: the amount billed over the meal kinds 1..pocetjidel, and the payment that
// the kind-1 row holds (none when the month has no kind-1 row).
struct MesicUhrady {
    platform::Money dluzno;
    bool maRadek = false;
    platform::Money zaplaceno;
    QDate dne;
};
MesicUhrady nactiMesic(db::Connection &conn, const SkolniRokUhrad &rok, int id, int mesic);

// Writes the payment into the diner's kind-1 row of the month, only while the row still holds
// the payment that was loaded (another workstation may have booked one meanwhile).
enum class ZapisUhrady { Zapsano, ChybiRadek, Zmeneno };
ZapisUhrady zapisUhradu(db::Connection &conn, const QString &srok, int id, int mesic, const MesicUhrady &nacteny,
                        platform::Money zaplaceno, const QDate &dne);

}  // namespace payments
