#include "platform/widgets/placement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace platform {

QRect placeOnScreen(const QRect &window, const QRect &owner, const QRect &screen)
{
    if (screen.contains(window))
        return window;
    QRect placed(window.topLeft(), window.size().boundedTo(screen.size()));
    placed.moveCenter(owner.isValid() ? owner.center() : screen.center());
    placed.moveLeft(qBound(screen.left(), placed.left(), screen.right() - placed.width() + 1));
    placed.moveTop(qBound(screen.top(), placed.top(), screen.bottom() - placed.height() + 1));
    return placed;
}

namespace {

// Runs once a window is shown, after its own on-show placement.
class DialogPlacement : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShowToParent && watched->isWidgetType())
            place(*static_cast<QWidget *>(watched));
        return false;
    }

private:
    static void place(QWidget &window)
    {
        if (!window.isWindow())
            return;
        switch (window.windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
            return;
        default:
            break;
        }
        QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
        if (!owner && !qobject_cast<QDialog *>(&window))
            return;   // the main window keeps its place
        const QScreen *screen = owner ? owner->screen() : window.screen();
        if (!screen)
            return;
        const QRect frame = window.frameGeometry();
        const QRect placed = placeOnScreen(frame, owner ? owner->frameGeometry() : QRect(), screen->availableGeometry());
        if (placed == frame)
            return;
        if (placed.size() != frame.size())
            window.resize(window.size() - (frame.size() - placed.size()));
        window.move(placed.topLeft());
    }
};

}  // namespace

void keepDialogsOnScreen(QApplication &app)
{
    const QString name = QStringLiteral("obedarDialogPlacement");
    if (app.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *placement = new DialogPlacement(&app);
    placement->setObjectName(name);
    app.installEventFilter(placement);
}

}  // namespace platform
