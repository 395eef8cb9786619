#pragma once

// The meal months of meal kind 1 that a terminal window touches: the day characters a card
// record carries for a diner, and the terminal merge of a record read back.

#include "common/core/daycodes.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <utility>

namespace db {
class Connection;
}

namespace terminal {

struct DenOkna {
    QDate datum;
    core::KodyDne stare;
    core::KodyDne nove;
};

// Days sent: the 14 day characters, unless the diner has no row for a month of the window.
struct OdeslaneDny {
    QString dny;
    int chybejiciMesic = 0;
};

// Days read back: every merged day in window order, up to a month the diner has no row for.
struct PrijateDny {
    QList<DenOkna> dny;
    int chybejiciMesic = 0;
};

class MesiceOkna {
public:
    // Reads the rows of meal kind 1 of the window's months for one diner, or for every diner
    // of the school year (id 0), and the school year's holidays. A diner not read has no
    // rows here.
    MesiceOkna(db::Connection& conn, const QString& srok, const QDate& pondeli, int id = 0);

    const QDate& pondeli() const { return m_pondeli; }
    bool svatek(const QDate& datum) const;

    // The day characters of the diner's card record for the terminal senders (the full send
    // and the unattended exchange). The normalised order codes are written to the rows at
    // once; at a missing month it stops, what came before it written. Days of another school
    // year send "*" and touch nothing.
    OdeslaneDny dnyProTerminal(int id);

    // The terminal merge of the record's 14 day characters into the diner's rows, written
    // at once; at a missing month it stops, the days before it written. Days of another
    // school year are left out.
    PrijateDny nactiDny(int id, const QString& dny);

private:
    struct Mesic {
        bool zrusen = false;
        std::array<core::KodyDne, 32> dny; // by day number
    };
    using Klic = std::pair<int, int>;                // id, month
    using Zmeny = QList<std::pair<QString, QString>>; // day column, value
    using NaDen = std::function<void(int pozice, const QDate& datum, Mesic& mesic, Zmeny& zmeny)>;
    using MimoRok = std::function<void(int pozice)>;

    // The window's positions grouped by month, in window order.
    QList<QList<int>> poziceMesicu() const;
    // Walks the diner's window day by day in one transaction, writing each month's changes;
    // gives the first month the diner has no row for (0 when there is none).
    int projdi(int id, const NaDen& naDen, const MimoRok& mimoRok);
    bool veSkolnimRoce(const QDate& datum) const;
    void zapis(int id, int mesic, const Zmeny& zmeny);

    db::Connection& m_conn;
    QString m_srok;
    QDate m_pondeli;
    QHash<Klic, Mesic> m_mesice;
    QSet<int> m_svatky; // month * 100 + day
};

} // namespace terminal
