#pragma once

// New prices of one class, or of every class of one price group, from a month to the end of
// the school year: the class rows, the diners' prices and the price per meal of their meal
// months. Window-free; the dialog TFnceny calls it.

#include "platform/base/money.h"
#include "platform/base/progress.h"

#include <QString>

#include <array>
#include <optional>

namespace db {
class Connection;
}

namespace admin {

struct NoveCeny {
    QString srok;
    QString trida;      // the chosen class; empty: every class of the group
    QString skupina;    // the chosen group
    int mesic = 0;      // first month of the new prices
    int rok = 0;        // its calendar year
    std::array<platform::Money, 6> sazby;   // price per meal of meal kinds 1..6
    std::array<platform::Money, 7> ceny;    // other prices cena1..cena7
    std::optional<platform::Money> pzal;    // the regular payment, only when it is overwritten
};

// Rows matched per table.
struct ZmeneneCeny {
    int tridy = 0;
    int zaci = 0;
    int mesice = 0;
};

// A row is chosen by its exact class when a class is given, else by its exact group; with
// neither nothing changes. The diners' rows change only for diners with a meal month from the
// first month on, the meal months from that month on (rok * 100 + mesic); a meal month whose
// diner has no row in the school year keeps its price. One transaction: all or nothing. krok
// reports each statement done.
ZmeneneCeny zmenCeny(db::Connection &conn, const NoveCeny &nove, const platform::Progress &krok = {});

}  // namespace admin
