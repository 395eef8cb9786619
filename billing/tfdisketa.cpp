/*
 * Runs a billing request inside a modal progress dialog and hands the caller a move-only
 * VysledekVypoctu. The billing lock stays held while that result lives. Showing the dialog arms a
 * single-shot timer, and the timer starts Vypocet under ZamekVypoctu. Warnings are collected
 * rather than shown, so no message box appears while the lock is held. After a run with warnings,
 * the lock is let go for the messages and taken back, and the result is kept only if disketa's
 * checksum is unchanged. m_drzitelu counts live results, and the lock is freed only when it
 * reaches zero and no run is active.
 */
#include "billing/tfdisketa.h"

#include "billing/disketadbf.h"
#include "billing/ulohy.h"
#include "billing/zamek.h"
#include "dbf/dataset.h"
#include "platform/widgets/busyscope.h"
#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/progressscope.h"
#include "platform/base/zpravy.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace billing {

VysledekVypoctu::VysledekVypoctu(VysledekVypoctu &&other) noexcept : m_form(other.m_form)
{
    // Nulling the source leaves only one object that will decrement the holder count.
    other.m_form = nullptr;
}

VysledekVypoctu &VysledekVypoctu::operator=(VysledekVypoctu &&other) noexcept
{
    if (this != &other) {
        // The held form is released before the other's is taken, so the old form's count still
        // drops.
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
    // Clearing m_form first makes a second uvolni, or the destructor after it, do nothing. Once
    // the last holder is gone, the form decides whether the lock can go.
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
            // On any failure the table is closed and a clerk-facing ChybaVypoctu replaces the
            // original exception, so the run reports it like its other errors. m_slozka is a
            // reference and must outlive this object.
            billing::bindDisketaDbf(m_tabulka, m_slozka);
            billing::emptyDisketaDbf(m_tabulka);
        } catch (const std::exception &) {
            m_tabulka.Close();
            throw billing::ChybaVypoctu(QStringLiteral("Pracovní soubor DISKETA.DBF nelze otevřít a vyprázdnit. Zavřete "
                                                       "ho v programu nebo na stanici, která ho má otevřený, ověřte, že "
                                                       "do složky programu lze zapisovat, a výpočet spusťte znovu."));
        }
    }
    void zavri() override { m_tabulka.Close(); }

private:
    dbf::TDsDatabase &m_slozka;
    dbf::TDsDbfTable m_tabulka{"Dbf2"};
};

}  // namespace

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
    // The lock is kept while a run is still active or any result is still held. A form that never
    // created a lock has nothing to free.
    if (m_zamek && !m_bezi && m_drzitelu == 0)
        m_zamek->uvolni();
}

void TFdisketa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a non-spontaneous show, meaning one requested by the program rather than by the window
    // system, starts a run.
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
        // The call is queued so that it runs after showModal enters its event loop. It fires only
        // if the timer has not already fired, because Timer1Timer stops the timer and m_bezi
        // blocks re-entry.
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
    // A work file set by setDbf2 is kept. Without one and without a DBF folder, m_dbf2 stays null
    // and Vypocet gets nullptr.
    if (!m_dbf2 && m_ctx.DsDatabase1)
        m_dbf2 = std::make_unique<DisketaDbf2>(*m_ctx.DsDatabase1);
    bool hotovo = false;
    // Warnings and the error wait until the lock is let go; a box under it would hold every
    // other workstation's run.
    platform::Zpravy zpravy;
    {
        const platform::BusyScope busy(this);
        billing::Vypocet vypocet(m_ctx, *this, ulohy, platform::progressOnBars(suiProgressBar1, suiProgressBar2),
                                 [&zpravy](const QString &text) { zpravy.pridej(text, platform::DotazIcon::Warning); },
                                 m_dbf2.get());
        try {
            if (!m_ctx.ZConnection1)
                throw billing::ChybaVypoctu(QStringLiteral("Databáze není připojena."));
            // The lock object is bound to one connection, so it is rebuilt when the context's
            // connection has changed since the last run.
            if (m_zamekConn != m_ctx.ZConnection1) {
                m_zamek = std::make_unique<billing::ZamekVypoctu>(*m_ctx.ZConnection1);
                m_zamekConn = m_ctx.ZConnection1;
            }
            vypocet.spust(*m_zamek);
            hotovo = true;
        } catch (const billing::VypocetObsazen &e) {
            zpravy.pridej(e.zprava(), platform::DotazIcon::Warning);
        } catch (const billing::ChybaVypoctu &e) {
            zpravy.pridej(e.zprava());
        } catch (const std::exception &e) {
            zpravy.pridej(QString::fromUtf8(e.what()));
        }
        // This is read inside the scope, so the count also reflects a run that failed partway.
        m_prikazu = vypocet.pocetPrikazu();
    }
    m_bezi = false;
    // A completed run with warnings must survive the release and re-acquisition. If disketa
    // changed meanwhile, the run counts as failed.
    if (hotovo && !zpravy.isEmpty())
        hotovo = ukazZpravyVolne(zpravy);
    // On failure no result is handed out, so the lock is freed here. It is freed before ukaz so
    // that the error boxes do not block other workstations.
    if (!hotovo)
        uvolniVypocet();
    ukaz(zpravy);
    m_hotovo = hotovo;
    done(m_hotovo ? QDialog::Accepted : QDialog::Rejected);
}

void TFdisketa::ukaz(platform::Zpravy &zpravy)
{
    zpravy.ukaz([this](const platform::Zprava &z) {
        if (z.icon == platform::DotazIcon::Stop)
            platform::showError(z.text, this);
        else if (z.icon == platform::DotazIcon::Warning)
            platform::showWarning(z.text, QString(), this);
        else
            platform::showMessage(z.text, QString(), this);
    });
}

QString TFdisketa::otiskDisketa()
{
    // CHECKSUM TABLE returns one row of table name and checksum, and the checksum is its second
    // column.
    const QList<QStringList> r = m_ctx.ZConnection1->selectTexts(QStringLiteral("CHECKSUM TABLE disketa"));
    return r.value(0).value(1);
}

bool TFdisketa::ukazZpravyVolne(platform::Zpravy &zpravy)
{
    // The caller keeps the lock until the rows are printed or handed on. The warnings still
    // wait without it; the result then stands only if no other run touched disketa meanwhile.
    QString pred;
    try {
        // If the checksum cannot be read, the lock is still held and false is returned, so
        // Timer1Timer frees it.
        pred = otiskDisketa();
    } catch (const std::exception &e) {
        zpravy.pridej(QString::fromUtf8(e.what()));
        return false;
    }
    uvolniVypocet();
    ukaz(zpravy);
    try {
        // A refused re-acquisition and a changed checksum both end in false. In the second case
        // the lock is held again, and the caller's uvolniVypocet frees it.
        if (m_zamek->ziskej() && otiskDisketa() == pred)
            return true;
        zpravy.pridej(QStringLiteral("Výpočet mezitím spustila jiná stanice, tento výsledek už neplatí. Nic se "
                                     "netiskne ani nepředává; výpočet spusťte znovu, až tam skončí."),
                      platform::DotazIcon::Info);
    } catch (const std::exception &e) {
        zpravy.pridej(QString::fromUtf8(e.what()));
    }
    return false;
}

void TFdisketa::closeEvent(QCloseEvent *event)
{
    if (m_bezi) {
        // Closing is refused while the run works, because the steps still need their tables.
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
    // The request field jenJRZ is reset and the local work file is closed on every close, whatever
    // the result.
    jenJRZ = 0;
    if (m_dbf2)
        m_dbf2->zavri();
}
