#pragma once

#include "common/formular.h"

#include <functional>

namespace common {
class DateEdit;
struct ProgramContext;
}

namespace diners {

// A dialog over a range of days whose dates are checked as the clerk leaves them. A check's
// stop box takes the focus, and so does closing the dialog: neither runs a check again.
class FormularObdobi : public common::Formular {
    Q_OBJECT
public:
    using common::Formular::Formular;

public slots:
    void done(int result) override;

protected:
    // A date edit shown as "dd.MM.yyyy", 110 wide.
    common::DateEdit *datum(const QString &name);
    // Leaving the edit runs kontrola, unless a check or the closing runs already.
    void priOdchodu(common::DateEdit *edit, const std::function<void()> &kontrola);
    // Runs kontrola with leaving an edit checking nothing; gives its answer.
    bool bezOdchodu(const std::function<bool()> &kontrola);
    // True for a date of the school year of ctx; otherwise the stop box caption/text, the focus
    // back in the edit and false.
    bool kontrolaSkolnihoRoku(const common::ProgramContext &ctx, common::DateEdit *edit, const QString &caption,
                               const QString &text);

private:
    bool m_kontroluji = false;
};

}  // namespace diners
