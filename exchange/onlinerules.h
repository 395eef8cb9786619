#pragma once

// Rules of the upload to the online ordering database that need no database: the school's
// key, the day text and the DATUM_UZ days. All functions are pure.

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace exchange {

// The school's identification number keys every school's rows online and names the school's
// scratch table there, so it must be digits only (and not empty).
bool platneIco(const QString &ico);

// DENTX of `objed` and `prehled`: "DD.MM.YYYY" and the Czech day name, "05.10.2026 pondělí".
QString textDne(const QDate &datum);

// Whether a day lies in the school year: 1 September of the first year to 31 August of the second.
bool veSkolnimRoce(const QDate &datum, int skolniRokOd, int skolniRokDo);

// DATUM_UZ (kolikaty 1) and DATUM_UZ2 (kolikaty 2) of the days dnes + 1 .. dnes + pocetDni, in
// that order. A serving day gets the last (second-last) serving day before it; a day that is
// not served keeps the value of the serving day before it in the window, or dnes (yesterday
// for DATUM_UZ2) when there is none yet.
QList<QDate> datumyUz(const QDate &dnes, int pocetDni, int kolikaty,
                      const std::function<bool(const QDate &)> &vydejniDen);

}  // namespace exchange
