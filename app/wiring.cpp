/*
 * Binds each named item of the main window's menu to a handler that opens its dialog or action.
 * The handlers capture the form's ProgramContext by reference, so they use the context as it
 * stands when the item is clicked. Most handlers go through common::ukazDialog. Dialogs that need
 * other constructor arguments are built on the stack and shown with platform::showModal, and are
 * destroyed when the handler returns.
 */
#include "app/wiring.h"

#include "admin/kontrolaverze.h"
#include "admin/tfdenik.h"
#include "admin/tfinternet2.h"
#include "admin/tfjidelnicek.h"
#include "admin/tfnceny.h"
#include "admin/tfrok.h"
#include "admin/tfskola.h"
#include "admin/tfskupiny.h"
#include "admin/tfsvatky.h"
#include "admin/tfzaloha.h"
#include "app/tool/settings.h"
#include "app/tform1.h"
#include "billing/tfdph.h"
#include "billing/tfostace.h"
#include "billing/tfvypnepla.h"
#include "billing/tfvyucto.h"
#include "common/formular.h"
#include "common/tridy.h"
#include "diners/tfctecka.h"
#include "diners/tfkarta.h"
#include "diners/tfkartatisk.h"
#include "diners/tfodhltridy.h"
#include "diners/tfodhltrsez.h"
#include "diners/tfodhlzaka.h"
#include "diners/tfpocporci.h"
#include "diners/tfprehledtr.h"
#include "diners/tfseznamtridy.h"
#include "diners/tftrvaleodhl.h"
#include "exchange/tfinternet.h"
#include "exchange/tfterminal.h"
#include "payments/predani.h"
#include "payments/tfslozen.h"
#include "payments/tfzapla.h"
#include "payments/tfzaplafa.h"
#include "payments/tfzbanky.h"
#include "platform/widgets/modal.h"
#include "platform/print/report.h"

namespace app {

void wireMenu(TForm1 &form1)
{
    // Capturing by reference requires form1 and its context to outlive every handler registered
    // here.
    common::ProgramContext &ctx = form1.context();
    // The context is given the function that opens the internet settings, so that code below app
    // can open that window without linking to admin.
    ctx.nastaveniInternetu = admin::nastaveniInternetu;
    form1.setHandler(QStringLiteral("dy1"), [&ctx] {
        // The context's tridy may be null, and the click then does nothing.
        if (ctx.tridy)
            ctx.tridy->otevriZMenu();
    });
    // The settings path is passed on so the version check works with the same obedars.ini as the
    // rest of the program.
    form1.setHandler(QStringLiteral("Kontrolanovverze1"),
                     [&ctx] { admin::kontrolaNoveVerze(ctx.mainWindow, settingsPath()); });
    form1.setHandler(QStringLiteral("Terminl1"), [&ctx] { common::ukazDialog<TFterminal>(ctx); });
    form1.setHandler(QStringLiteral("Uhradafaktur1"), [&ctx] {
        // The main window is the parent, so the modal dialog stays above it.
        TFzaplaFa f(ctx, ctx.mainWindow);
        platform::showModal(f);
    });
    form1.setHandler(QStringLiteral("Uhradasporoiro1"), [&ctx] {
        TFzaplaSpo f(ctx, ctx.mainWindow);
        platform::showModal(f);
    });
    form1.setHandler(QStringLiteral("Uhradazbanky1"), [&ctx] { common::ukazDialog<TFzbanky>(ctx); });
    form1.setHandler(QStringLiteral("Uhradaslozenky1"), [&ctx] { common::ukazDialog<TFslozen>(ctx); });
    form1.setHandler(QStringLiteral("Skola1"), [&ctx] { common::ukazDialog<TFskola>(ctx); });
    form1.setHandler(QStringLiteral("Svtky1"), [&ctx] { common::ukazDialog<TFsvatky>(ctx); });
    form1.setHandler(QStringLiteral("Denk1"), [&ctx] { common::ukazDialog<TFdenik>(ctx); });
    form1.setHandler(QStringLiteral("Novceny1"), [&ctx] { common::ukazDialog<TFnceny>(ctx); });
    // These items call static functions that take the context and open their own windows.
    form1.setHandler(QStringLiteral("Hledatip1"), [&ctx] { TFctecka::hledatCip(ctx); });
    form1.setHandler(QStringLiteral("Zaloen1"), [&ctx] { TFkarta::zalozeni(ctx); });
    form1.setHandler(QStringLiteral("Oprava1"), [&ctx] { TFkarta::oprava(ctx); });
    form1.setHandler(QStringLiteral("Strvnka1"), [&ctx] { common::ukazDialog<TFodhlzaka>(ctx); });
    // The inner block destroys the TFrok dialog before form1.FormShow() runs, so the main window
    // is shown again only after the school-year dialog has closed.
    form1.setHandler(QStringLiteral("kolnrok1"), [&form1, &ctx] {
        {
            TFrok f(ctx, ctx.mainWindow);
            platform::showModal(f);
        }
        form1.FormShow();
    });
    form1.setHandler(QStringLiteral("Skupiny1"), [&ctx] { common::ukazDialog<TFskupiny>(ctx); });
    form1.setHandler(QStringLiteral("Jidelnicek1"), [&ctx] {
        // The design-mode flag is read on every click and passed to the dialog.
        TFjidelnicek f(ctx, ctx.mainWindow, platform::isDesignMode());
        platform::showModal(f);
    });
    // TFzaloha takes only its parent and gets no program context.
    form1.setHandler(QStringLiteral("Zlohovn1"), [&ctx] { TFzaloha f(ctx.mainWindow); platform::showModal(f); });
    form1.setHandler(QStringLiteral("dy2"), [&ctx] { common::ukazDialog<TFodhltridy>(ctx); });
    form1.setHandler(QStringLiteral("Odhlaskatridystravnika1"), [&ctx] { common::ukazDialog<TFodhlTRsez>(ctx); });
    form1.setHandler(QStringLiteral("rvalodhlky1"), [&ctx] { common::ukazDialog<TFtrvaleodhl>(ctx); });
    form1.setHandler(QStringLiteral("Tisk2"), [&ctx] { TFkartaTisk::tiskKarty(ctx); });
    form1.setHandler(QStringLiteral("iskseznamu1"), [&ctx] { common::ukazDialog<TFseznamTridy>(ctx); });
    form1.setHandler(QStringLiteral("Pehledtdy1"), [&ctx] { common::ukazDialog<TFprehledTR>(ctx); });
    form1.setHandler(QStringLiteral("Poetporc1"), [&ctx] { common::ukazDialog<TFpocporci>(ctx); });
    form1.setHandler(QStringLiteral("Vpisneplati1"), [&ctx] { common::ukazDialog<TFvypnepla>(ctx); });
    form1.setHandler(QStringLiteral("VkazDPH1"), [&ctx] { common::ukazDialog<TFdph>(ctx); });
    form1.setHandler(QStringLiteral("Ostatnceny1"), [&ctx] { common::ukazDialog<TFostace>(ctx); });
    form1.setHandler(QStringLiteral("Vytovn1"), [&ctx] {
        // payments::predaniVyuctovani(ctx) is evaluated on every click, before the billing dialog
        // is built.
        TFvyucto f(ctx, payments::predaniVyuctovani(ctx), ctx.mainWindow);
        platform::showModal(f);
    });
    form1.setHandler(QStringLiteral("Internet1"), [&ctx] { common::ukazDialog<TFinternet>(ctx); });
    form1.setHandler(QStringLiteral("Zpishrady1"), [&ctx] { common::ukazDialog<TFzapla>(ctx); });
}

}  // namespace app
