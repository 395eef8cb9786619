#pragma once

#include "common/formular.h"

class QButtonGroup;
class QDateEdit;
class QPushButton;

namespace common {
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
    void DateEditExit(QDateEdit *edit);
    void suiButton1Click();   // "OK"
    // A date outside the school year's calendar year of its month is reported; false then.
    bool kontrolaData(QDateEdit *edit);

    common::ProgramContext &m_ctx;
    QDateEdit *DateEdit1;
    QDateEdit *DateEdit2;
    QButtonGroup *suiRadioGroup1;
    QPushButton *suiButton1;
    bool m_kontroluji = false;
};
