#pragma once

// Rules of the diner card and the chip reader.

#include <QSet>
#include <QString>

#include <optional>

namespace core {

// Length of a chip number as zaci.karta holds it.
inline constexpr int delkaCipu = 8;

// Chip number of a reader's scan: the scan in upper case (letters a..z only), its characters
// 4 to 11, and the characters that the top row of keys gives under the Czech layout
// ("+ěščřžýáíé", either case) turned into the digits 1..9, 0. Shorter scans give fewer
// characters; under four characters the empty text.
QString cipZeSkenu(const QString& sken);

// A chip typed by hand, read as the reader reads its characters: letters a..z in upper case,
// the top-row keys of the Czech layout as the digits.
QString cipJakoZeCtecky(const QString& karta);

// A chip the meal terminals take: empty (no chip) or exactly 8 characters, none a blank.
// Empty when it will do, else what to fix in Czech.
QString chybaCipu(const QString& karta);

// A group the meal-terminal record can carry: a whole number in digits, without sign or
// leading zero, up to 9 digits. Empty when it will do, else what to fix in Czech.
QString chybaSkupiny(const QString& skupina);

// Lowest pupil number 1..99 not yet taken in a class; none when all are.
std::optional<int> volneCisloZaka(const QSet<int>& obsazena);

// A bank code is either empty or four characters long.
bool kodBankyPlatny(const QString& kod);

// "platí od" month `od`: whether the regular payment goes into month `mesic`, that is from
// `od` to the end of the school year (August). Months before `od` keep their own.
bool platiPravidelnaPlatba(int mesic, int od);

// The statement with which "Zapsat" of an existing diner writes the name, class and group to the
// school's row of the online `zaci`, one line of the card's script per line: "?" for jmeno,
// trida, skupina, id and ico, in that order.
QString onlineZapisStravnika();

// The server lock every diner's save runs under, on whichever workstation or in obedar-db: a new
// diner's id, a pupil number checked and stored, the diners carried into a new school year.
// Workstations of another version take it by the same name.
QString zamekUlozeniStravniku();

} // namespace core
