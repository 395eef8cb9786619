#include "platform/base/clock.h"

#include "platform/base/casovac.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QPointer>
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

bool zUzivatele(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Drops the clerk's input while the program waits. Held back instead (the event loop's
// ExcludeUserInputEvents), a click would act once the work is done, on whatever is there
// by then. Only events at the loop level of the innermost wait: a window opened inside it
// runs a loop of its own and takes input.
class VstupBehemCekani : public QObject {
public:
    static VstupBehemCekani *instance()
    {
        static QPointer<VstupBehemCekani> filtr;
        // The windows' thread only: a wait of another thread handles that thread's events.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return nullptr;
        if (!filtr) {
            filtr = new VstupBehemCekani(app);
            app->installEventFilter(filtr);
        }
        return filtr;
    }

    QList<int> urovne;   // loop level of each wait under way, innermost last; -1: none

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (urovne.isEmpty() || !zUzivatele(event->type()))
            return false;
        if (QThread::currentThread()->loopLevel() != urovne.last())
            return false;
        // The tray icon's double click ends the unattended mode: the one input a wait takes.
        // Where the tray is a window of the program, its clicks come through that window.
        if (watched->inherits("QSystemTrayIconSys")
            || watched->objectName().startsWith(QLatin1String("QSystemTrayIconSys")))
            return false;
        return true;
    }

private:
    explicit VstupBehemCekani(QObject *parent) : QObject(parent) {}
};

}  // namespace

// A wait under way, its events one loop level below (1) or at the caller's (0); -1: the
// waits under way take input.
class Cekani {
public:
    explicit Cekani(int dalsiUroven) : m_filtr(VstupBehemCekani::instance())
    {
        if (m_filtr)
            m_filtr->urovne.append(dalsiUroven < 0 ? -1 : QThread::currentThread()->loopLevel() + dalsiUroven);
    }
    ~Cekani()
    {
        if (m_filtr)
            m_filtr->urovne.removeLast();
    }
    Cekani(const Cekani &) = delete;
    Cekani &operator=(const Cekani &) = delete;

private:
    QPointer<VstupBehemCekani> m_filtr;
};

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
    const Cekani cekani(1);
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
    if (!QCoreApplication::instance())
        return;
    const Cekani cekani(0);
    QCoreApplication::processEvents();
}

InputInWaits::InputInWaits() : m_cekani(std::make_unique<Cekani>(-1)) {}

InputInWaits::~InputInWaits() = default;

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
