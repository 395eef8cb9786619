#pragma once

// Class cancellations: the office code "X" for every diner of the chosen classes over a range
// of days, for the chosen meal kinds. Window-free; the dialog TFodhltridy calls it.

#include "platform/base/progress.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Connection;
}

namespace diners {

// A date belongs to the school year when its year is the calendar year of its month.
bool datumVeSkolnimRoce(const QDate &datum, int skolniRokOd, int skolniRokDo);

// The terminal system holds the days W .. W + 14; a range touching them at all is refused.
bool rozsahZasahujeOkno(const QDate &od, const QDate &do_, const QDate &pondeli);

struct OdhlaskaTridy {
    QString srok;
    QStringList tridy;   // whole class names; an empty one never counts
    QList<int> druhy;    // meal kinds
    QDate od;
    QDate do_;
};

// Days of the range that get "X": Saturdays, Sundays and holidays are skipped whatever the
// weekend cooking.
QList<QDate> dnyKOdhlaseni(const QDate &od, const QDate &do_, const std::function<bool(const QDate &)> &jeSvatek);

// Writes "X" into the day codes of every meal month of the chosen kinds whose diner is in one
// of the classes and whose month is not cancelled as a whole; order codes stay. One transaction;
// naDen reports each day done. The range must lie within the school year.
// Gives the number of meal months written, a row counted once per calendar month.
int odhlasTridy(db::Connection &conn, const OdhlaskaTridy &odhlaska,
                const platform::Progress &naDen = {});

}  // namespace diners
