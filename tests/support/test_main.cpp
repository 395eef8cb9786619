#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A modal dialog no ModalDriver shows (a QMessageBox, a stray exec()) would wait for a hand
// that never comes: it fails the test with its text and is closed at once.
class StrayDialogCatcher : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (!dialog || !dialog->isModal() || platform::ModalDriver::drives(*dialog))
            return false;
        QString text = dialog->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            text += QStringLiteral(": ") + box->text();
        ADD_FAILURE() << "dialog shown without a ModalDriver: \"" << text.toStdString() << '"';
        // Closed once its event loop runs; closing it before would leave exec() waiting.
        QTimer::singleShot(0, dialog, [dialog] { dialog->done(QDialog::Rejected); });
        return false;
    }
};

}  // namespace

// Tests run with a QApplication (offscreen) so widgets and timers work.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    // A box of the program that no test script expects fails the test with its text and
    // counts as closed; a test's own ScriptedAnswers stands in front of this one.
    platform::ScriptedAnswers unexpectedBoxes([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    StrayDialogCatcher strayDialogs;
    app.installEventFilter(&strayDialogs);
    return RUN_ALL_TESTS();
}
