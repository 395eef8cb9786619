#pragma once

// The receive ("příjem") from the online ordering database: the protocol "izmeny.txt" of the
// unread changes, the write-back of each change into the local meal months with its journal
// row (`zapisZmeny`, also used by the unattended pass) and the marking of what was read. No
// window: messages go back to the caller and online scripts run through the caller's runner.

#include "exchange/izmeny.h"
#include "exchange/zamekprijmu.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

namespace db {
class Connection;
class Query;
}
namespace platform {
class Zpravy;
}

namespace exchange {

// One change made online, as read and checked.
struct ZmenaOnline {
    qint64 ident = 0;
    int id = 0;
    QDate datum;
    QString jidlo;    // meal kind
    QString objP;     // order code before
    QString objN;     // order code after
    QDateTime datcas; // when it was made; invalid when the site left it empty
    bool maTyp = false;
};

// The current row of a query on the online `zmeny`. Everything in it comes from outside: a
// row whose ident or id is not a number, whose day is not a real date of the school year
// srok, whose meal kind is not "1".."6", whose new order code is not one of "0".."5",
// "A".."F" or whose previous one is neither that nor blank gives the reason instead.
std::variant<ZmenaOnline, VadnaZmena> prectiZmenu(db::Query& q, const QString& srok);

// Applies online changes to the school year srok of the main database.
class ZapisZmen {
public:
    // Called after each change is committed, with what zapisZmeny gave for it.
    using PoZapisu = std::function<void(const ZmenaOnline& zmena, const QString& hlaseni)>;

    // Reads the ids of the school year's diners.
    ZapisZmen(db::Connection& skola, QString srok);

    // The journal row ("i", or "m" when the change has a type) with the change's ident, then
    // the day's codes in the diner's meal month of that kind: "i" and "0" for a cancellation,
    // otherwise no cancellation and the new order code. Gives what the clerk must be told:
    // "nenašel strávníka, ID " (nothing written) or "nenašel měsíc " (the journal row stays);
    // empty when all was written. A change whose journal row is there already (written by a
    // receive or pass that ended before it marked the change read) gets no second one; its
    // codes are written again, as they would be the first time, and where the day's journal
    // ends on a row of no online change (the terminal's, read over it) and the day holds
    // another order code, a journal row without ident says that code gave way to this change's.
    // Database failures are thrown.
    QString zapisZmeny(const ZmenaOnline& zmena);

    // The changes in their order, each in a transaction of its own committed before the next
    // begins; poZapisu after each commit. A failure is thrown with the changes before it kept.
    void zapis(const QList<ZmenaOnline>& zmeny, const PoZapisu& poZapisu);

private:
    db::Connection& m_skola;
    QString m_srok;
    QSet<int> m_zaci;
};

// The script that marks the rows read (identy: every row read, the unusable ones too) and sets
// the school's PRECTENO, all at kdy. It runs only once the changes are committed in the school:
// a failure or the end of the program before it leaves the rows unread, and the next receive or
// pass writes them again without a second journal row.
QStringList skriptPrecteni(db::Connection& online, const QString& ico, const QStringList& identy, const QString& kdy);

// Runs a script on the online connection.
using SkriptOnline = std::function<void(const QStringList& radky)>;

class PrijemOnline {
public:
    // Runs a script on the online connection; by default statement by statement.
    using Skript = SkriptOnline;

    // Throws DbError when the school's identification number is not digits only: it names
    // the school's scratch table.
    PrijemOnline(db::Connection& skola, db::Connection& online, QString srok, QString ico,
                 Skript spustSkript = {});

    // Takes the server's time, then counts the unread changes.
    qint64 pocetNeprectenych();
    // Nothing to read: the school's PRECTENO moves to the time taken before the count.
    void bezZmen();
    // pocetNeprectenych, bezZmen and prijmi take the school's receive lock first (PrijemObsazen
    // when another workstation holds it) and keep it while this object lives.

    struct Vysledek {
        int prectenych = 0;
        QList<VadnaZmena> vadne;
    };
    // Writes "izmeny.txt" (and the scratch script as "a.txt") in the current folder, applies
    // the unread changes in ident order (ZapisZmen::zapis), then marks them read and sets
    // PRECTENO to the moment taken before they were read (before the count, when there was one).
    // A failure stops the receive; the next one applies what was not written and marks it all.
    // zpravy: the messages of zapisZmeny, each added once its change is committed (those before
    // a failure too); poZapisu after each commit.
    Vysledek prijmi(platform::Zpravy& zpravy, const ZapisZmen::PoZapisu& poZapisu = {});

private:
    void zamkni();
    QString ted();
    QList<SkupinaZmen> skupiny(const QString& podminka, const QString& zapsane);
    QList<RadekSouhrnu> souhrn(const QString& zapsane);

    db::Connection& m_skola;
    db::Connection& m_online;
    QString m_srok;
    QString m_ico;
    Skript m_spust;
    std::unique_ptr<ZamekPrijmu> m_zamek;
    QString m_ted;   // the server's time before the first read
};

} // namespace exchange
