#pragma once

#include "billing/vypocet.h"
#include "common/context.h"

#include <QDialog>

#include <memory>

class QProgressBar;
class QTimer;
class TFdisketa;

namespace platform {
class Zpravy;
}

namespace billing {
class ZamekVypoctu;

// What a run left in `disketa`, held by its caller: true when the run completed. While one
// lives, the billing lock stays held, so no other workstation refills the table before the
// caller has printed or handed it on.
class VysledekVypoctu {
public:
    VysledekVypoctu() = default;
    VysledekVypoctu(VysledekVypoctu &&other) noexcept;
    VysledekVypoctu &operator=(VysledekVypoctu &&other) noexcept;
    ~VysledekVypoctu();

    explicit operator bool() const { return m_form != nullptr; }
    void uvolni();

private:
    friend class ::TFdisketa;
    explicit VysledekVypoctu(TFdisketa *form) : m_form(form) {}
    TFdisketa *m_form = nullptr;
};

}  // namespace billing

// The resident billing-run dialog "Probíhá výpočet". Callers fill the request fields and call
// vypocti(), which shows it modally; the run starts 600 ms after the show, fills `disketa`
// and closes the dialog.
class TFdisketa : public QDialog, public billing::ParametryVypoctu {
    Q_OBJECT
public:
    TFdisketa(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFdisketa() override;

    // The jobs that the rest of billing supplies (summary, filters, non-payers, card, ...).
    billing::Ulohy ulohy;
    // The local work file; by default "DISKETA.DBF" of the context's DBF folder component
    // (without a folder component the run leaves local files alone).
    void setDbf2(std::unique_ptr<billing::PracovniSoubor> soubor);

    // Runs the request; a false result means the run failed or was refused (the clerk has
    // been told why) and `disketa` must not be printed.
    billing::VysledekVypoctu vypocti();
    // Whether the last run completed.
    bool vypocetHotov() const { return m_hotovo; }
    // Statements the last run sent to the server.
    int pocetPrikazu() const { return m_prikazu; }
    // The caller is done with `disketa`: frees the billing lock (kept while the run goes on or a
    // result of it is held).
    void uvolniVypocet();

public slots:
    void Timer1Timer();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class billing::VysledekVypoctu;
    void FormShow();
    void FormClose();
    void ukaz(platform::Zpravy &zpravy);
    // Shows a completed run's warnings with the lock let go and takes it back; false (and the
    // clerk told) when another run has been at disketa meanwhile.
    bool ukazZpravyVolne(platform::Zpravy &zpravy);
    QString otiskDisketa();

    common::ProgramContext &m_ctx;
    QProgressBar *suiProgressBar1;
    QProgressBar *suiProgressBar2;
    QTimer *Timer1;
    std::unique_ptr<billing::PracovniSoubor> m_dbf2;
    std::unique_ptr<billing::ZamekVypoctu> m_zamek;
    db::Connection *m_zamekConn = nullptr;
    int m_drzitelu = 0;
    bool m_bezi = false;
    bool m_hotovo = false;
    int m_prikazu = 0;
};
