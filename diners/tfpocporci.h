#pragma once

#include "common/formular.h"

class QButtonGroup;
class QPushButton;

namespace common {
class DateEdit;
struct ProgramContext;
}

// "   Počet porcí": portions per day over a range of dates, summed by group, class, price or
// payment type, printed through the billing run.
class TFpocporci : public common::Formular {
    Q_OBJECT
public:
    explicit TFpocporci(common::ProgramContext &ctx, QWidget *parent = nullptr);

public slots:
    void done(int result) override;

private:
    void FormShow() override;
    void DateEditExit(common::DateEdit *edit);
    void suiButton1Click();   // "OK"
    // A date outside the school year's calendar year of its month is reported; false then.
    bool kontrolaData(common::DateEdit *edit);

    common::ProgramContext &m_ctx;
    common::DateEdit *DateEdit1;
    common::DateEdit *DateEdit2;
    QButtonGroup *suiRadioGroup1;
    QPushButton *suiButton1;
    bool m_kontroluji = false;
};
