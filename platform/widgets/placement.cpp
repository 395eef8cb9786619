/*
 * Keeps windows inside the free area of their screen. placeOnScreen is pure geometry on frame
 * rectangles. placeInnerOnScreen applies it to a client rectangle by adding a frame first and
 * removing it afterwards. The DialogPlacement filter runs on every window show and once more when
 * a guessed frame is replaced by the real one.
 */
#include "platform/widgets/placement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

QRect placeOnScreen(const QRect &window, const QRect &owner, const QRect &screen)
{
    // A window already wholly on the screen keeps its place, even away from its owner.
    if (screen.contains(window))
        return window;
    QRect placed(window.topLeft(), window.size().boundedTo(screen.size()));
    // Centred on the owner, else on the screen, with its size capped to the screen's.
    placed.moveCenter(owner.isValid() ? owner.center() : screen.center());
    // right() is left + width - 1, hence the + 1. Example: on a 1920 px screen, an 800 px window
    // centred on x = 1800 gets left 1400, clamped to 1120.
    placed.moveLeft(qBound(screen.left(), placed.left(), screen.right() - placed.width() + 1));
    placed.moveTop(qBound(screen.top(), placed.top(), screen.bottom() - placed.height() + 1));
    return placed;
}

QRect placeInnerOnScreen(const QRect &inner, QMargins frame, const QMargins &ownerFrame, const QRect &owner,
                         const QRect &screen)
{
    // With no frame known, it is guessed from the owner's frame, at least 4, 30, 4, 4.
    if (frame.isNull()) {
        // A title bar and a border as window managers draw them.
        const QMargins usual(4, 30, 4, 4);
        frame = QMargins(std::max(ownerFrame.left(), usual.left()), std::max(ownerFrame.top(), usual.top()),
                         std::max(ownerFrame.right(), usual.right()), std::max(ownerFrame.bottom(), usual.bottom()));
    }
    // The frame is added for placing and removed again, so the result is a client rectangle like
    // the input.
    return placeOnScreen(inner.marginsAdded(frame), owner, screen).marginsRemoved(frame);
}

namespace {

QMargins frameOf(const QWidget &window)
{
    // geometry() excludes the frame and frameGeometry() includes it; their difference is the
    // frame's thickness on each side.
    const QRect inner = window.geometry(), frame = window.frameGeometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

// Runs once a window is shown, after its own on-show placement.
class DialogPlacement : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto &widget = *static_cast<QWidget *>(watched);
        switch (event->type()) {
        // ShowToParent arrives when the window is shown, after its own show handling.
        case QEvent::ShowToParent:
            place(widget);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            // The window manager has drawn the frame guessed at the show: placed again by it once.
            if (widget.isWindow() && widget.property(kFrameGuessed).toBool() && !frameOf(widget).isNull()) {
                widget.setProperty(kFrameGuessed, false);
                place(widget);
            }
            break;
        default:
            break;
        }
        // Never consumes an event.
        return false;
    }

private:
    static constexpr const char *kFrameGuessed = "obedarFrameGuessed";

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
        // Parentless windows other than dialogs are not moved.
        if (!owner && !qobject_cast<QDialog *>(&window))
            return;   // the main window keeps its place
        const QScreen *screen = owner ? owner->screen() : window.screen();
        if (!screen)
            return;
        // At its first show a window's frame is not there yet: it is guessed.
        const bool framed = !(window.windowFlags() & Qt::FramelessWindowHint);
        const QRect inner = window.geometry();
        const QRect ownerRect = owner ? owner->frameGeometry() : QRect();
        // Marked when the frame is still empty, so the first Move, Resize or activation with a
        // real frame places it again.
        window.setProperty(kFrameGuessed, framed && frameOf(window).isNull());
        const QRect placed = framed ? placeInnerOnScreen(inner, frameOf(window), owner ? frameOf(*owner) : QMargins(),
                                                         ownerRect, screen->availableGeometry())
                                    : placeOnScreen(inner, ownerRect, screen->availableGeometry());
        // Set only on a change, which also avoids extra Move and Resize events.
        if (placed != inner)
            window.setGeometry(placed);
    }
};

}  // namespace

void keepDialogsOnScreen(QApplication &app)
{
    const QString name = QStringLiteral("obedarDialogPlacement");
    // Installed once however often called.
    if (app.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *placement = new DialogPlacement(&app);
    placement->setObjectName(name);
    app.installEventFilter(placement);
}

}  // namespace platform
