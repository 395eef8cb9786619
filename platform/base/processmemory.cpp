/*
 * Tunes glibc's heap and trims it once the program is idle. giveMemoryBackWhenIdle raises a
 * process-wide flag, MemoryInUse counts holders that postpone the trim, and IdleTrim arms its
 * timer whenever the event loop is about to block while the flag is raised. When the delay ends
 * with no holders, the flag is cleared and the trim runs once.
 */
#include "platform/base/processmemory.h"

#include <QAbstractEventDispatcher>

#include <atomic>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

namespace {

std::atomic<bool> toGiveBack{false};
std::atomic<int> inUse{0};

}  // namespace

void keepLargeBuffers()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

void trimHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void giveMemoryBackWhenIdle() { toGiveBack = true; }

MemoryInUse::MemoryInUse() { ++inUse; }

MemoryInUse::~MemoryInUse() { --inUse; }

IdleTrim::IdleTrim(Trim trim, int delayMs, QObject *parent) : QObject(parent), m_trim(std::move(trim))
{
    m_timer.setInterval(delayMs);
    connect(&m_timer, &Casovac::timeout, this, &IdleTrim::due);
    // Without an event dispatcher yet, the idle hook is never connected and nothing is trimmed.
    if (auto *loop = QAbstractEventDispatcher::instance())
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &IdleTrim::idle);
}

void IdleTrim::idle()
{
    // A running delay is not restarted by further idle moments.
    if (toGiveBack && !m_timer.isEnabled())
        m_timer.setEnabled(true);
}

void IdleTrim::due()
{
    // The flag stays raised when memory is in use, so the next idle moment arms the timer again.
    m_timer.setEnabled(false);
    // Memory still in use: the next idle moment starts the delay again.
    if (inUse == 0 && toGiveBack.exchange(false))
        m_trim();
}

}  // namespace platform
