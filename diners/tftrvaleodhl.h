#pragma once

#include "common/formular.h"

class QProgressBar;
class QPushButton;

namespace common {
struct ProgramContext;
class ObdobiMesice;
}  // namespace common

// "Trvalé odhlášky": applies every diner's weekly pattern to one month and prints the count
// of cancelled days per weekday.
class TFtrvaleodhl : public common::Formular {
    Q_OBJECT
public:
    explicit TFtrvaleodhl(common::ProgramContext &ctx, QWidget *parent = nullptr);


private:
    void FormShow() override;
    void suiButton1Click();   // "Zapsat"

    common::ProgramContext &m_ctx;
    common::ObdobiMesice *m_obdobi;
    QProgressBar *suiProgressBar1;
    QPushButton *m_zapsat;
};
