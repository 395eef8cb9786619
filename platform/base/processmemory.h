#pragma once

#include "platform/base/casovac.h"

#include <QObject>

#include <functional>

namespace platform {

// The heap's process-wide settings and when it gives memory back (glibc; elsewhere nothing).

// Buffers up to 32 MiB stay in the heap, and its free top up to 64 MiB, instead of being mapped and
// unmapped for each (Qt's PDF writer takes megabytes for every page). Once, before the first print.
void keepLargeBuffers();
// Gives the heap's free memory back to the system now.
void trimHeap();

// Long work (a print of 100 pages or more) left free memory in the heap: the idle trim gives it back.
// Cheap; the work itself never trims.
void giveMemoryBackWhenIdle();

// While one lives (a print whose pages are held), the idle trim waits.
class MemoryInUse {
public:
    MemoryInUse();
    ~MemoryInUse();
    MemoryInUse(const MemoryInUse &) = delete;
    MemoryInUse &operator=(const MemoryInUse &) = delete;
};

// On the event loop of the thread it is made in: once the loop has nothing to do, a delay after
// long work asked for it and none is in use, the heap is trimmed once. Prints one after another
// keep their memory meanwhile instead of faulting it in again for each. The program makes one.
class IdleTrim : public QObject {
public:
    using Trim = std::function<void()>;
    static constexpr int kDelayMs = 5000;

    explicit IdleTrim(Trim trim = trimHeap, int delayMs = kDelayMs, QObject *parent = nullptr);

private:
    void idle();
    void due();

    Trim m_trim;
    Casovac m_timer;
};

}  // namespace platform
