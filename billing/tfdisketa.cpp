#include "billing/tfdisketa.h"

#include <QProgressBar>
#include <QVBoxLayout>

TFdisketa::TFdisketa(common::ProgramContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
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
}

void TFdisketa::done(int r)
{
    jenJRZ = 0;
    QDialog::done(r);
}
