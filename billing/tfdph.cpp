#include "billing/tfdph.h"

#include "billing/pravidla.h"
#include "billing/tfdisketa.h"
#include "billing/vypocet.h"
#include "common/context.h"
#include "platform/print/report.h"
#include "platform/print/reporttemplate.h"

#include <QLineEdit>

TFdph::TFdph(common::ProgramContext &ctx, QWidget *parent)
    : billing::MesicniTisk(ctx, QStringLiteral("Fdph"), QStringLiteral("Výkaz DPH"), true, parent)
{
}

int TFdph::rezim() const { return billing::rvVykazDPH; }

void TFdph::pripravTisk(platform::TSestava &sestava)
{
    sestava.setTemplateName(suiEdit1->text().isEmpty() ? QStringLiteral("dph2.pts") : QStringLiteral("dph1.pts"));
    // "DPH %" beside the tax is the rate the tax was worked at, not the diner's stored one
    // (15 % is taxed at 12 % from 2024); a rate outside every group shows as stored.
    platform::ReportData rows = sestava.data();
    const int dph = platform::reportFieldIndex(rows, QStringLiteral("dph"));
    if (dph < 0)
        return;
    for (QStringList &row : rows.rows) {
        bool cislo = false;
        const int ulozena = row.value(dph).toInt(&cislo);
        if (const auto sazba = billing::uplatnenaSazbaDph(ulozena, m_ctx.disketa->rokVypoctu); cislo && sazba)
            row[dph] = QString::number(*sazba);
    }
    sestava.setData(std::move(rows));
}
