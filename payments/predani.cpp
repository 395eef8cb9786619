#include "payments/predani.h"

#include "common/context.h"
#include "payments/disketazamek.h"
#include "payments/tfbanka.h"
#include "payments/tfsporo.h"
#include "payments/tftisksl.h"
#include "platform/widgets/modal.h"

namespace payments {

namespace {

// One hand-over dialog, owned by the settlement, under the billing lock of the main connection
// for as long as it is open, by design (its boxes wait with the lock held); the file dialogs of
// a month get its month and year.
template <class Dialog>
void otevri(common::ProgramContext &ctx, QWidget *vlastnik, const QString &mesic = {}, const QString &rok = {})
{
    Dialog f(ctx, vlastnik);
    if constexpr (requires { f.mesicSouboru; }) {
        f.mesicSouboru = mesic;
        f.rokSouboru = rok;
    }
    f.zamek = zamekVypoctu(common::hlavniSpojeni(ctx));
    platform::showModal(f);
}

}  // namespace

billing::PredaniVyuctovani predaniVyuctovani(common::ProgramContext &ctx)
{
    billing::PredaniVyuctovani p;
    p.tiskSlozenek = [&ctx](QWidget *v, const QString &mesic, const QString &rok) { otevri<TFtisksl>(ctx, v, mesic, rok); };
    p.souborDoSporitelny = [&ctx](QWidget *v) { otevri<TFsporo>(ctx, v); };
    p.souborDoBanky = [&ctx](QWidget *v, const QString &mesic, const QString &rok) { otevri<TFbanka>(ctx, v, mesic, rok); };
    return p;
}

}  // namespace payments
