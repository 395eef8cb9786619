/*
 * Checks that AppHotKey puts an application-wide shortcut on the main window, so its action runs
 * while another top-level window has the focus, and only for the exact key chord.
 */
#include "platform/widgets/hotkey.h"

#include "../test_app.h"

#include <QLineEdit>
#include <QShortcut>
#include <QTest>

namespace {

TEST(AppHotKey, FiresFromAnyWindowOfTheProgram)
{
    testApp();
    QWidget mainWindow;
    int fired = 0;
    platform::AppHotKey hotKey(&mainWindow, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10), [&fired] { ++fired; });
    EXPECT_EQ(hotKey.shortcut()->context(), Qt::ApplicationShortcut);
    mainWindow.show();

    QLineEdit dialog;  // another top-level window has the focus
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    QTest::keyClick(&dialog, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fired, 1);
    // Ctrl+F10 without Shift does not match, so the count stays at 1.
    QTest::keyClick(&dialog, Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
}

}  // namespace
