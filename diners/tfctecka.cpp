/*
 * A chip reader dialog with two line edits on the same spot. suiEdit1 is raised over Edit1, so the
 * reader types into suiEdit1. The reader's Enter moves the focus to Edit1, and suiEdit1 losing
 * focus runs suiEdit1Exit. That method rejects a partial scan or a chip a diner of the year
 * already holds. In search mode it also shows the chip's history, then stores the chip in cip and
 * accepts. hledatCip runs the dialog modally in that search mode.
 */
#include "diners/tfctecka.h"

#include "common/context.h"
#include "common/core/karta.h"
#include "diners/tfsezncipu.h"
#include "platform/widgets/modal.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

// The mode value placed in cip to request a history search.
const QString kHledat = QStringLiteral("karta");

}  // namespace

TFctecka::TFctecka(common::ProgramContext &ctx, QWidget *parent)
    : QDialog(parent), ZQuery1(common::hlavniSpojeni(ctx)), ZQueryK(common::hlavniSpojeni(ctx)),
      dotaz(QStringLiteral("Obedar"), {QStringLiteral("OK")}, platform::DotazIcon::Stop), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fctecka"));
    setWindowTitle(QStringLiteral("Čtečka"));
    setFixedSize(260, 84);
    auto *pokyn = new QLabel(QStringLiteral("Přiložte čip ke čtečce."), this);
    pokyn->setGeometry(30, 10, 200, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(30, 36, 200, 26);
    suiEdit1 = new QLineEdit(this);
    suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    suiEdit1->setGeometry(30, 36, 200, 26);
    // Puts the scan field on top, so Edit1 stays hidden under it.
    suiEdit1->raise();
    // With suiEdit1 before Edit1, focusNextChild on Enter moves from the scan field into Edit1.
    setTabOrder(suiEdit1, Edit1);
    // Enter moves on to the next control, as the reader's Enter must.
    suiEdit1->installEventFilter(this);
    Edit1->installEventFilter(this);
    suiEdit1->setFocus();
}

TFctecka::~TFctecka() = default;

void TFctecka::hledatCip(common::ProgramContext &ctx)
{
    TFctecka form(ctx, ctx.mainWindow);
    form.cip = kHledat;
    platform::showModal(form);
}

bool TFctecka::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is consumed here, so the dialog itself never receives it.
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == suiEdit1 && isVisible()) {
        // Only a move to another control of the dialog, not a box or another window.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            suiEdit1Exit();
    }
    return QDialog::eventFilter(watched, event);
}

void TFctecka::odmitni(const QString &text)
{
    dotaz.text = text;
    dotaz.execute(this);
    // Ready for the next scan.
    suiEdit1->selectAll();
    // Queued, so the focus is set after the box has closed and control is back in the dialog.
    QMetaObject::invokeMethod(suiEdit1, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
}

void TFctecka::suiEdit1Exit()
{
    // Guards against a second read starting while a box or list opened by this read is still up;
    // the scope guard clears the flag on every exit, a throw included.
    if (m_cte)
        return;
    m_cte = true;
    const auto hotovo = qScopeGuard([this] { m_cte = false; });
    const QString chip = core::cipZeSkenu(suiEdit1->text());
    try {
        // A short scan reads as no chip; a cut chip would shift every later field of the
        // meal-terminal record.
        if (!chip.isEmpty() && chip.size() < core::delkaCipu) {
            odmitni(QStringLiteral("Čip nebyl přečten celý (%1 znaků z %2). Přiložte čip ke čtečce znovu.")
                        .arg(chip.size())
                        .arg(core::delkaCipu));
            return;
        }
        // An empty scan skips every lookup and goes straight to storing and accepting.
        if (!chip.isEmpty()) {
            ZQuery1.close();
            ZQuery1.clearSql();
            ZQuery1.addSql(QStringLiteral("select * from zaci where srok=?"), m_ctx.srok);
            ZQuery1.open();
            // A hit among the year's diners means the chip is taken: the holder is named and the
            // dialog stays open for another scan.
            if (ZQuery1.locate(QStringLiteral("karta"), {chip})) {
                const QString kdo = ZQuery1.field(QStringLiteral("jmeno")).asString() + QStringLiteral(" # ")
                    + ZQuery1.field(QStringLiteral("trida")).asString();
                ZQuery1.close();
                odmitni(QStringLiteral("Tuto kartu má ") + kdo);
                return;
            }
            // In search mode, only a chip no current diner holds reaches the history lookup in
            // karty.
            if (cip == kHledat) {
                ZQueryK.close();
                ZQueryK.clearSql();
                ZQueryK.addSql(QStringLiteral("select * from karty where karta=?"), chip);
                ZQueryK.open();
                if (ZQueryK.isEmpty()) {
                    dotaz.text = QStringLiteral("Tuto kartu nemá nikdo.");
                    dotaz.execute(this);
                } else {
                    TFsezncipu seznam(ZQueryK, this);
                    platform::showModal(seznam);
                }
                ZQueryK.close();
            }
            ZQuery1.close();
        }
        // In search mode too, cip ends as the chip read, replacing the mode value.
        cip = chip;
        accept();
    } catch (const std::exception &e) {
        // The dialog stays open after an error.
        platform::showError(e, this);
    }
}
