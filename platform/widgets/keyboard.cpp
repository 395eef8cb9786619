/*
 * Changes keyboard behaviour through event filters. Application-wide filters make Enter press
 * buttons and Tab skip read-only fields, and per-grid filters handle Ctrl+Tab and Space or Enter
 * toggling of cells. The application filters are named children of the QApplication, so
 * installOnce finds one already there; tabLeavesGrid does the same for each grid. Each filter
 * returns true only for events it handles itself and lets the rest go on.
 */
#include "platform/widgets/keyboard.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace platform {

namespace {

bool isEnter(const QKeyEvent &key)
{
    // The keypad flag is dropped so keypad Enter counts. Any Shift, Ctrl or Alt means it is not
    // Enter.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

// Push and tool buttons; buttons that press themselves on Enter (a dialog's auto-default ones)
// are left to do so.
class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // Tool buttons always qualify, push buttons only when not auto-default, and any other
        // object gives null.
        QAbstractButton *button = qobject_cast<QToolButton *>(watched);
        if (auto *push = qobject_cast<QPushButton *>(watched); push && !push->autoDefault())
            button = push;
        const auto &key = static_cast<const QKeyEvent &>(*event);
        // The filter sees events for every object in the program, so only a focused button is
        // handled.
        if (!button || !button->hasFocus() || !isEnter(key))
            return false;
        // The key is consumed even on a disabled button or an auto-repeat, so holding Enter clicks
        // once and the Enter never reaches the dialog.
        if (button->isEnabled() && !key.isAutoRepeat())
            button->click();
        return true;
    }
};

// Tab onto a read-only field goes on to the next control Tab would reach, in the same direction.
class TabPassesReadOnly : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        // Only focus that comes from Tab or Shift+Tab is moved on; a click keeps it.
        const Qt::FocusReason reason = static_cast<const QFocusEvent &>(*event).reason();
        auto *field = qobject_cast<QWidget *>(watched);
        if ((reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) || !field || !isReadOnlyField(*field))
            return false;
        const bool next = reason == Qt::TabFocusReason;
        const QWidget *window = field->window();
        // Walks the focus chain in the same direction until it comes back around to the field.
        for (QWidget *w = step(field, next); w && w != field; w = step(w, next)) {
            // Skips what Tab itself would skip: widgets outside the window, hidden, disabled,
            // without tab focus, or with a focus proxy.
            const bool reachable = window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled()
                                   && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
            if (reachable && !isReadOnlyField(*w)) {
                w->setFocus(reason);
                return true;
            }
        }
        return false;   // nothing else to go to: the field keeps the focus
    }

private:
    static QWidget *step(QWidget *w, bool next) { return next ? w->nextInFocusChain() : w->previousInFocusChain(); }
};

// Ctrl+Tab and Ctrl+Shift+Tab in a grid without Tab navigation leave it as Tab and Shift+Tab do.
class CtrlTabLeaves : public QObject {
public:
    explicit CtrlTabLeaves(QAbstractItemView &grid) : QObject(&grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = static_cast<const QKeyEvent &>(*event);
        // Ctrl is required. Other modifiers such as Shift are kept, and Shift+Tab arrives as
        // Backtab.
        if ((key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab) || !(key.modifiers() & Qt::ControlModifier))
            return false;
        QKeyEvent tab(QEvent::KeyPress, key.key(), key.modifiers() & ~Qt::ControlModifier);
        // The resent event passes this filter again but has no Ctrl, so it reaches the grid. With
        // Tab navigation off, the grid then moves focus to the next control.
        QCoreApplication::sendEvent(&m_grid, &tab);
        return true;
    }

private:
    QAbstractItemView &m_grid;
};

// Space or Enter toggles the grid's current cell through the given function.
class CellToggle : public QObject {
public:
    CellToggle(QAbstractItemView &grid, std::function<void(const QModelIndex &)> toggle)
        : QObject(&grid), m_grid(grid), m_toggle(std::move(toggle))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = static_cast<const QKeyEvent &>(*event);
        // Space counts only with no modifier besides the keypad flag.
        const bool space = key.key() == Qt::Key_Space && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!space && !isEnter(key))
            return false;
        // Consumed either way: Enter in the grid never reaches the dialog's buttons.
        const QModelIndex current = m_grid.currentIndex();
        // Without a current cell nothing is toggled. Auto-repeats are ignored, so holding the key
        // toggles once.
        if (current.isValid() && !key.isAutoRepeat())
            m_toggle(current);
        return true;
    }

private:
    QAbstractItemView &m_grid;
    std::function<void(const QModelIndex &)> m_toggle;
};

// The application's filter of that kind, installed once however often asked for.
template <class Filter>
void installOnce(QApplication &app, const QString &name)
{
    // Only direct children of the application are searched, where the filters are put.
    if (app.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    // Parented to the application, so it lives as long as the application does.
    auto *filter = new Filter(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

}  // namespace

void enterPressesFocusedButton(QApplication &app)
{
    installOnce<EnterPresses>(app, QStringLiteral("obedarEnterPresses"));
}

void tabPassesReadOnlyFields(QApplication &app)
{
    installOnce<TabPassesReadOnly>(app, QStringLiteral("obedarTabPassesReadOnly"));
}

bool isReadOnlyField(const QWidget &widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget))
        return edit->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(&widget))
        return spin->isReadOnly();
    // Any other widget type never counts as read-only here.
    return false;
}

void tabLeavesGrid(QAbstractItemView &grid)
{
    // Plain Tab now leaves the grid instead of moving between its cells.
    grid.setTabKeyNavigation(false);
    const QString name = QStringLiteral("obedarCtrlTabLeaves");
    // A grid that already has the filter is left as it is, so repeated calls add nothing.
    if (grid.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new CtrlTabLeaves(grid);
    filter->setObjectName(name);
    grid.installEventFilter(filter);
}

void toggleCellsByKeys(QAbstractItemView &grid, std::function<void(const QModelIndex &)> toggle)
{
    tabLeavesGrid(grid);
    // This filter is unnamed and added on each call. The one installed last sees keys first and,
    // by consuming them, keeps the earlier ones from seeing them.
    grid.installEventFilter(new CellToggle(grid, std::move(toggle)));
}

}  // namespace platform
