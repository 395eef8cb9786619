#pragma once

#include <QKeySequence>
#include <QObject>

#include <functional>

class QShortcut;
class QWidget;

namespace platform {

// A key combination that works in every window of the program while it runs.
class AppHotKey : public QObject {
    Q_OBJECT
public:
    AppHotKey(QWidget *mainWindow, const QKeySequence &keys, std::function<void()> onHotKey);

    QShortcut *shortcut() const { return m_shortcut; }

private:
    QShortcut *m_shortcut;
};

}  // namespace platform
