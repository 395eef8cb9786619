#include "platform/widgets/hotkey.h"

#include <QShortcut>
#include <QWidget>

namespace platform {

AppHotKey::AppHotKey(QWidget *mainWindow, const QKeySequence &keys, std::function<void()> onHotKey)
    : QObject(mainWindow), shortcut_(new QShortcut(keys, mainWindow))
{
    shortcut_->setContext(Qt::ApplicationShortcut);
    connect(shortcut_, &QShortcut::activated, this, [callback = std::move(onHotKey)] {
        if (callback)
            callback();
    });
}

}  // namespace platform
