#pragma once

#include "billing/tfvyucto.h"

namespace common {
struct ProgramContext;
}

namespace payments {

// The settlement's hand-over to the dialogs of this folder, each working under the billing lock
// of the main connection.
billing::PredaniVyuctovani predaniVyuctovani(common::ProgramContext &ctx);

}  // namespace payments
