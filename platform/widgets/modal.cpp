/*
 * Every modal dialog goes through showModal. It reports the window to ScriptedAnswers, then either
 * runs it with exec or, while a ModalDriver lives, hands it to that driver. Drivers stack like
 * scripts: the constructor makes itself active and keeps the one before, and the destructor puts
 * it back. run lists the dialogs it is driving for drives(). The lookup helpers find widgets by
 * name or caption and throw DriverError when there is none.
 */
#include "platform/widgets/modal.h"

#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>

namespace platform {

namespace {

ModalDriver *&activeDriver()
{
    static ModalDriver *driver = nullptr;
    return driver;
}

// Dialogs being driven now, innermost last.
QList<const QWidget *> &drivenDialogs()
{
    static QList<const QWidget *> dialogs;
    return dialogs;
}

}  // namespace

int showModal(QDialog &dialog)
{
    // An untitled dialog is named by its object name in a failure message.
    ScriptedAnswers::checkWindow(dialog.windowTitle().isEmpty() ? dialog.objectName() : dialog.windowTitle());
    if (activeDriver())
        return activeDriver()->run(dialog);
    return dialog.exec();
}

ModalDriver::ModalDriver(Drive drive) : m_drive(std::move(drive)), m_previous(activeDriver())
{
    activeDriver() = this;
}

ModalDriver::~ModalDriver()
{
    activeDriver() = m_previous;
}

int ModalDriver::run(QDialog &dialog)
{
    m_shown << dialog.windowTitle();
    // Release takes the dialog off the list on every exit, including an exception thrown by
    // m_drive.
    drivenDialogs().append(&dialog);
    struct Release {
        const QWidget *dialog;
        ~Release() { drivenDialogs().removeOne(dialog); }
    } release{&dialog};
    // In place of the dialog's own loop: its clicks reach it also when it opens inside a wait.
    const InputInWaits vstup;
    // Preset so a dialog that ends without accept or done returns Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.setModal(true);
    dialog.show();
    // Lets the show events, including other filters' on-show work, finish before the drive
    // function starts.
    QCoreApplication::processEvents();
    m_drive(dialog);
    // Closing a visible QDialog rejects it; a result set by done or accept inside the drive
    // function stays.
    if (dialog.isVisible())
        dialog.close();
    return dialog.result();
}

bool ModalDriver::drives(const QWidget &dialog)
{
    return drivenDialogs().contains(&dialog);
}

DriverError::DriverError(const QString &message) : std::logic_error(message.toStdString()) {}

QWidget &childWidget(const QWidget &root, const QString &objectName)
{
    auto *widget = root.findChild<QWidget *>(objectName);
    if (!widget)
        throw DriverError(QStringLiteral("no widget %1 in %2").arg(objectName, root.objectName()));
    return *widget;
}

QAbstractButton &buttonByText(const QWidget &root, const QString &text)
{
    const QList<QAbstractButton *> buttons = root.findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        // "&" is removed so "&OK" matches "OK". The first visible match in findChildren order is
        // taken.
        if (button->isVisible() && button->text().remove(u'&') == text)
            return *button;
    }
    throw DriverError(QStringLiteral("no button \"%1\" in %2").arg(text, root.objectName()));
}

bool clickButton(const QWidget &root, const QString &text)
{
    QAbstractButton &button = buttonByText(root, text);
    if (!button.isEnabled())
        return false;
    button.click();
    return true;
}

void setLineEdit(const QWidget &root, const QString &objectName, const QString &text)
{
    auto &edit = child<QLineEdit>(root, objectName);
    edit.setText(text);
    // setText emits textChanged but not textEdited, so textEdited is emitted here for slots that
    // listen only to typing.
    emit edit.textEdited(text);
}

}  // namespace platform
