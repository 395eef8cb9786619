#include "app/wiring.h"

#include "app/tform1.h"
#include "common/tridy.h"
#include "exchange/tfinternet.h"
#include "platform/modal.h"

namespace app {

void wireMenu(TForm1 &form1)
{
    common::ProgramContext &ctx = form1.context();
    form1.setHandler(QStringLiteral("dy1"), [&ctx] {
        if (ctx.tridy)
            ctx.tridy->otevriZMenu();
    });
    form1.setHandler(QStringLiteral("Internet1"), [&] { TFinternet f(ctx, &form1); platform::showModal(f); });
}

}  // namespace app
