#include "exchange/unattended.h"

#include "platform/base/clock.h"
#include "platform/base/zpravy.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>

namespace exchange {

namespace {

// The program's windows minimised or restored; without a tray that is all there is.
class MinimalizovanaOkna : public OknoAutomatu {
public:
    explicit MinimalizovanaOkna(const QList<QWidget *> &okna)
    {
        for (QWidget *w : okna)
            m_okna << w;
    }

    bool maIkonu() const override { return false; }
    void zapniIkonu(const QString &) override { vratTitulek(); }
    void vypniIkonu() override {}
    void minimalizuj() override
    {
        for (const QPointer<QWidget> &w : m_okna)
            if (w)
                w->setWindowState(w->windowState() | Qt::WindowMinimized);
    }
    void obnov() override
    {
        for (const QPointer<QWidget> &w : m_okna)
            if (w)
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        vratTitulek();
    }
    bool minimalizovano() const override
    {
        bool nejake = false;
        for (const QPointer<QWidget> &w : m_okna) {
            if (!w)
                continue;
            nejake = true;
            if (!w->isMinimized())
                return false;
        }
        return nejake;
    }
    void napoveda(const QString &text) override
    {
        if (m_okna.isEmpty() || !m_okna.last())
            return;
        if (m_titulek.isNull())
            m_titulek = m_okna.last()->windowTitle();
        m_okna.last()->setWindowTitle(text);
    }
    void zprava(const QString &) override {}

protected:
    void vratTitulek()
    {
        if (!m_titulek.isNull() && !m_okna.isEmpty() && m_okna.last())
            m_okna.last()->setWindowTitle(m_titulek);
        m_titulek = QString();
    }

    QList<QPointer<QWidget>> m_okna;
    QString m_titulek;   // the exchange window's own title while the hint stands in it
};

// The same with the tray icon, its hint and its messages.
class IkonaVListe : public MinimalizovanaOkna {
public:
    explicit IkonaVListe(const QList<QWidget *> &okna) : MinimalizovanaOkna(okna)
    {
        m_ikona = new QSystemTrayIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon), m_okna.value(0));
        QObject::connect(m_ikona, &QSystemTrayIcon::activated, m_ikona, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::DoubleClick && dvojklik)
                dvojklik();
        });
    }
    ~IkonaVListe() override { delete m_ikona.data(); }

    bool maIkonu() const override { return true; }
    void zapniIkonu(const QString &napoveda) override
    {
        if (!m_ikona)
            return;
        m_ikona->setToolTip(napoveda);
        m_ikona->show();
    }
    void vypniIkonu() override
    {
        if (m_ikona)
            m_ikona->hide();
    }
    void napoveda(const QString &text) override
    {
        if (m_ikona)
            m_ikona->setToolTip(text);
    }
    void zprava(const QString &text) override
    {
        if (m_ikona && m_ikona->isVisible())
            m_ikona->showMessage(QStringLiteral("Obedar - automat"), text, QSystemTrayIcon::Warning);
    }

private:
    QPointer<QSystemTrayIcon> m_ikona;   // hangs on the first window, goes with the mode or with it
};

}  // namespace

std::unique_ptr<OknoAutomatu> oknoSIkonou(const QList<QWidget *> &okna) { return std::make_unique<IkonaVListe>(okna); }

std::unique_ptr<OknoAutomatu> oknoBezIkony(const QList<QWidget *> &okna)
{
    return std::make_unique<MinimalizovanaOkna>(okna);
}

std::unique_ptr<OknoAutomatu> oknoAutomatu(const QList<QWidget *> &okna)
{
    return QSystemTrayIcon::isSystemTrayAvailable() ? oknoSIkonou(okna) : oknoBezIkony(okna);
}

RezimAutomatu::RezimAutomatu(std::unique_ptr<OknoAutomatu> okno, Pruchod pruchod, Zaznam zaznam)
    : m_okno(std::move(okno)), m_pruchod(std::move(pruchod)), m_zaznam(std::move(zaznam))
{
    Timer1.setInterval(intervalAutomatu);
    connect(&Timer1, &platform::Casovac::timeout, this, &RezimAutomatu::Timer1Timer);
    m_okno->dvojklik = [this] { JvTrayIcon1DblClick(); };
}

RezimAutomatu::~RezimAutomatu() = default;

void RezimAutomatu::suiButton4Click()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Automat"));
    m_okno->zapniIkonu(napovedaIkony);
    m_okno->minimalizuj();
    m_bezi = true;
    platform::Waits::wait(cekaniPredPrvnimPruchodem);
    if (m_bezi)
        Timer1Timer();
}

void RezimAutomatu::Timer1Timer()
{
    Timer1.setEnabled(false);
    if (!m_okno->minimalizovano()) {
        // Restored by the clerk: the mode ends, the icon stays until the window closes.
        QApplication::setApplicationDisplayName(QStringLiteral("Obedar"));
        m_bezi = false;
        return;
    }
    try {
        // Messages of a pass that fails are shown before its error.
        platform::poZamku(m_pruchod, [this](const platform::Zprava &z) { m_okno->zprava(z.text); });
    } catch (const std::exception &e) {
        // The mode stops; the clerk finds out from the icon, no box waits for an answer.
        const QString text = QStringLiteral("Automat zastaven chybou: ") + QString::fromUtf8(e.what());
        try {
            if (m_zaznam)
                m_zaznam(text);
        } catch (const std::exception &) {
            // The icon still tells.
        }
        m_okno->napoveda(QStringLiteral("Obedar - automat zastaven chybou"));
        m_okno->zprava(text);
        m_bezi = false;
        return;
    }
    // A double click during the pass has ended the mode meanwhile.
    if (m_bezi)
        Timer1.setEnabled(true);
}

void RezimAutomatu::JvTrayIcon1DblClick()
{
    Timer1.setEnabled(false);
    m_okno->obnov();
    m_okno->vypniIkonu();
    m_bezi = false;
}

void RezimAutomatu::ukonci()
{
    Timer1.setEnabled(false);
    if (m_bezi)
        m_okno->obnov();
    m_okno->vypniIkonu();
    m_bezi = false;
}

}  // namespace exchange
