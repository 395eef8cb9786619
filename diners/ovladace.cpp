/*
 * Helpers shared by the diner dialogs: a stop box with a single OK, the one-class pick into a line
 * edit, the billing run through the context's billing dialog, and printing a query through a
 * report template.
 */
#include "diners/ovladace.h"

#include "common/context.h"
#include "billing/tfdisketa.h"
#include "common/tridy.h"
#include "platform/db/query.h"
#include "platform/modal.h"
#include "platform/report.h"
#include "platform/dotaz.h"

#include <QLineEdit>

namespace diners {

void zprava(QWidget *parent, const QString &caption, const QString &text)
{
    platform::Dotaz box(caption, {QStringLiteral("OK")}, platform::DotazIcon::Stop);
    box.text = text;
    box.execute(parent);
}

void vyberJednuTridu(common::ProgramContext &ctx, QLineEdit *box, QWidget *parent)
{
    if (!ctx.tridy)
        return;
    try {
        const QString trida = ctx.tridy->vyberTridu();
        if (!trida.isEmpty())
            box->setText(trida);
    } catch (const std::exception &e) {
        platform::showError(e, parent);
    }
}

billing::VysledekVypoctu spustVypocet(common::ProgramContext &ctx)
{
    // Without the billing dialog a default-constructed result comes back.
    if (!ctx.disketa)
        return {};
    return ctx.disketa->vypocti();
}

void tiskni(platform::TSestava &sestava, db::Query &rows, QWidget *parent)
{
    // An already open query is printed as it stands; only a closed one is opened here.
    if (!rows.isActive())
        rows.open();
    sestava.setData(rows.reportData());
    sestava.tiskni(parent);
}

}  // namespace diners
