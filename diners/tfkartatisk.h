#pragma once

#include "common/formular.h"

class QLabel;

namespace common {
struct ProgramContext;
}

// "Strávník": prints the chosen diner's card for the whole school year and opens the diner's
// change history.
class TFkartaTisk : public common::Formular {
    Q_OBJECT
public:
    explicit TFkartaTisk(common::ProgramContext &ctx, QWidget *parent = nullptr);

    // "Karta" → "Tisk karty": the diner search, then this dialog for the chosen diner with the
    // diner query open.
    static void tiskKarty(common::ProgramContext &ctx);

    // The diner's id, set before the show.
    int Tag = 0;


private:
    void FormShow() override;
    void suiButton1Click();   // "Tisk"
    void suiButton3Click();   // "Historie odhlášek"

    common::ProgramContext &m_ctx;
    QLabel *Label1;
    QLabel *Label2;
};
