#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

namespace platform {

// A repeating window timer that follows the program's clock. On the system clock it is a
// QTimer; while waits are instant (tests, FakeTime) it ticks when a wait moves the fixed clock
// to its next tick, so ten minutes pass without waiting.
class Casovac : public QObject {
    Q_OBJECT
public:
    explicit Casovac(QObject *parent = nullptr);
    ~Casovac() override;

    void setInterval(int ms);
    int interval() const { return m_interval; }
    // On: the next tick comes a whole interval from now. Off: no tick.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // Instant waits: ticks each timer that is on and due by the clock, once (Waits::wait
    // calls it after moving the clock).
    static void tikniVyprsele();

signals:
    void timeout();

private:
    int m_interval = 1000;
    bool m_enabled = false;
    QDateTime m_due;
    QTimer m_timer;
};

}  // namespace platform
