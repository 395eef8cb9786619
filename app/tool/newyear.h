#pragma once

#include "common/core/schoolyear.h"
#include "platform/db/connection.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tool {

// Where the diners of one class of the template year go: to (empty: they leave the school).
struct PrechodTridy {
    QString z;
    QString na;
    int stravniku = 0;
};

struct ZalozenyRok {
    core::SkolniRok vzor;
    core::SkolniRok rok;
    QList<PrechodTridy> tridy;   // the template's classes that have diners, in its order
    int prevedeno = 0;           // diners carried into the new year
    int odchazi = 0;             // diners of leaving classes, not carried
};

// The class map a school gives: one "from=to" a line ("9A=" for a leaving class), blank lines
// and lines beginning with "#" skipped. A line without "=", a class named twice or a code
// longer than a class may be is refused (DbError, Czech).
QMap<QString, QString> ctiMapuTrid(const QString &text);

// The school year after the template year (its text "2025-2026" or key "20252026"; empty: the
// latest year of `dni`, refused when it has not begun by today): its calendar row, classes and prices as the template has them, the
// serving days of each month counted anew, and for every diner of the template year whose
// class stays or moves by the map the rows a new diner gets, with the same id and the prices
// of the new class. The money of the template year stays there. One transaction under the
// lock that founding a diner takes; a refusal (DbError, Czech) writes nothing.
// waitMs: how long another workstation founding a diner is waited for.
ZalozenyRok zalozSkolniRok(db::Connection &conn, const QString &vzor, const QMap<QString, QString> &mapa, int waitMs = 10000);

// Serving days of a calendar month: Monday to Friday, every day when the canteen cooks on
// weekends.
int dnyVydeje(int rok, int mesic, bool vikend);

}  // namespace tool
