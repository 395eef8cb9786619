#pragma once

// What the diner dialogs share: the stop box, the one-class pick, the billing run and the prints;
// buttons and the month period come from common/.

#include "common/ovladace.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace common {
struct ProgramContext;
}

namespace diners {

using common::tlacitko;

// The stop box of these dialogs: caption, one "OK" button, stop icon.
void zprava(QWidget *parent, const QString &caption, const QString &text);

}  // namespace diners

namespace platform {
class TSestava;
}
namespace db {
class Query;
}
namespace billing {
class VysledekVypoctu;
}

namespace diners {

// "?": the class of the picker's current row into the box, however the picker closed; a list
// without rows leaves the box as it was.
void vyberJednuTridu(common::ProgramContext &ctx, QLineEdit *box, QWidget *parent);

// Runs the billing run with the request already set on the resident billing dialog. The
// result is false when `disketa` must not be printed; while it lives, no other workstation
// refills the table, so keep it until the print is done.
billing::VysledekVypoctu spustVypocet(common::ProgramContext &ctx);

// Prints the query's rows through the template: the designer under "/ES", else the preview.
void tiskni(platform::TSestava &sestava, db::Query &rows, QWidget *parent);

}  // namespace diners
