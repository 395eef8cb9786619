// The window-position part of FormStorage, apart from the settings file itself, so that what
// reads obedars.ini needs no widgets (obedar-db runs on servers without a desktop).

#include "platform/inifile.h"

#include <QWidget>

#include <limits>

namespace platform {

namespace {
constexpr int kMissing = std::numeric_limits<int>::min();
}

void FormStorage::savePosition(const QWidget &window, bool withState)
{
    writeInteger(QStringLiteral("Left"), window.pos().x());
    writeInteger(QStringLiteral("Top"), window.pos().y());
    if (withState) {
        const Qt::WindowStates state = window.windowState();
        writeInteger(QStringLiteral("WindowState"),
                     state & Qt::WindowMaximized ? 2 : state & Qt::WindowMinimized ? 1 : 0);
    }
}

bool FormStorage::restorePosition(QWidget &window, bool withState) const
{
    // A damaged entry is ignored: the window keeps its design position.
    try {
        const int left = readInteger(QStringLiteral("Left"), kMissing);
        const int top = readInteger(QStringLiteral("Top"), kMissing);
        if (left == kMissing || top == kMissing)
            return false;
        const int state = withState ? readInteger(QStringLiteral("WindowState"), 0) : 0;
        window.move(left, top);
        if (withState)
            window.setWindowState(state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
        return true;
    } catch (const ConversionError &) {
        return false;
    }
}

}  // namespace platform
