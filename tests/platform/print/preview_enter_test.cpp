// The print preview by keys: Enter presses the focused tool button as Space does, and
// the preview opens with its frame on a small screen; a window's frame not drawn yet is reckoned.
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "platform/widgets/keyboard.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/placement.h"
#include "tests/platform/print/preview_fixture.h"
#include "tests/support/qrect_print.h"
#include "tests/support/qstring_print.h"

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixture that makes Enter press the focused button for the whole application before each test;
// the report and active() come from PreviewFixture.
class PreviewEnterTest : public PreviewFixture {
protected:
    PreviewEnterTest() { platform::enterPressesFocusedButton(*qApp); }

    // Finds a preview toolbar button by its action text, translated in the QPrintPreviewDialog
    // context as the dialog's own captions are, so the lookup holds under a translation; gives
    // nullptr when no action matches.
    static QToolButton *button(QDialog &d, const char *text)
    {
        const QString caption = QCoreApplication::translate("QPrintPreviewDialog", text);
        QToolBar *bar = d.findChild<QToolBar *>();
        for (QAction *a : bar->actions())
            if (a->text() == caption)
                return qobject_cast<QToolButton *>(bar->widgetForAction(a));
        return nullptr;
    }
};

TEST_F(PreviewEnterTest, EnterOnAFocusedToolButtonPressesIt)
{
    const struct {
        const char *button;
        std::function<bool(QPrintPreviewWidget &)> done;
    } cases[] = {
        {"Zoom in", [](QPrintPreviewWidget &page) { return page.zoomFactor() > 1.0 || page.zoomMode() == QPrintPreviewWidget::CustomZoom; }},
        {"Landscape", [](QPrintPreviewWidget &page) { return page.orientation() == QPageLayout::Landscape; }},
        {"Show facing pages", [](QPrintPreviewWidget &page) { return page.viewMode() == QPrintPreviewWidget::FacingPagesView; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        bool pressed = false;
        platform::ModalDriver driver([&](QDialog &d) {
            active(d);
            QToolButton *b = button(d, c.button);
            ASSERT_NE(b, nullptr);
            // Tab focus gives the button the focus it gets when reached by keyboard, which the
            // Enter handler acts on.
            b->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(b->hasFocus());
            auto &page = *d.findChild<QPrintPreviewWidget *>();
            // A state that already holds would pass without the key doing anything.
            ASSERT_FALSE(c.done(page)) << "not so before";
            QTest::keyClick(b, Qt::Key_Return);
            pressed = c.done(page);
            // Enter must press only the focused button, leaving the preview open.
            EXPECT_TRUE(d.isVisible());
        });
        report.Preview();
        EXPECT_TRUE(pressed);
        // One modal dialog per case: the preview, titled with the report's name.
        EXPECT_EQ(driver.shown(), QStringList({"Seznam strávníků"}));
    }
}

TEST_F(PreviewEnterTest, EnterOnThePrintButtonOpensThePrintDialog)
{
    bool printDialog = false;
    platform::ModalDriver driver([&](QDialog &d) {
        if (qobject_cast<QPrintDialog *>(&d)) {
            printDialog = true;
            return;   // closed: nothing printed
        }
        active(d);
        QToolButton *print = button(d, "Print");
        ASSERT_NE(print, nullptr);
        print->setFocus(Qt::TabFocusReason);
        // The keypad Enter, sent with KeypadModifier as a keypad produces it, is checked here
        // besides Return above.
        QTest::keyClick(print, Qt::Key_Enter, Qt::KeypadModifier);
    });
    report.Preview();
    EXPECT_TRUE(printDialog);
    // Two dialogs were shown: the preview and the print dialog opened from it.
    EXPECT_EQ(driver.shown().size(), 2);
}

// The preview is wider than the 1024x768 screen: it opens shrunk, its frame wholly on the screen.
TEST_F(PreviewEnterTest, ThePreviewsFrameLiesOnTheScreen)
{
    // Dialogs are kept on the screen from here on, before the preview is shown.
    platform::keepDialogsOnScreen(*qApp);
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // The test relies on a 1024x768 work area, which the preview's width exceeds.
    ASSERT_EQ(free.size(), QSize(1024, 768)) << "the test screen";
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Obedar"));
    owner.setGeometry(300, 40, 480, 80);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QRect frame;
    // frameGeometry includes the title bar and borders, so the whole window is checked, not only
    // its inside.
    platform::ModalDriver driver([&](QDialog &d) { frame = d.frameGeometry(); });
    report.Preview(&owner);
    EXPECT_EQ(driver.shown().size(), 1);
    EXPECT_TRUE(free.contains(frame)) << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height();
}

TEST(PlaceInnerOnScreen, AFrameNotDrawnYetIsTakenAsTheOwnersAndKeptOnTheScreen)
{
    const QRect screen(0, 0, 1024, 768);
    const QRect owner(0, 0, 1024, 100);
    const QMargins titleBar(4, 30, 4, 4);
    // Worked cases: without a frame the title bar margins are used, so a 1100-wide window is cut
    // to 1024-4-4 = 1016 and placed at 4,30; a window at y 10 under a 30-high title bar moves down
    // to 30; one past the right edge is centred on the 1024-wide owner at (1024-300)/2 = 362.
    const struct {
        const char *name;
        QRect inner;
        QMargins frame;
        QRect placed;
    } cases[] = {
        // The preview at its first show: 1100x700 without a frame yet.
        {"wider than the screen, frame not drawn yet", QRect(0, 0, 1100, 700), QMargins(), QRect(4, 30, 1016, 700)},
        {"on the screen with its frame: stays", QRect(10, 40, 300, 200), titleBar, QRect(10, 40, 300, 200)},
        {"its title bar above the top: moved down", QRect(362, 10, 300, 200), titleBar, QRect(362, 30, 300, 200)},
        {"its frame past the right edge: centred on the owner", QRect(800, 100, 300, 200), QMargins(2, 2, 2, 2),
         QRect(362, 2, 300, 200)},
    };
    for (const auto &c : cases) {
        const QRect placed = platform::placeInnerOnScreen(c.inner, c.frame, titleBar, owner, screen);
        EXPECT_EQ(placed, c.placed) << c.name;
        // With no frame yet, the title bar margins are added instead, so the check covers the
        // frame the window will get.
        EXPECT_TRUE(screen.contains(placed.marginsAdded(c.frame.isNull() ? titleBar : c.frame))) << c.name;
    }
}

}  // namespace
