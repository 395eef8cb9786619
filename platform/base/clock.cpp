#include "platform/base/clock.h"

#include "platform/base/casovac.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace platform {

namespace {

QDateTime &fixedNow()
{
    static QDateTime now;
    return now;
}

bool &instantWaits()
{
    static bool instant = false;
    return instant;
}

}  // namespace

QDateTime Clock::now()
{
    return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

void Clock::setNow(const QDateTime &now)
{
    fixedNow() = now;
}

void Clock::reset()
{
    fixedNow() = QDateTime();
}

bool Clock::isFixed()
{
    return fixedNow().isValid();
}

void Waits::wait(int ms)
{
    if (ms < 0)
        ms = 0;
    if (instantWaits()) {
        Clock::setNow(Clock::now().addMSecs(ms));
        Casovac::tikniVyprsele();
        processMessages();
        return;
    }
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Waits::setInstant(bool instant)
{
    instantWaits() = instant;
}

bool Waits::isInstant()
{
    return instantWaits();
}

void processMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

FakeTime::FakeTime(const QDateTime &start)
    : m_wasInstant(Waits::isInstant()), m_wasFixed(Clock::isFixed()), m_previous(Clock::now())
{
    Clock::setNow(start);
    Waits::setInstant(true);
}

FakeTime::~FakeTime()
{
    Waits::setInstant(m_wasInstant);
    if (m_wasFixed)
        Clock::setNow(m_previous);
    else
        Clock::reset();
}

}  // namespace platform
