#pragma once

// The main database's change journal `zmeny`: one row per day whose order code changed,
// written by the terminal receive and the online change write-back.

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Connection;
}

namespace exchange {

struct ZmenaObjednavky {
    int id = 0;
    QDate datum;           // the changed day
    QString jidlo;         // meal kind
    QString objP;          // order code before
    QString objN;          // order code after
    QString datcas;        // when the change was made, as its source reports it
    QString odkud;         // "t" terminal, "i"/"m" online
    std::optional<QString> zapis; // when written; none: the server's current time
    std::optional<qint64> ident;  // the online change it comes from
};

void zapisDoDeniku(db::Connection& conn, const ZmenaObjednavky& zmena);

} // namespace exchange
