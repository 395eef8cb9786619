#pragma once

// The diner cancellation screen without its window: the day columns of the grid, the grid's
// cells with the rules for toggling them, and loading and writing one diner's meal months.

#include "common/core/daycodes.h"
#include "common/core/schoolyear.h"
#include "platform/db/query.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace common {
struct ProgramContext;
}

namespace diners {

// Database mode: every meal kind over the chosen month, cancellation codes only.
// Terminal mode: meal kind 1 over the terminal window, cancellation and order codes.
enum class Rezim { Databaze, Terminal };

// The day columns: column c (from 1) is datumy[c - 1].
struct DnyMrizky {
    QList<QDate> datumy;
    int mesicPrvni = 0;   // month of column 1
    int mesicOkna = 0;    // month of column 14
    core::ZnackySloupcu znacky;
    core::SkolniRok rok;  // the school year whose rows the grid shows

    int pocetSloupcu() const { return int(datumy.size()) + 1; }   // with the label column
    QDate datum(int sloupec) const { return datumy.value(sloupec - 1); }
    // The month beside "Měsíc": "9", or "8 , 9" when the grid spans two months.
    QString textMesice() const;
    // A day of another school year: shown, never edited or written.
    bool mimoRok(int sloupec) const;
    bool vikendNeboSvatek(int sloupec) const;
};

// Columns 1 to 14 always, then more while the date stays in the month of column 14, up to 36.
// With odPondeli column 1 is the Monday of start's week, else start itself. Holidays are
// looked up by day and month among the school year's, so days of another year get none.
DnyMrizky dnyMrizky(const QDate &start, bool odPondeli, const core::SkolniRok &rok,
                    const std::function<bool(const QDate &)> &jeSvatek);

// Background of a day column as a colour value (weekend 255, holiday 9042049, another
// school year light grey); nullopt for an ordinary day.
std::optional<int> barvaSloupce(const DnyMrizky &dny, int sloupec);

inline constexpr int barvaMimoRok = 12632256;   // silver

// The grid's text: row 0 the day, row 1 the month, column 0 the row labels; then one row per
// meal kind (database mode) or the rows "oběd" and "terminál" (terminal mode).
class MrizkaOdhlasky {
public:
    static constexpr int radekDen = 0;
    static constexpr int radekMesic = 1;
    static constexpr int prvniRadekJidel = 2;
    static constexpr int radekObed = 2;
    static constexpr int radekTerminal = 3;
    static constexpr int posledniSloupecNabidky = 31;   // the order box stops here

    // nazvyJidel: the names of the meal kinds, one row each in database mode.
    void priprav(Rezim rezim, const DnyMrizky &dny, const QStringList &nazvyJidel);

    Rezim rezim() const { return m_rezim; }
    const DnyMrizky &dny() const { return m_dny; }
    int pocetRadku() const { return int(m_bunky.size()); }
    int pocetSloupcu() const { return m_dny.pocetSloupcu(); }

    QString text(int radek, int sloupec) const;
    void setText(int radek, int sloupec, const QString &text);

    // Double click on a cell: a code row of a day of this school year toggles between "X" and
    // " ", except weekend and holiday columns and "-z-" cells; the meal-kind-1 row stays while
    // the second-meal box is ticked; in terminal mode only the "oběd" row. True when it did.
    bool prepni(int radek, int sloupec, bool druheJidlo);
    // The order box opens on the "terminál" row, columns 1 to 31, in terminal mode.
    bool maNabidku(int radek, int sloupec) const;

    // The day characters the terminal held for positions 1 to 14 (after a live read).
    QString znakyTerminalu;

private:
    Rezim m_rezim = Rezim::Databaze;
    DnyMrizky m_dny;
    std::vector<QStringList> m_bunky;   // rows of cells, column 0 the label
};

// What a load or a write ended with: empty when it went through, else the message to show.
using Hlaseni = QString;

// A diner's rows of the school year and the rules that load and write them. Database errors
// are thrown (db::DbError) for the caller to show.
class DataOdhlasky {
public:
    DataOdhlasky(db::Connection &conn, const common::ProgramContext &ctx);

    db::Query ZQueryZa;   // the diner
    db::Query ZQueryJ;    // the diner's meal months
    db::Query ZQuerySv;   // the holidays
    db::Query ZQuery2;    // the calendar row; also the journal statements

    // The calendar row and the holidays of the school year.
    void otevri();
    void zavri();
    // Name of meal kind k (dni.jidlo1 .. jidlo6), and those of the year's meal kinds.
    QString nazevJidla(int k) const;
    QStringList nazvyJidel() const;
    bool jeSvatek(const QDate &datum);
    core::SkolniRok rok() const;

    // Reads the diner; false when the diner is gone.
    bool ctiStravnika(int id);
    // The diner's chip and group (empty without a diner).
    QString karta();
    QString skupina();

    // Database mode: every meal kind of the month of column 1.
    Hlaseni cti2(int id, MrizkaOdhlasky &mrizka);
    // Terminal mode: meal kind 1 of the grid's days; order codes that the normalisation
    // changes are written at once.
    Hlaseni ctiTerm(int id, MrizkaOdhlasky &mrizka);
    // Live read: merges the card record the terminal sent into positions 1 to 14. Writes
    // nothing; the merged codes reach the rows on "Zapsat".
    static void slucSTerminalem(MrizkaOdhlasky &mrizka, const QString &dnyTerminalu,
                                const std::function<bool(const QDate &)> &jeSvatek);

    // Database mode "Zapsat": the cancellation codes of every meal kind, in one transaction.
    Hlaseni zapis2(int id, const MrizkaOdhlasky &mrizka);
    // Terminal mode "Zapsat": codes of meal kind 1 with a journal row for every changed
    // order, in one transaction. dnyKarty gets the 14 day characters of the card record.
    Hlaseni zapisTerm(int id, const MrizkaOdhlasky &mrizka, QString &dnyKarty);

private:
    // One day column of one meal month to store.
    struct ZapisDne {
        int mesic;
        int jidlo;
        QString sloupec;
        QString hodnota;
    };

    void ctiMesice(int id);
    bool najdiMesic(int id, int mesic, int jidlo);
    bool mesicZrusen();
    // Stores the days row by row (consecutive entries of one row together); rows must exist.
    void zapisDny(int id, const QList<ZapisDne> &zapisy);

    db::Connection &m_conn;
    const common::ProgramContext &m_ctx;
    QStringList m_nazvy;   // dni.jidlo1 .. jidlo6
};

// The journal's date and time as the system writes them ("5.3.2019 7:04:09").
QString casZapisu(const QDateTime &cas);

}  // namespace diners
