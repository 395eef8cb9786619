#include "billing/tfdisketa.h"

#include "billing/disketadbf.h"
#include "billing/zamek.h"
#include "dbf/dataset.h"
#include "platform/clock.h"
#include "platform/dotaz.h"
#include "platform/modal.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace billing {

VysledekVypoctu::VysledekVypoctu(VysledekVypoctu &&other) noexcept : m_form(other.m_form)
{
    other.m_form = nullptr;
}

VysledekVypoctu &VysledekVypoctu::operator=(VysledekVypoctu &&other) noexcept
{
    if (this != &other) {
        uvolni();
        m_form = other.m_form;
        other.m_form = nullptr;
    }
    return *this;
}

VysledekVypoctu::~VysledekVypoctu()
{
    uvolni();
}

void VysledekVypoctu::uvolni()
{
    if (!m_form)
        return;
    TFdisketa *f = m_form;
    m_form = nullptr;
    if (--f->m_drzitelu == 0)
        f->uvolniVypocet();
}

}  // namespace billing

namespace {

// "DISKETA.DBF" through the main window's DBF folder component; it stays open until the
// dialog closes.
class DisketaDbf2 : public billing::PracovniSoubor {
public:
    explicit DisketaDbf2(dbf::TDsDatabase &slozka) : m_slozka(slozka) {}
    void vyprazdni() override
    {
        try {
            billing::bindDisketaDbf(m_tabulka, m_slozka);
            billing::emptyDisketaDbf(m_tabulka);
        } catch (const std::exception &e) {
            m_tabulka.Close();
            throw billing::ChybaVypoctu(QStringLiteral("Pracovní soubor DISKETA.DBF nelze vyprázdnit (%1). Zavřete ho v "
                                                       "programu nebo na stanici, která ho má otevřený, a výpočet "
                                                       "spusťte znovu.")
                                            .arg(QString::fromLocal8Bit(e.what())));
        }
    }
    void zavri() override { m_tabulka.Close(); }

private:
    dbf::TDsDatabase &m_slozka;
    dbf::TDsDbfTable m_tabulka{"Dbf2"};
};

}  // namespace

// The bars of the dialog; every update lets the window repaint.
class TFdisketa::Ukazatel : public billing::Prubeh {
public:
    explicit Ukazatel(TFdisketa &f) : m_f(f) {}
    void hlavni(int maximum, int pozice) override
    {
        m_f.suiProgressBar1->setRange(0, maximum);
        m_f.suiProgressBar1->setValue(pozice);
        platform::processMessages();
    }
    void druhy(int maximum, int pozice) override
    {
        m_f.suiProgressBar2->setRange(0, maximum);
        m_f.suiProgressBar2->setValue(pozice);
        m_f.suiProgressBar2->show();
        platform::processMessages();
    }
    void skryjDruhy() override { m_f.suiProgressBar2->hide(); }
    void varovani(const QString &text) override { platform::showWarning(text, QString(), &m_f); }

private:
    TFdisketa &m_f;
};

TFdisketa::TFdisketa(common::ProgramContext &ctx, QWidget *parent)
    : QDialog(parent), ulohy(billing::vychoziUlohy()), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fdisketa"));
    setWindowTitle(QStringLiteral("Probíhá výpočet"));
    auto *layout = new QVBoxLayout(this);
    suiProgressBar1 = new QProgressBar(this);
    suiProgressBar1->setObjectName(QStringLiteral("suiProgressBar1"));
    suiProgressBar1->setRange(0, 100);
    suiProgressBar2 = new QProgressBar(this);
    suiProgressBar2->setObjectName(QStringLiteral("suiProgressBar2"));
    suiProgressBar2->setMaximumHeight(6);
    suiProgressBar2->setTextVisible(false);
    suiProgressBar2->hide();
    layout->addWidget(suiProgressBar1);
    layout->addWidget(suiProgressBar2);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(600);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TFdisketa::Timer1Timer);
    resize(320, 80);
}

TFdisketa::~TFdisketa() = default;

void TFdisketa::setDbf2(std::unique_ptr<billing::PracovniSoubor> soubor)
{
    m_dbf2 = std::move(soubor);
}

billing::VysledekVypoctu TFdisketa::vypocti()
{
    platform::showModal(*this);
    if (!m_hotovo)
        return {};
    ++m_drzitelu;
    return billing::VysledekVypoctu(this);
}

void TFdisketa::uvolniVypocet()
{
    if (m_zamek && !m_bezi && m_drzitelu == 0)
        m_zamek->uvolni();
}

void TFdisketa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFdisketa::FormShow()
{
    suiProgressBar1->setValue(0);
    m_hotovo = false;
    Timer1->start();
    // Instant waits (tests): the start comes at once, with the clock moved on.
    if (platform::Waits::isInstant()) {
        QMetaObject::invokeMethod(this, [this] {
            platform::Waits::wait(Timer1->interval());
            if (Timer1->isActive())
                Timer1Timer();
        }, Qt::QueuedConnection);
    }
}

void TFdisketa::Timer1Timer()
{
    Timer1->stop();
    if (m_bezi)
        return;
    m_bezi = true;
    m_hotovo = false;
    m_prikazu = 0;
    if (!m_dbf2 && m_ctx.DsDatabase1)
        m_dbf2 = std::make_unique<DisketaDbf2>(*m_ctx.DsDatabase1);
    Ukazatel prubeh(*this);
    billing::Vypocet vypocet(m_ctx, *this, ulohy, prubeh, m_dbf2.get());
    try {
        if (!m_ctx.ZConnection1)
            throw billing::ChybaVypoctu(QStringLiteral("Databáze není připojena."));
        if (m_zamekConn != m_ctx.ZConnection1) {
            m_zamek = std::make_unique<billing::ZamekVypoctu>(*m_ctx.ZConnection1);
            m_zamekConn = m_ctx.ZConnection1;
        }
        vypocet.spust(*m_zamek);
        m_hotovo = true;
    } catch (const billing::VypocetObsazen &e) {
        platform::showWarning(e.zprava(), QString(), this);
    } catch (const billing::ChybaVypoctu &e) {
        platform::showError(e.zprava(), this);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    m_prikazu = vypocet.pocetPrikazu();
    m_bezi = false;
    if (!m_hotovo && m_drzitelu == 0)
        uvolniVypocet();
    done(m_hotovo ? QDialog::Accepted : QDialog::Rejected);
}

void TFdisketa::closeEvent(QCloseEvent *event)
{
    if (m_bezi) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFdisketa::done(int r)
{
    // Escape or the close box while the run works: the steps need their tables until it ends.
    if (m_bezi)
        return;
    Timer1->stop();
    FormClose();
    QDialog::done(r);
}

void TFdisketa::FormClose()
{
    jenJRZ = 0;
    if (m_dbf2)
        m_dbf2->zavri();
}
