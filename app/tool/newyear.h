#pragma once

#include "common/core/schoolyear.h"
#include "platform/base/money.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <array>

namespace tool {

// The class map a school gives, in the order of its lines: old class -> new class (empty: the
// class leaves the school).
struct MapaTrid {
    QList<QPair<QString, QString>> radky;

    // The class of z in the new year: z itself when the map does not name it.
    QString kam(const QString &z) const;
    // Position of z's line in the map; a class the map does not name comes after every line.
    int poradi(const QString &z) const;
};

// Where the diners of one class of the template year go: to (empty: they leave the school).
struct PrechodTridy {
    QString z;
    QString na;
    int stravniku = 0;
};

// A diner given a new pupil number in his new class (--renumber).
struct NoveCislo {
    int id = 0;
    QString jmeno, z, na;
    int stare = 0, nove = 0;
};

// A carried diner the clerk should look at on his card: who and in which new class, and why.
struct StravnikKOprave {
    int id = 0;
    QString jmeno, trida;
    core::MesicRoku odhlasenOd;   // every meal kind cancelled from this month of the template
    platform::Money pzal;         // the regular payment of the template, not carried
};

struct ZalozenyRok {
    core::SkolniRok vzor;
    core::SkolniRok rok;
    bool vikend = false;         // the canteen cooks on weekends (counted in the serving days)
    QList<PrechodTridy> tridy;   // the template's classes that have diners, in its order
    int prevedeno = 0;           // diners carried into the new year
    int odchazi = 0;             // diners of leaving classes, not carried
    QList<QDate> svatky;         // public holidays written to `svatky`
    std::array<int, 12> dnyVydeje{};   // serving days of months 1..12
    QList<NoveCislo> precislovani;
    QList<StravnikKOprave> prestaliJist;   // carried as eating, though they stopped in the template
    QList<StravnikKOprave> pravidelnePlatby;   // carried without their regular payment
};

struct VolbyRoku {
    bool precislovat = false;   // clashing diners of the later class get free numbers
    int cekaniMs = 10000;       // how long another workstation founding a diner is waited for
};

// The class map: one "from=to" a line ("9A=" for a leaving class), blank lines and lines
// beginning with "#" skipped. A line without "=", a class named twice or a code longer than a
// class may be is refused (DbError, Czech).
MapaTrid ctiMapuTrid(const QString &text);

// The school year after the template year (its text "2025-2026" or key "20252026"; empty: the
// latest year of `dni`, refused when it has not begun by today): its calendar row, public
// holidays, classes and prices as the template has them, the serving days of each month counted
// anew, and for every diner of the template year whose class stays or moves by the map the rows
// a new diner gets, with the same id and the prices of the new class. The money of the template
// year stays there. Refused whole on a school database that differs from ours (obedar-db
// upgrade first). One transaction under the lock that founding a diner takes; a refusal
// (DbError, Czech) writes nothing.
ZalozenyRok zalozSkolniRok(db::Connection &conn, const QString &vzor, const MapaTrid &mapa, const VolbyRoku &volby = {});

// The school's identification number on the ordering site (`banka.ico`); empty: none.
QString icoSkoly(db::Connection &conn);

// The latest school year of `dni`, which the online rows are written for; a year named
// ("2026-2027") that is not the latest is refused (DbError, Czech): its classes are old.
core::SkolniRok rokSkoly(db::Connection &conn, const QString &rok);

// What the card's "Zapsat" writes to the online `zaci` (name, class, group), for every diner of
// the school year, in one transaction of the online database. Rows the online database lacks
// are not made, rows of diners not in the year are left. Gives the rows found.
int zapisStravnikyOnline(db::Connection &skola, db::Connection &online, const core::SkolniRok &rok, const QString &ico);

}  // namespace tool
