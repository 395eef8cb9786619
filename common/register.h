#pragma once

#include "platform/db/connection.h"
#include "platform/base/money.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace db {
class Query;
}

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
    // Meal kinds whose tab has no price typed: their missing months of an existing diner are
    // created cancelled as whole months.
    std::array<bool, 6> bezCen{};
};

// The next diner id: one above the largest of any school year, 1 for an empty table.
int noveIdStravnika(db::Connection &conn);

// The pupil number a diner's save writes: with the class it makes the bills' variable symbol.
// Number 0 (none given yet) is never checked; old data holds zeros and duplicates, so there is
// no unique key, only this check.
struct CisloZaka {
    QString srok;
    QString trida;
    int cislo = 0;
};

// A save refused: another diner of the class holds the pupil number (taken meanwhile at another
// workstation, too). Its text is the clerk's message; nothing was written.
class CisloZakaObsazeno : public db::DbError {
public:
    using db::DbError::DbError;
};

// What the clerk is told when other diners of the school year (not id) hold the pupil number in
// the class; empty when none does, or for number 0.
QString zpravaCislaZaka(db::Connection &conn, const CisloZaka &cislo, int id);

// Creates a new diner: takes the next id and runs zapis(id), which writes the diner's rows,
// in one transaction under a server lock held until the commit, so workstations saving new
// diners at the same moment never share an id. The pupil number is checked there, just before
// zapis (CisloZakaObsazeno). Gives the id. Not for use inside an open transaction (the lock
// would be given up before that one commits).
int zalozStravnika(db::Connection &conn, const CisloZaka &cislo, const std::function<void(int id)> &zapis);
int zalozStravnika(db::Connection &conn, const std::function<void(int id)> &zapis);

// Saves an existing diner id: zapis() runs in one transaction under the same lock as a new
// diner's save, after the pupil number was checked there (CisloZakaObsazeno), so two
// workstations never both store one number in a class. Not inside an open transaction.
void ulozStravnika(db::Connection &conn, int id, const CisloZaka &cislo, const std::function<void()> &zapis);

// The regular payment as the months take it: whole crowns, the hellers dropped.
platform::Money pravidelnaPlatbaMesice(platform::Money pzal);

// Refuses (DbError) founding a diner in a school year whose calendar row (`dni`) the school
// database lacks: the diner would get no meal months.
void overKalendarRoku(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo);

// Appends the twelve month rows per meal kind (September to August, each with its calendar
// year) and one pattern row per meal kind of a new diner.
void zalozRadkyStravnika(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo,
                         int pocetjidel, const RadkyStravnika &radky);

// Writes the card's month prices, whole-month cancellations, regular payments (only the
// months marked sPzal) and patterns into an existing diner's rows. A month or pattern row that
// is missing (a meal kind added to the school year later) is created with them, cancelled when
// its kind is bezCen; no other row is touched. Runs in one transaction.
void ulozRadkyStravnika(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo,
                        int pocetjidel, const RadkyStravnika &radky);

// Chip history: one karty row for the chip given up, with the diner's data from the current
// row of zak and the time of writing.
void zapisVracenouKartu(db::Connection &conn, db::Query &zak, const QString &karta);

// The other diners of the school year (not id) who hold the pupil number in the class, as
// "name (id n)": the class and number make the bills' variable symbol, which must be one diner's.
QStringList drziteleCislaZaka(db::Connection &conn, const QString &srok, const QString &trida, int cisloZaka, int id);

// Removes the diner's zaci, jidlo and neprit rows of one school year; the chip history and
// the journal of order changes stay.
void smazStravnika(db::Connection &conn, const QString &srok, int id);

}  // namespace common
