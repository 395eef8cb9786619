/*
 * Pushes the wait cursor onto Qt's override stack; the destructor pops it, so nesting works.
 */
#include "platform/widgets/busycursor.h"

#include <QApplication>

namespace platform {

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace platform
