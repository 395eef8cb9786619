#pragma once

// The unattended mode of the exchange window ("Automat"): the program waits minimised, in the
// tray where the desktop has one, and runs a pass every ten minutes while it stays so.

#include "platform/base/casovac.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSystemTrayIcon;
class QWidget;

namespace platform {
class Zpravy;
}

namespace exchange {

inline constexpr int intervalAutomatu = 600000;   // Timer1, ms
inline constexpr int cekaniPredPrvnimPruchodem = 2000;

// Where the program waits in unattended mode: the tray icon, or only the minimised windows
// where the desktop has no tray. Shows no box.
class OknoAutomatu {
public:
    virtual ~OknoAutomatu() = default;

    virtual bool maIkonu() const = 0;
    // The tray icon with its hint (without a tray: nothing).
    virtual void zapniIkonu(const QString &napoveda) = 0;
    virtual void vypniIkonu() = 0;
    virtual void minimalizuj() = 0;
    virtual void obnov() = 0;
    // True while every window of the program is minimised.
    virtual bool minimalizovano() const = 0;
    // The icon's hint (without a tray: the exchange window's title, which the taskbar shows).
    virtual void napoveda(const QString &text) = 0;
    // A message beside the icon that needs no answer (without a tray: nothing more than the log).
    virtual void zprava(const QString &text) = 0;

    // Set by the mode: the clerk double-clicked the icon.
    std::function<void()> dvojklik;
};

// The tray where the desktop has one, else the minimised windows. okna: the program's windows,
// the exchange window last.
std::unique_ptr<OknoAutomatu> oknoAutomatu(const QList<QWidget *> &okna);

// The two kinds, for a caller that must choose.
std::unique_ptr<OknoAutomatu> oknoSIkonou(const QList<QWidget *> &okna);
std::unique_ptr<OknoAutomatu> oknoBezIkony(const QList<QWidget *> &okna);

// The mode: off, running (a pass) and waiting for Timer1. A pass runs only while the program
// stays minimised; a restored program ends the mode at the next tick.
class RezimAutomatu : public QObject {
    Q_OBJECT
public:
    // One pass: applies the online changes and keeps the terminal in step; puts the messages
    // for the clerk (already logged) in its list, shown once its locks are let go; throws when
    // it fails.
    using Pruchod = std::function<void(platform::Zpravy &)>;
    // Writes a failure of a pass to the log.
    using Zaznam = std::function<void(const QString &)>;

    RezimAutomatu(std::unique_ptr<OknoAutomatu> okno, Pruchod pruchod, Zaznam zaznam);
    ~RezimAutomatu() override;

    static inline const QString napovedaIkony = QStringLiteral("Obedar - automat");

    // "Automat": title "Automat", icon on, program minimised, 2000 ms, then a pass.
    void suiButton4Click();
    // One pass, Timer1 off meanwhile.
    void Timer1Timer();
    // Double click on the icon: timer off, program restored, icon off; the title stays.
    void JvTrayIcon1DblClick();
    // The exchange window closes: the mode ends with it.
    void ukonci();

    bool bezi() const { return m_bezi; }
    platform::Casovac Timer1;
    OknoAutomatu &okno() const { return *m_okno; }

private:
    std::unique_ptr<OknoAutomatu> m_okno;
    Pruchod m_pruchod;
    Zaznam m_zaznam;
    bool m_bezi = false;
};

}  // namespace exchange
