#pragma once

#include "common/context.h"
#include "platform/widgets/modal.h"

#include <QDialog>

namespace common {

// A dialog whose on-show work (FormShow) runs each time the program shows it, not when the
// window system shows it again.
class Formular : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    virtual void FormShow() {}
    void showEvent(QShowEvent *event) override;
};

// What a menu item does: the dialog, owned by the main window, shown modally and freed.
template <class Dialog>
void ukazDialog(ProgramContext &ctx)
{
    Dialog form(ctx, ctx.mainWindow);
    platform::showModal(form);
}

}  // namespace common
