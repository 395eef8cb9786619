#include "platform/widgets/busyscope.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

// Refuses the window's closing (its close box, Alt+F4) while the scope lives.
struct BusyScope::Window : QObject {
    QPointer<QWidget> window;
    QPointer<QWidget> focus;
    bool wasEnabled = true;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }
};

BusyScope::BusyScope(QWidget *widget) : m_window(std::make_unique<Window>())
{
    if (!widget)
        return;
    QWidget *window = widget->window();
    m_window->window = window;
    m_window->focus = window->focusWidget();
    // Its own state: under a disabled parent the window is off without being switched off itself.
    m_window->wasEnabled = !window->testAttribute(Qt::WA_ForceDisabled);
    window->installEventFilter(m_window.get());
    window->setEnabled(false);
}

BusyScope::~BusyScope()
{
    QWidget *window = m_window->window;
    if (!window)
        return;
    window->removeEventFilter(m_window.get());
    window->setEnabled(m_window->wasEnabled);
    if (m_window->focus && m_window->focus->isEnabled() && m_window->wasEnabled)
        m_window->focus->setFocus();
}

}  // namespace platform
