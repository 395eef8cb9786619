// Tab and Shift+Tab pass fields that only show a value; a click still reaches them.
#include "platform/widgets/keyboard.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QWidget *focus() { return QApplication::focusWidget(); }

TEST(ReadOnlyKeys, TabAndShiftTabPassShownValuesEitherWay)
{
    platform::tabPassesReadOnlyFields(*qApp);
    QDialog d;
    auto *layout = new QHBoxLayout(&d);
    auto *typed = new QLineEdit(&d);
    auto *shown = new QLineEdit(&d);
    shown->setReadOnly(true);
    auto *count = new QSpinBox(&d);
    count->setReadOnly(true);
    auto *ok = new QPushButton(QStringLiteral("OK"), &d);
    for (QWidget *w : {static_cast<QWidget *>(typed), static_cast<QWidget *>(shown), static_cast<QWidget *>(count),
                       static_cast<QWidget *>(ok)})
        layout->addWidget(w);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));

    const struct {
        const char *name;
        QWidget *from;
        Qt::KeyboardModifiers mods;
        QWidget *to;
    } cases[] = {
        {"Tab past both", typed, Qt::NoModifier, ok},
        {"Shift+Tab past both", ok, Qt::ShiftModifier, typed},
        {"Tab round the end", ok, Qt::NoModifier, typed},
    };
    for (const auto &c : cases) {
        c.from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focus(), Qt::Key_Tab, c.mods);
        EXPECT_EQ(focus(), c.to) << c.name;
    }
    // A click goes into a shown value, and Tab goes on from there.
    QTest::mouseClick(shown, Qt::LeftButton);
    EXPECT_EQ(focus(), shown);
    QTest::keyClick(shown, Qt::Key_Tab);
    EXPECT_EQ(focus(), ok);

    // Nothing but shown values: the focus stays where it is.
    typed->setReadOnly(true);
    ok->setEnabled(false);
    shown->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(shown, Qt::Key_Tab);
    EXPECT_TRUE(focus() == shown || focus() == typed || focus() == count) << "no endless round";
}

}  // namespace
