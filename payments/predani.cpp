#include "payments/predani.h"

#include "common/context.h"
#include "payments/disketazamek.h"
#include "payments/tfbanka.h"
#include "payments/tfsporo.h"
#include "platform/modal.h"

namespace payments {

billing::PredaniVyuctovani predaniVyuctovani(common::ProgramContext &ctx)
{
    billing::PredaniVyuctovani p;
    p.souborDoSporitelny = [&ctx](QWidget *vlastnik) {
        TFsporo f(ctx, vlastnik);
        f.zamek = zamekVypoctu(common::hlavniSpojeni(ctx));
        platform::showModal(f);
    };
    p.souborDoBanky = [&ctx](QWidget *vlastnik, const QString &mesic, const QString &rok) {
        TFbanka f(ctx, vlastnik);
        f.mesicSouboru = mesic;
        f.rokSouboru = rok;
        f.zamek = zamekVypoctu(common::hlavniSpojeni(ctx));
        platform::showModal(f);
    };
    return p;
}

}  // namespace payments
