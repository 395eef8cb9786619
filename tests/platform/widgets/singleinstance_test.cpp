/*
 * Checks three things: a second SingleInstance on a held key reports it is not first and makes the
 * first emit activated and restore its minimized window; another key is independent; a key is free
 * again once its holder is destroyed.
 */
#include "platform/widgets/singleinstance.h"

#include "../test_app.h"

#include <QLocalServer>
#include <QSignalSpy>
#include <QUuid>
#include <QWidget>

namespace {

QString uniqueKey()
{
    // A fresh random key per call keeps tests from meeting each other's instances.
    return "obedar-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(SingleInstance, SecondStartBringsFirstWindowForward)
{
    testApp();
    const QString key = uniqueKey();
    platform::SingleInstance first(key);
    ASSERT_TRUE(first.isFirst());
    QWidget window;
    window.showMinimized();
    first.setMainWindow(&window);
    QSignalSpy activated(&first, &platform::SingleInstance::activated);

    platform::SingleInstance second(key);
    EXPECT_FALSE(second.isFirst());
    // activated arrives later, so the spy waits up to five seconds for it.
    ASSERT_TRUE(activated.wait(5000));
    EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(window.isVisible());

    platform::SingleInstance other(uniqueKey());
    EXPECT_TRUE(other.isFirst()) << "another key is another program";
}

TEST(SingleInstance, StartsAfterAnInstanceEnded)
{
    testApp();
    const QString key = uniqueKey();
    {
        platform::SingleInstance gone(key);
        ASSERT_TRUE(gone.isFirst());
    }
    platform::SingleInstance next(key);
    EXPECT_TRUE(next.isFirst());
}

}  // namespace
