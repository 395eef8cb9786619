/*
 * Gives the program a key combination that fires in any of its windows: a QShortcut on the main
 * window with application-wide context, whose activation runs the callback. The object is a child
 * of the main window and dies with it.
 */
#include "platform/widgets/hotkey.h"

#include <QShortcut>
#include <QWidget>

namespace platform {

AppHotKey::AppHotKey(QWidget *mainWindow, const QKeySequence &keys, std::function<void()> onHotKey)
    : QObject(mainWindow), m_shortcut(new QShortcut(keys, mainWindow))
{
    // The default WindowShortcut context would fire only while the main window itself is active.
    m_shortcut->setContext(Qt::ApplicationShortcut);
    // The callback is moved into the lambda; an empty function is never called.
    connect(m_shortcut, &QShortcut::activated, this, [callback = std::move(onHotKey)] {
        if (callback)
            callback();
    });
}

}  // namespace platform
