#pragma once

#include "common/context.h"

#include <QDateTime>
#include <QDialog>

class QProgressBar;

// The resident billing-run dialog "Probíhá výpočet". Callers fill the request fields,
// show it modally and read table disketa afterwards.
class TFdisketa : public QDialog {
    Q_OBJECT
public:
    TFdisketa(common::ProgramContext &ctx, QWidget *parent = nullptr);

    // The billing request (ParametryVypoctu); the fields keep their values between runs.
    QString filtrTrid;
    QString typyPlateb;
    qint32 idZaka = 0;
    qint16 mesicVypoctu = 0;
    qint16 rokVypoctu = 0;
    qint16 rezim = 0;
    qint16 rozdelit = 0;
    qint16 setridit = 0;
    qint16 jenJRZ = 0;
    QDateTime datumOd;
    QDateTime datumDo;
    QDateTime datumDne;

protected:
    void done(int r) override;

private:
    common::ProgramContext &m_ctx;
    QProgressBar *suiProgressBar1;
    QProgressBar *suiProgressBar2;
};
