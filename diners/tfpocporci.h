#pragma once

#include "diners/formularobdobi.h"

class QButtonGroup;
class QPushButton;

namespace common {
class DateEdit;
struct ProgramContext;
}

// "   Počet porcí": portions per day over a range of dates, summed by group, class, price or
// payment type, printed through the billing run.
class TFpocporci : public diners::FormularObdobi {
    Q_OBJECT
public:
    explicit TFpocporci(common::ProgramContext &ctx, QWidget *parent = nullptr);

private:
    void FormShow() override;
    void suiButton1Click();   // "OK"
    // A date outside the school year's calendar year of its month is reported; false then.
    bool kontrolaData(common::DateEdit *edit);

    common::ProgramContext &m_ctx;
    common::DateEdit *DateEdit1;
    common::DateEdit *DateEdit2;
    QButtonGroup *suiRadioGroup1;
    QPushButton *suiButton1;
};
