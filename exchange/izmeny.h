#pragma once

// The receive protocol "izmeny.txt": the unread online changes as cancellations and orders
// per day, meal kind and group, their net sum per choice, and the rows that were not
// written. Pure: the lines are built here and written by the receive.

#include <QDateTime>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

inline constexpr QLatin1String souborIzmeny{"izmeny.txt"};

// One group of sections 1 and 2: its day text, meal kind, group and count.
struct SkupinaZmen {
    QString dentx;
    QString jidlo;
    QString skupina;
    int kolik = 0;
};

// One row of the scratch table for section 3.
struct RadekSouhrnu {
    QString datum;
    QString jidlo;
    QString skupina;
    QString dentx;
    QString objP;
    QString objN;
    int kolik = 0;
};

// A change that was read and not written, with the reason.
struct VadnaZmena {
    QString ident;
    QString popis;
};

// Section 3: one line per day, meal kind and group whose net counts of choices "1" to "4"
// (an order adds at its new choice, a cancellation subtracts at its previous one) are not
// all zero. Rows come ordered by day, meal kind and group.
QStringList souhrnZmen(const QList<RadekSouhrnu>& radky);

QStringList protokolZmen(const QList<SkupinaZmen>& odhlasky, const QList<SkupinaZmen>& prihlasky,
                         const QList<RadekSouhrnu>& souhrn, const QList<VadnaZmena>& vadne,
                         const QDateTime& ted);

} // namespace exchange
