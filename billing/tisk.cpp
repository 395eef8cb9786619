/*
 * Helpers for month prints. nastavTiskMesice fills a request, and spustVypocet runs it on the
 * resident billing dialog. vypoctiATiskni reads disketa into a report, lets the run's result go,
 * and then shows the print.
 */
#include "billing/tisk.h"

#include "billing/tfdisketa.h"
#include "common/context.h"
#include "common/poradi.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/print/report.h"

namespace billing {

void nastavTiskMesice(ParametryVypoctu &p, const QString &filtrTrid, int mesic, int rok, int rezim)
{
    p.idZaka = 0;
    p.filtrTrid = filtrTrid;
    p.mesicVypoctu = qint16(mesic);
    p.rokVypoctu = qint16(rok);
    p.rezim = qint16(rezim);
    p.setridit = 0;
}

QString poradiTisku()
{
    return common::poradiStravniku() + QStringLiteral(",rok,mesic,jidlo,id");
}

VysledekVypoctu spustVypocet(common::ProgramContext &ctx)
{
    if (!ctx.disketa)
        return {};
    return ctx.disketa->vypocti();
}

void vypoctiATiskni(common::ProgramContext &ctx, QWidget *parent, const std::function<void(platform::TSestava &)> &pripravTisk,
                    const QString &poradi)
{
    VysledekVypoctu vysledek = spustVypocet(ctx);
    if (!vysledek)
        return;
    platform::TSestava Sestava1;
    try {
        db::Query rows(common::hlavniSpojeni(ctx));
        // An empty order falls back to ids, the order in which the run wrote the rows.
        rows.setSql(QStringLiteral("select * from disketa order by ") + (poradi.isEmpty() ? QStringLiteral("ids") : poradi));
        rows.open();
        Sestava1.setData(rows.reportData());
        pripravTisk(Sestava1);
    } catch (const std::exception &e) {
        // The result is let go before the error box, so the box does not keep the billing lock
        // while it waits.
        vysledek.uvolni();
        platform::showError(e, parent);
        return;
    }
    // The rows are copied: the preview waits for the clerk with the billing lock let go.
    vysledek.uvolni();
    try {
        Sestava1.tiskni(parent);
    } catch (const std::exception &e) {
        platform::showError(e, parent);
    }
}

}  // namespace billing
