/*
 * Keeps a registry of every live Casovac: the constructor adds the timer and the destructor
 * removes it. In instant-wait mode, setEnabled records a due time on the program clock instead of
 * starting the QTimer, and tikniVyprsele fires the timers that are due.
 */
#include "platform/base/casovac.h"

#include "platform/base/clock.h"

#include <QPointer>

#include <vector>

namespace platform {

namespace {

std::vector<Casovac *> &casovace()
{
    static std::vector<Casovac *> seznam;
    return seznam;
}

}  // namespace

Casovac::Casovac(QObject *parent) : QObject(parent)
{
    casovace().push_back(this);
    connect(&m_timer, &QTimer::timeout, this, &Casovac::timeout);
}

Casovac::~Casovac() { std::erase(casovace(), this); }

void Casovac::setInterval(int ms)
{
    m_interval = ms;
    m_timer.setInterval(ms);
}

void Casovac::setEnabled(bool on)
{
    m_enabled = on;
    // Stopping first makes each switch-on start a whole interval afresh.
    m_timer.stop();
    if (!on)
        return;
    if (Waits::isInstant())
        m_due = Clock::now().addMSecs(m_interval);
    else
        m_timer.start(m_interval);
}

void Casovac::tikniVyprsele()
{
    // A tick may switch timers, wait or delete them: each is asked afresh.
    std::vector<QPointer<Casovac>> kandidati;
    // Timers created during a tick are not in this snapshot.
    for (Casovac *c : casovace())
        kandidati.emplace_back(c);
    for (const QPointer<Casovac> &c : kandidati) {
        if (!c || !c->m_enabled || !c->m_due.isValid() || c->m_due > Clock::now())
            continue;
        // The due time moves on by one interval per call. With a 1000 ms interval, due 10:00:00
        // and the clock at 10:00:05, the timer fires once and is next due at 10:00:01.
        c->m_due = c->m_due.addMSecs(c->m_interval);
        emit c->timeout();
    }
}

}  // namespace platform
