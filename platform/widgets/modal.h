#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QAbstractButton;
class QDialog;
class QWidget;

namespace platform {

// Shows a dialog modally and gives its result. Every dialog goes through here.
int showModal(QDialog &dialog);

// Plays the user's part for every dialog shown while it lives (tests): the
// dialog is shown (so its on-show code runs), handed to the drive function,
// which fills fields and presses buttons, and its result returned. A dialog the
// function leaves open is closed as by its close box.
class ModalDriver {
public:
    using Drive = std::function<void(QDialog &)>;

    explicit ModalDriver(Drive drive);
    ~ModalDriver();
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    // Window titles of the dialogs shown so far, in order.
    const QStringList &shown() const { return m_shown; }

    int run(QDialog &dialog);

    // True while some driver shows this dialog (the tests' catch-all lets it through).
    static bool drives(const QWidget &dialog);

private:
    Drive m_drive;
    QStringList m_shown;
    ModalDriver *m_previous;
};

// Thrown by the helpers below when the widget asked for is not there.
class DriverError : public std::logic_error {
public:
    explicit DriverError(const QString &message);
};

// Child widget of root with that object name (any depth); throws DriverError
// when there is none.
QWidget &childWidget(const QWidget &root, const QString &objectName);

template <class T>
T &child(const QWidget &root, const QString &objectName)
{
    auto *widget = qobject_cast<T *>(&childWidget(root, objectName));
    if (!widget)
        throw DriverError(QStringLiteral("widget %1 has another type").arg(objectName));
    return *widget;
}

// Visible button of root whose caption (without "&") is text; throws
// DriverError when there is none.
QAbstractButton &buttonByText(const QWidget &root, const QString &text);

// Clicks the button captioned text; false (and no click) when it is disabled.
bool clickButton(const QWidget &root, const QString &text);

// Puts text into the line edit of that object name as if typed.
void setLineEdit(const QWidget &root, const QString &objectName, const QString &text);

}  // namespace platform
