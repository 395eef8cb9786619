#pragma once

// A billing run started from a dialog and the prints that follow it: the request of a month's
// print, the run itself and the print of what the run left in `disketa`.

#include "billing/vypocet.h"

#include <QString>

#include <functional>

class QWidget;

namespace common {
struct ProgramContext;
}
namespace platform {
class TSestava;
}

namespace billing {

class VysledekVypoctu;

// The order in which the month prints read `disketa`: class and name in Czech alphabetical order.
QString poradiTisku();

// A month's print: no diner, the class box as the class filter, the month and its calendar
// year, the mode, no sort.
void nastavTiskMesice(ParametryVypoctu &p, const QString &filtrTrid, int mesic, int rok, int rezim);

// Runs the request already set on the resident billing dialog (nothing without one). The result
// is false when `disketa` must not be printed; while it lives, no other workstation refills the
// table, so keep it until the print is done.
VysledekVypoctu spustVypocet(common::ProgramContext &ctx);

// Runs the request as spustVypocet does. When the run completed, prints `disketa` in the order
// given (empty: as the run wrote it) through the report component as pripravTisk sets it up
// (template, parameters; it finds the rows read and may amend them), the designer under "/ES".
// The billing lock stays held until the print is done; failures are shown to the clerk.
void vypoctiATiskni(common::ProgramContext &ctx, QWidget *parent, const std::function<void(platform::TSestava &)> &pripravTisk,
                    const QString &poradi = poradiTisku());

}  // namespace billing
