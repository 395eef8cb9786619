/*
 * Turns the read meal months of a class into overview grid rows, one text cell per day. Also
 * builds the print's pattern of weekend letters and day digits for a month.
 */
#include "diners/prehled.h"

#include "common/core/daycodes.h"
#include "common/core/schoolyear.h"

#include <QDate>

namespace diners {

QList<RadekPrehledu> radkyPrehledu(const QList<RadekMrizky> &radky, int dnuMesice, bool sObjednavkou)
{
    QList<RadekPrehledu> out;
    for (const RadekMrizky &r : radky) {
        RadekPrehledu p;
        // Kind 1 carries the name and the block marker; other kinds show the name followed by the
        // kind number.
        if (r.jidlo == 1)
            p.jmeno = r.blokace ? r.jmeno + QStringLiteral(" BLOKACE") : r.jmeno;
        else
            p.jmeno = r.jmeno + QLatin1Char(' ') + QString::number(r.jidlo);
        for (int d = 0; d < dnuMesice; ++d) {
            // value() gives an empty text past the end of kody, so a short code list gives empty
            // cells.
            const QString odhlaska = r.kody.value(d);
            // A month cancelled as a whole fills every cell with the marker, whatever the stored
            // codes.
            if (r.zrusen)
                p.bunky << QString(core::zrusenyMesic);
            else if (sObjednavkou && core::jePrazdny(odhlaska))
                p.bunky << r.objednavky.value(d);
            else
                p.bunky << odhlaska;
        }
        out << p;
    }
    return out;
}

QString vzorDni(int rok, int mesic)
{
    QString vzor;
    for (int d = 1; d <= core::pocetDniMesice(rok, mesic); ++d) {
        // dayOfWeek is 6 for Saturday and 7 for Sunday; weekday 13 gives "3".
        switch (QDate(rok, mesic, d).dayOfWeek()) {
        case 6:
            vzor += QLatin1Char('s');
            break;
        case 7:
            vzor += QLatin1Char('n');
            break;
        default:
            vzor += QString::number(d % 10);
        }
    }
    return vzor;
}

}  // namespace diners
