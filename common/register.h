#pragma once

#include "platform/db/connection.h"
#include "platform/money.h"

#include <QString>
#include <array>

namespace common {

// One month of one meal kind as the diner card sets it.
struct MesicJidla {
    platform::Money sazba;
    bool zrusen = false;
    bool sPzal = false;             // kind 1 only: the month carries the regular payment
    platform::Money pzal;
};

// What a new diner's month and pattern rows are made from (index 0 = meal kind 1, month 1).
struct RadkyStravnika {
    int id = 0;
    QString trida;
    std::array<std::array<MesicJidla, 12>, 6> mesice{};
    std::array<std::array<bool, 9>, 6> neprit{};
};

// The next diner id: one above the largest of any school year, 1 for an empty table.
int noveIdStravnika(db::Connection &conn);

// Appends the twelve month rows per meal kind (September to August, each with its calendar
// year) and one pattern row per meal kind of a new diner.
void zalozRadkyStravnika(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo,
                         int pocetjidel, const RadkyStravnika &radky);

// Removes the diner's zaci, jidlo and neprit rows of one school year; the chip history and
// the journal of order changes stay.
void smazStravnika(db::Connection &conn, const QString &srok, int id);

}  // namespace common
