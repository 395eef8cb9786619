#pragma once

// The class overview's rules: the grid rows of a class's month and the day pattern of its
// print. Window-free; the dialog TFprehledTR calls them.

#include "diners/mrizkatridy.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace diners {

struct RadekPrehledu {
    QString jmeno;       // kind 1: the name (+ " BLOKACE"), kind 2 and on: name + " " + kind
    QStringList bunky;   // one per day of the month
};

// One grid row per meal month read (nactiMrizku leaves out what gets no row). A day cell holds
// the cancellation code as stored, or, sObjednavkou, the order code of a day without one;
// every cell of a month cancelled as a whole holds "-z-".
QList<RadekPrehledu> radkyPrehledu(const QList<RadekMrizky> &radky, int dnuMesice, bool sObjednavkou);

// The print's day pattern: per day of the month "n" for a Sunday, "s" for a Saturday, else
// the day number's last digit ("123sn67890sn..." for a month starting on a Wednesday).
QString vzorDni(int rok, int mesic);

}  // namespace diners
