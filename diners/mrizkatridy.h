#pragma once

// The class month grid's rules: which rows a class shows for a month, the guards before a
// write and the write itself. Window-free; the dialog TFodhlTRsez calls it.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace db {
class Connection;
}

namespace diners {

// The terminal window's Monday S or its last day S + 13 lying in the month refuses it.
bool mesicVOknuTerminalu(int mesic, int rok, const QDate &pondeli);

struct RadekMrizky {
    int id = 0;
    int jidlo = 0;
    QString jmeno;
    bool blokace = false;
    bool zrusen = false;   // month cancelled as a whole: "-z-" in every day, never written
    QStringList kody;      // the 31 cancellation codes as stored ("" for blank)
};

// The class's diners by name, one row per meal kind 1..pocetjidel; a kind whose meal month is
// missing, or cancelled as a whole at price 0, gives no row. The class is matched as the
// server compares texts.
QList<RadekMrizky> nactiMrizku(db::Connection &conn, const QString &srok, const QString &trida, int mesic, int pocetjidel);

// Column 0 of each row: the name filled with leading blanks to 30 characters, 30 blanks when
// the diner before had the same filled name, or the name and " BLOKACE" for a blocked diner.
QStringList jmenaRadku(const QList<RadekMrizky> &radky);

// The school's row of the online database.
struct StavSkoly {
    QDateTime poslzmena;   // last online change
    QDateTime precteno;    // last download of the changes
    QDateTime zapsano;     // last upload
    QString stopOd;        // "HH:MM"
    QString stopDo;
};

// A missing row reads as all empty.
StavSkoly prectiStavSkoly(db::Connection &online, const QString &ico);

// Why the online state forbids a write now, or the empty text. An empty time is earlier than
// any other.
QString zakazOnline(const StavSkoly &skola, const QTime &ted);

struct ZapisRadku {
    int id = 0;
    int jidlo = 0;
    QStringList nactene;   // the 31 codes as loaded
    QStringList bunky;     // the grid's day cells, day 1 first
};

// Stores each row's cells in upper case as its cancellation codes, order codes untouched; one
// transaction. Only when every row still holds the codes that were loaded: otherwise (or when a
// row is gone) nothing is written and false comes back.
bool zapisMrizku(db::Connection &conn, const QString &srok, int mesic, const QList<ZapisRadku> &radky);

}  // namespace diners
