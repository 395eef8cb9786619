// A print preview by keyboard alone: Ctrl+P or the print button reached by Tab opens the print
// dialog; Tab goes along the tool bar left to right and on to the page.
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "platform/print/report.h"
#include "tests/platform/print/preview_fixture.h"
#include "tests/support/qstring_print.h"

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

using PreviewKeysTest = PreviewFixture;

// Each case runs one preview through ModalDriver, whose handler sees every dialog the report
// opens: first the preview, where the page must hold the focus before the keys are sent, then the
// print dialog the keys open, which the handler leaves at once so nothing is printed.
TEST_F(PreviewKeysTest, CtrlPOrThePrintButtonReachedByTabOpensThePrintDialog)
{
    const struct {
        const char *name;
        std::function<void(QDialog &)> keys;
    } cases[] = {
        {"Ctrl+P on the page", [](QDialog &) { QTest::keyClick(focus(), Qt::Key_P, Qt::ControlModifier); }},
        {"Shift+Tab from the page to the print button, Space",
         [](QDialog &) {
             // Shift+Tab from the page lands on the control just before it in the tab chain; the
             // standard Print shortcut of its action is what marks it as the print button.
             QTest::keyClick(focus(), Qt::Key_Tab, Qt::ShiftModifier);
             auto *button = qobject_cast<QToolButton *>(focus());
             ASSERT_NE(button, nullptr);
             EXPECT_EQ(button->defaultAction()->shortcut(), QKeySequence(QKeySequence::Print)) << "the print button";
             QTest::keyClick(button, Qt::Key_Space);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so one case cannot pass on the dialog the other opened.
        bool printDialog = false;
        platform::ModalDriver driver([&](QDialog &d) {
            if (qobject_cast<QPrintDialog *>(&d)) {
                printDialog = true;
                return;   // closed: nothing printed
            }
            ASSERT_NE(qobject_cast<QPrintPreviewDialog *>(&d), nullptr);
            active(d);
            ASSERT_TRUE(d.findChild<QPrintPreviewWidget *>()->isAncestorOf(focus())) << "the page has the focus";
            c.keys(d);
            EXPECT_TRUE(d.isVisible()) << "a cancelled print leaves the preview open";
        });
        report.Preview();
        EXPECT_TRUE(printDialog);
        // One title for the preview and one for the print dialog; the first is the template's own
        // title.
        ASSERT_EQ(driver.shown().size(), 2);
        EXPECT_EQ(driver.shown()[0], "Seznam strávníků");
    }
}

// The expected order comes from the controls' places on the screen, not from the tab chain, so a
// tab order that differs from the visible order fails.
TEST_F(PreviewKeysTest, TabGoesAlongTheToolBarLeftToRightAndBackToThePage)
{
    QList<QWidget *> reached;
    QList<QWidget *> expected;
    platform::ModalDriver driver([&](QDialog &d) {
        active(d);
        QWidget *page = focus();
        // Every enabled control of the tool bar, by its place on the screen.
        for (QWidget *w : d.findChild<QToolBar *>()->findChildren<QWidget *>()) {
            // A widget with a focus proxy passes its focus on, so only the proxy is counted;
            // hidden, disabled or click-only controls are never reached by Tab.
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                expected << w;
        }
        std::sort(expected.begin(), expected.end(), [](QWidget *a, QWidget *b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        // At most 40 presses, so a tab chain that never comes back to the page fails instead of
        // looping forever; the page itself is not recorded.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(focus(), Qt::Key_Tab);
            if (focus() == page)
                break;
            reached << focus();
        }
        EXPECT_EQ(focus(), page) << "Tab comes back to the page";
    });
    report.Preview();
    ASSERT_EQ(driver.shown().size(), 1);
    // At least ten, so an empty tool bar cannot pass by matching an empty reached list.
    EXPECT_GE(expected.size(), 10) << "the tool bar's buttons, the zoom and the page number";
    EXPECT_EQ(reached, expected);
}

}  // namespace
