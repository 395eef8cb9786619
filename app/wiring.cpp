#include "app/wiring.h"

#include "admin/tpracuji.h"
#include "app/settings.h"
#include "app/tform1.h"
#include "common/tridy.h"
#include "exchange/tfterminal.h"
#include "payments/tfzaplafa.h"
#include "platform/modal.h"

namespace app {

void wireMenu(TForm1 &form1)
{
    common::ProgramContext &ctx = form1.context();
    form1.setHandler(QStringLiteral("dy1"), [&ctx] {
        if (ctx.tridy)
            ctx.tridy->otevriZMenu();
    });
    form1.setHandler(QStringLiteral("Kontrolanovverze1"),
                     [&ctx] { admin::kontrolaNoveVerze(ctx.mainWindow, settingsPath()); });
    form1.setHandler(QStringLiteral("Terminl1"), [&ctx] {
        TFterminal f(ctx, ctx.mainWindow);
        platform::showModal(f);
    });
    form1.setHandler(QStringLiteral("Uhradafaktur1"), [&ctx] {
        TFzaplaFa f(ctx, ctx.mainWindow);
        platform::showModal(f);
    });
    form1.setHandler(QStringLiteral("Uhradasporoiro1"), [&ctx] {
        TFzaplaSpo f(ctx, ctx.mainWindow);
        platform::showModal(f);
    });
}

}  // namespace app
