/*
 * Tests the platform clock and waits: inside a FakeTime scope the clock reads a fixed time that
 * each Waits::wait moves forward at once while still running pending events, and outside it both
 * go back to real time and real waiting.
 */
#include "platform/base/clock.h"

#include "../test_app.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

using platform::Clock;
using platform::Waits;

TEST(Clock, FixedClockAndInstantWaits)
{
    testApp();
    const QDateTime start(QDate(2018, 10, 1), QTime(7, 0));
    {
        platform::FakeTime fake(start);
        EXPECT_EQ(Clock::now(), start);
        EXPECT_EQ(Clock::today(), QDate(2018, 10, 1));

        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        // 600000 ms is ten minutes, so afterwards the fixed clock must read start plus 600
        // seconds.
        Waits::wait(600000);
        EXPECT_EQ(Clock::now(), start.addSecs(600));
        EXPECT_TRUE(fired) << "a wait lets waiting events run";

        // A loop waiting for a deadline ends in virtual time.
        const QDateTime deadline = Clock::now().addSecs(30);
        int rounds = 0;
        while (Clock::now() < deadline) {
            Waits::wait(500);
            ++rounds;
        }
        // A 30 second deadline reached in 500 ms steps takes exactly 60 rounds, with no real time
        // spent.
        EXPECT_EQ(rounds, 60);
    }
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_FALSE(Waits::isInstant());
    EXPECT_LE(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())), 1);
}

TEST(Clock, RealWaitProcessesEvents)
{
    testApp();
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    QElapsedTimer timer;
    timer.start();
    Waits::wait(20);
    EXPECT_TRUE(fired);
    EXPECT_GE(timer.elapsed(), 15);
}

}  // namespace
