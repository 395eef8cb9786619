/*
 * Prints "Ostatní ceny" as a monthly report. The template depends on whether the class box is
 * filled, and the report gets seven parameters taken from the school year's `dni` row.
 */
#include "billing/tfostace.h"

#include "billing/vypocet.h"
#include "common/context.h"
#include "platform/db/connection.h"
#include "platform/print/report.h"

#include <QLineEdit>

TFostace::TFostace(common::ProgramContext &ctx, QWidget *parent)
    : billing::MesicniTisk(ctx, QStringLiteral("Fostace"), QStringLiteral("Ostatní ceny"), true, parent)
{
}

int TFostace::rezim() const { return billing::rvOstatniCeny; }

void TFostace::pripravTisk(platform::TSestava &sestava)
{
    sestava.setTemplateName(suiEdit1->text().isEmpty() ? QStringLiteral("ostace2.pts") : QStringLiteral("ostace1.pts"));
    db::Connection &conn = common::hlavniSpojeni(m_ctx);
    // Only the first row of dni for the school year is read. A missing row or column leaves the
    // corresponding parameter empty, so exactly seven parameters are always passed, in
    // cena1..cena7 order.
    const QStringList nazvy = conn.selectTexts(db::sql(
        conn, QStringLiteral("select cena1, cena2, cena3, cena4, cena5, cena6, cena7 from dni where srok=?"), m_ctx.srok)).value(0);
    sestava.Parametry.clear();
    for (int i = 0; i < 7; ++i)
        sestava.Parametry << nazvy.value(i);
}
