#pragma once

#include "platform/widgets/busycursor.h"

#include <memory>

class QWidget;

namespace platform {

// Work that waits (events processed, terminals awaited) while it holds a server lock or an open
// transaction. The waits themselves drop the clerk's input (platform::Waits); for the lifetime
// of the object the window also shows it is busy: its buttons, menus and keys (Escape too) are
// off, it cannot be closed, and the busy cursor shows. Everything comes back as it was when the
// scope ends, also when the work throws. Scopes may nest.
class BusyScope {
public:
    explicit BusyScope(QWidget *widget);   // the window this widget is in
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    struct Window;
    std::unique_ptr<Window> m_window;
    BusyCursor m_cursor;
};

}  // namespace platform
