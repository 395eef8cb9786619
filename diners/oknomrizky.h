#pragma once

// The window of a class's month grid as the diner dialogs build it (the grid's rules are in
// mrizkatridy.h), with the one-class pick and the stop box these dialogs share; buttons, the
// month period and the prints come from common/.

#include "common/core/daycodes.h"
#include "common/ovladace.h"

#include <QPair>
#include <QSet>
#include <QString>

#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace common {
struct ProgramContext;
}
namespace db {
class Connection;
}

namespace diners {

using common::ObdobiMesice;
using common::tiskni;
using common::tlacitko;

// The stop box of these dialogs: caption, one "OK" button, stop icon.
void zprava(QWidget *parent, const QString &caption, const QString &text);

// Month grids of a class: one row per diner and meal kind, one column per day.

// The row above the grid: "Třída" with the class box suiEdit1 and its "?" (suiButton3), then
// "Období" with the month period.
struct PanelTridy {
    QHBoxLayout *panel;
    QLineEdit *suiEdit1;
    QPushButton *vyber;
    ObdobiMesice *obdobi;
};
PanelTridy panelTridy(const common::ProgramContext &ctx, QWidget *parent);

// Read-only, no row header, fixed columns, bold 8 pt cells.
QTableWidget *mrizkaDni(QWidget *parent);

// The window of a class's month grid, 860×520: the class row ends in the actions and "Zpět"
// (suiButton4, closes the dialog); the day grid under it takes the rest.
struct OknoMrizky {
    QPushButton *zpet;
    QTableWidget *grid;
};
OknoMrizky oknoMrizky(QDialog *dialog, QHBoxLayout *panel, std::initializer_list<QPushButton *> akce);

// The school year's holidays as (month, day).
QSet<QPair<int, int>> svatkyRoku(db::Connection &conn, const QString &srok);

// The grid's columns: `pevnych` of its own, the first 150 wide and headed " den" over " měsíc",
// then one 20 wide per day of the month, headed by the day number ("So"/"Ne") over "." + month
// and painted as a weekend or holiday day. Gives the day columns' tokens by day number.
core::ZnackySloupcu zahlaviMesice(QTableWidget *grid, int pevnych, int rok, int mesic, const QSet<QPair<int, int>> &svatky);

// A read-only, centred cell; of day `den` it is painted as its column.
QTableWidgetItem *bunka(const QString &text);
QTableWidgetItem *bunkaDne(const QString &text, const core::ZnackySloupcu &znacky, int den);

// "?": the class of the picker's current row into the box, however the picker closed; a list
// without rows leaves the box as it was.
void vyberJednuTridu(common::ProgramContext &ctx, QLineEdit *box, QWidget *parent);

}  // namespace diners
