/*
 * Keyboard behaviour is added through Qt event filters. One filter, installed on the application,
 * makes Enter click the focused push button when that button is not auto-default. Another filter,
 * on one grid, turns Space and Enter into a call of the given callback with the grid's current
 * index, and Tab stops moving between the grid's cells. Each filter consumes every key it matches,
 * even when it does nothing with it, so the key never falls through to a dialog's default button.
 * Qt parents own both filters: the application owns the first and the grid owns the second.
 */
#include "platform/keyboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace platform {

namespace {

bool isEnter(const QKeyEvent &key)
{
    // The keypad's Enter carries KeypadModifier, so that bit is masked off to treat it like
    // Return. Any other modifier, such as Shift+Enter, means the key is not Enter here.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

// Buttons that press themselves on Enter (a dialog's auto-default ones) are left to do so.
class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        const auto &key = static_cast<const QKeyEvent &>(*event);
        // On the application, this filter sees key presses for every object. Anything other than
        // Enter on a focused, non-auto-default push button passes on untouched.
        if (!button || button->autoDefault() || !button->hasFocus() || !isEnter(key))
            return false;
        if (button->isEnabled() && !key.isAutoRepeat())
            button->click();
        // The key is swallowed even for a disabled button or a repeat, so it never reaches the
        // dialog's default button.
        return true;
    }
};

class CellToggle : public QObject {
public:
    // The grid is the filter's parent, so the filter is deleted with the grid.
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
        const bool space = key.key() == Qt::Key_Space && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!space && !isEnter(key))
            return false;
        // Consumed either way: Enter in the grid never reaches the dialog's buttons.
        const QModelIndex current = m_grid.currentIndex();
        // Repeats are ignored, so holding the key toggles the cell once rather than flipping it
        // back and forth.
        if (current.isValid() && !key.isAutoRepeat())
            m_toggle(current);
        return true;
    }

private:
    QAbstractItemView &m_grid;
    std::function<void(const QModelIndex &)> m_toggle;
};

}  // namespace

void enterPressesFocusedButton(QApplication &app)
{
    const QString name = QStringLiteral("obedarEnterPresses");
    // Looking up the named child first means calling this again installs no second filter.
    if (app.findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new EnterPresses(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

void toggleCellsByKeys(QAbstractItemView &grid, std::function<void(const QModelIndex &)> toggle)
{
    // Without tab key navigation, Tab moves focus to the next widget instead of the next cell.
    grid.setTabKeyNavigation(false);
    grid.installEventFilter(new CellToggle(grid, std::move(toggle)));
}

}  // namespace platform
