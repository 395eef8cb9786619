#pragma once

// Portions per day (modes 301 to 305): for every working day of the request's date range,
// how many diners of each meal kind and summing key had the meal, cancelled it, and which
// menus they ordered and were issued; `disketa` ends with the totals over the range.

#include <QString>

namespace billing {

class Vypocet;

// The summing key of a portion mode; nullptr for a mode outside 301..305.
struct KlicPorci {
    int rezim;
    const char *sloupec;   // column of pomD and disketa
    bool zaDen;            // totals per day as well (305)
};
const KlicPorci *klicPorci(int rezim);

// The job of modes 301..305; any other mode counts nothing. Writes datumDne (each day
// counted) and mesicVypoctu (the month of the last working day).
void PocetPorciDni(Vypocet &v);

}  // namespace billing
