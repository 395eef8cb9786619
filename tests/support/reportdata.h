#pragma once

// Reading what a print received.

#include "platform/print/report.h"

#include <QStringList>

// The values of one field of the print's rows, in their order.
inline QStringList sloupec(const platform::ReportData &data, const QString &pole)
{
    QStringList hodnoty;
    const qsizetype i = data.fieldNames.indexOf(pole);
    for (const QStringList &r : data.rows)
        hodnoty << r.value(i);
    return hodnoty;
}

// The parts that the printed text does not hold, blanks folded on both sides.
inline QStringList chybiNaPapire(const QString &papir, const QStringList &casti)
{
    const QString text = papir.simplified();
    QStringList chybi;
    for (const QString &c : casti) {
        if (!text.contains(c.simplified()))
            chybi << c;
    }
    return chybi;
}
