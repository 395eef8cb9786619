#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace db {
class Connection;
class Query;
}  // namespace db

class TFtridy;
class TFdisketa;

namespace dbf {
class TDsDatabase;
}

namespace common {

// The main window's diner search as the dialogs see it.
class DinerSearch {
public:
    virtual ~DinerSearch() = default;
    // Lets the clerk pick a diner of the school year; the id (0 when nothing was chosen)
    // is left for najdiTag().
    virtual void najdi() = 0;
    virtual int najdiTag() const = 0;
};

// What the dialogs read from the main window. Valid once the main window's show has run;
// only the main window sets it, except vikend, which the calendar dialog also writes, and the
// windows set with the menu (app/wiring.cpp) that a lower folder opens.
struct ProgramContext {
    qint16 skolniRokOd = 0;
    qint16 skolniRokDo = 0;
    QString srok;
    qint16 pocetjidel = 0;
    bool vikend = false;
    bool maSporoziro = false;
    QString ico;
    QString statusText;

    db::Connection *ZConnection1 = nullptr;   // the school's database
    db::Connection *ZConnectionO = nullptr;   // the online ordering database
    db::Query *ZQueryZa = nullptr;            // the year's diner query
    dbf::TDsDatabase *DsDatabase1 = nullptr;  // the DBF folder component (the program folder)
    DinerSearch *search = nullptr;
    QWidget *mainWindow = nullptr;
    TFtridy *tridy = nullptr;                 // resident class list
    TFdisketa *disketa = nullptr;             // resident billing run

    // "Nastavení" of the online exchange: the settings window, owned by owner. Unset, the
    // button opens nothing.
    std::function<void(ProgramContext &ctx, QWidget *owner)> nastaveniInternetu;
};

// The main connection; DbError when the program has none yet.
db::Connection &hlavniSpojeni(const ProgramContext &ctx);

}  // namespace common
