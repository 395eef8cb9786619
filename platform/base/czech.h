#pragma once

class QCoreApplication;

namespace platform {

// The program speaks Czech whatever the machine's language: dates and numbers by the Czech
// locale, and Qt's own texts (the standard dialogs, the edit fields' context menu) from the
// installed Czech Qt translations. False when those are not installed: the texts stay English.
bool useCzech(QCoreApplication &app);

}  // namespace platform
