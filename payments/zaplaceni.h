#pragma once

#include "platform/base/money.h"

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace payments {

// Diners whose month is paid in one go: the invoice payers of a class ("F" account) or the
// savings-bank payers of the school year (bank code "0800").
struct Davka {
    enum Druh { Faktury, Sporoziro };
    Druh druh = Faktury;
    QString srok;
    QString trida;          // Faktury only, matched exactly
    int mesic = 0;
    int pocetjidel = 1;
};

struct StavDavky {
    int pocet = 0;              // diners in the batch
    platform::Money castka;     // what they owe for the month over all meal kinds

    friend bool operator==(const StavDavky &, const StavDavky &) = default;
};

StavDavky nactiDavku(db::Connection &conn, const Davka &davka);

// Marks the month paid in full for every diner of the batch (the month's sum over all meal
// kinds into uhrazeno of the kind-1 row, with the date). Written only when the batch still is
// what was loaded; otherwise nothing is written and the batch as it is now comes back.
struct VysledekZapisu {
    bool zapsano = false;
    StavDavky stav;
};
VysledekZapisu zapisZaplaceni(db::Connection &conn, const Davka &davka, const StavDavky &nactena, const QDate &dne);

}  // namespace payments
