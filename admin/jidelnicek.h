#pragma once

// The weekly menu's rules over its DBF tables: the holiday list, the colour of a day, a new
// week, the online menu script and the online passwords.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}
namespace dbf {
class TDsDbfTable;
}

namespace admin {

// "a" + DEN + "." + MESIC + "b" for every row of SVATKY.DBF in file order ("a24.12ba25.12b");
// opens the table and closes it again.
QString seznamSvatku(dbf::TDsDbfTable &svatky);

// Background of a day's cells in the first grid; nullopt for the grid's own colour. Saturday
// and Sunday are red when the canteen does not cook on weekends, holiday or not; other days
// are light green on a holiday of the list.
std::optional<int> barvaDne(const QDate &datum, bool vikend, const QString &svatky);

// DENTX: "14.01.19 pondělí".
QString textDne(const QDate &datum);

// The first Monday after dnes: where a menu without rows starts.
QDate pristiPondeli(const QDate &dnes);

// "Nový týden": the first 7 x pocetjidel rows go and the week after the last day is added,
// its seven days once per meal kind, meal kind 1 first, with empty menu texts. A table
// without rows starts on the coming Monday. A table with fewer rows than a week is refused
// (std::runtime_error, Czech) before anything is deleted. Leaves the table open on its
// first row.
void novyTyden(dbf::TDsDbfTable &jidelnicek, int pocetjidel, const QDate &dnes);

// "SQL": the script that fills the online table jidelnicek with empty rows of every meal
// kind for the 366 days from 1 September of skolniRokOd; conn only quotes.
QStringList skriptJidelnicku(db::Connection &conn, const QString &ico, int pocetjidel, int skolniRokOd);

// "pin": every diner of zaci.dbf gets a new four-digit online password (1000..9999) from
// the system's cryptographic random source; opens the table and closes it again.
void novaHesla(dbf::TDsDbfTable &zaci);

}  // namespace admin
