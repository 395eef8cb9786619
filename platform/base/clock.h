#pragma once

#include <QDate>
#include <QDateTime>

#include <memory>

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
// (platform::Casovac) due by then tick. The clerk's clicks and keys that come
// meanwhile are dropped, whichever window they aim at: only a window opened
// inside the wait (its own event loop) takes input.
class Waits {
public:
    static void wait(int ms);
    static void setInstant(bool instant);
    static bool isInstant();
};

// Handles the events that are waiting (repaints, timers), then returns; the
// clerk's clicks and keys among them are dropped, as in a wait.
void processMessages();

// For its lifetime the waits under way take input all the same, as a modal loop
// of its own would; waits begun inside drop it again. A test driving a dialog in
// place of its modal loop.
class Cekani;
class InputInWaits {
public:
    InputInWaits();
    ~InputInWaits();
    InputInWaits(const InputInWaits &) = delete;
    InputInWaits &operator=(const InputInWaits &) = delete;

private:
    std::unique_ptr<Cekani> m_cekani;
};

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
