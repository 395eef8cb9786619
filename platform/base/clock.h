#pragma once

#include <QDate>
#include <QDateTime>

namespace platform {

// Wall clock of the program. Tests fix it with setNow; reset returns to the
// system clock.
class Clock {
public:
    static QDateTime now();
    static QDate today();
    static void setNow(const QDateTime &now);
    static void reset();
    static bool isFixed();
};

// Waits that keep the windows alive. In instant mode (tests) a wait returns
// at once after moving the fixed clock on by the time asked for, and the timers
// (platform::Casovac) due by then tick.
class Waits {
public:
    static void wait(int ms);
    static void setInstant(bool instant);
    static bool isInstant();
};

// Handles the events that are waiting, then returns.
void processMessages();

// Fixes the clock at start and makes waits instant for its lifetime (tests).
class FakeTime {
public:
    explicit FakeTime(const QDateTime &start);
    ~FakeTime();
    FakeTime(const FakeTime &) = delete;
    FakeTime &operator=(const FakeTime &) = delete;

private:
    bool m_wasInstant;
    bool m_wasFixed;
    QDateTime m_previous;
};

}  // namespace platform
