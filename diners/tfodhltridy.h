#pragma once

#include "diners/formularobdobi.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace common {
class DateEdit;
struct ProgramContext;
}

// "Odhláška třídy": cancels the chosen meal kinds of whole classes over a range of days.
class TFodhltridy : public diners::FormularObdobi {
    Q_OBJECT
public:
    explicit TFodhltridy(common::ProgramContext &ctx, QWidget *parent = nullptr);

private:
    void FormShow() override;
    void suiButton3Click();   // "S"
    void suiButton1Click();   // "Odhlásit"
    bool kontrolaRoku(common::DateEdit *edit);
    void zprava(const QString &text);

    common::ProgramContext &m_ctx;
    QStringList m_tridy;
    QLineEdit *suiEdit1;
    common::DateEdit *DateEdit1;
    common::DateEdit *DateEdit2;
    QCheckBox *m_jidla[6];
    QProgressBar *suiProgressBar1;
    QPushButton *odhlasit;
};
