/*
 * Runs the date checks when the clerk leaves a date edit. A flag stays true while a check or the
 * closing runs, so any exit signal fired in that time does nothing.
 */
#include "diners/formularobdobi.h"

#include "common/context.h"
#include "common/dateedit.h"
#include "diners/odhlaskatridy.h"
#include "diners/oknomrizky.h"

#include <QScopedValueRollback>

namespace diners {

void FormularObdobi::done(int result)
{
    // Closing moves the focus out of the edits, and with the flag set their exit signals run no
    // check.
    bezOdchodu([&] {
        common::Formular::done(result);
        return true;
    });
}

common::DateEdit *FormularObdobi::datum(const QString &name)
{
    auto *e = new common::DateEdit(this);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setFixedWidth(110);
    return e;
}

void FormularObdobi::priOdchodu(common::DateEdit *edit, const std::function<void()> &kontrola)
{
    connect(edit, &common::DateEdit::exited, this, [this, kontrola] {
        if (m_kontroluji)
            return;
        bezOdchodu([&] {
            kontrola();
            return true;
        });
    });
}

bool FormularObdobi::bezOdchodu(const std::function<bool()> &kontrola)
{
    // The rollback restores the earlier value even when kontrola throws, and a nested call keeps
    // the flag true until the outermost call returns.
    const QScopedValueRollback kontroluji(m_kontroluji, true);
    return kontrola();
}

bool FormularObdobi::kontrolaSkolnihoRoku(const common::ProgramContext &ctx, common::DateEdit *edit, const QString &caption,
                                          const QString &text)
{
    if (datumVeSkolnimRoce(edit->date(), ctx.skolniRokOd, ctx.skolniRokDo))
        return true;
    zprava(this, caption, text);
    edit->setFocus();
    return false;
}

}  // namespace diners
