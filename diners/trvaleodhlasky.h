#pragma once

// Permanent cancellations: each diner's weekly pattern (table neprit) applied to one month of
// the school year, and the count of cancelled days per weekday in `disketa`. Window-free; the
// dialog TFtrvaleodhl calls it.

#include <QDate>
#include <QString>

namespace billing {
class ZamekVypoctu;
}
namespace db {
class Connection;
}

namespace diners {

// A pattern row's flags: Monday .. Sunday, odd and even ISO weeks.
struct VzorNepritomnosti {
    bool den[7] = {};
    bool lichyTyden = false;
    bool sudyTyden = false;
};

enum class DenVzoru {
    Vynechan,    // weekend without weekend cooking, or a holiday: never cancelled nor counted
    Odhlasen,
    Ponechan,
};

DenVzoru denPodleVzoru(const VzorNepritomnosti &vzor, const QDate &den, bool vikend, bool svatek);

// The terminal window touches the month when its Monday or its Monday + 14 days falls in a
// month of that number (the year is not compared).
bool mesicVOknuTrvalych(int mesic, const QDate &pondeli);

struct TrvaleOdhlasky {
    QString srok;
    int mesic = 0;
    int rok = 0;        // calendar year of the month
    bool vikend = false;
};

// Sets "S" and order "0" on every day of the month that a diner's pattern selects, for each
// meal kind with a pattern and a meal month not cancelled as a whole; empties `disketa` and
// fills it with one row per such diner and kind: cena1..cena7 count the days cancelled on each
// weekday. A pattern row without its meal month or its diner is left out. One transaction.
// Takes the billing lock first (billing::VypocetObsazen when another workstation holds it,
// nothing written); the caller keeps it until `disketa` is printed. Gives the number of result
// rows.
int zapisTrvaleOdhlasky(db::Connection &conn, billing::ZamekVypoctu &zamek, const TrvaleOdhlasky &t);

}  // namespace diners
