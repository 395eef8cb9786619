#include "billing/tfdph.h"

#include "billing/vypocet.h"
#include "platform/report.h"

#include <QLineEdit>

TFdph::TFdph(common::ProgramContext &ctx, QWidget *parent)
    : billing::MesicniTisk(ctx, QStringLiteral("Fdph"), QStringLiteral("Výkaz DPH"), true, parent)
{
}

int TFdph::rezim() const { return billing::rvVykazDPH; }

void TFdph::pripravTisk(platform::TSestava &sestava)
{
    sestava.setTemplateName(suiEdit1->text().isEmpty() ? QStringLiteral("dph2.pts") : QStringLiteral("dph1.pts"));
}
