#pragma once

#include "common/formular.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace common {
struct ProgramContext;
class ObdobiMesice;
}  // namespace common

// "Seznam třídy": seven kinds of class lists, six through the billing run and the
// permanent-cancellation list straight from the patterns.
class TFseznamTridy : public common::Formular {
    Q_OBJECT
public:
    explicit TFseznamTridy(common::ProgramContext &ctx, QWidget *parent = nullptr);

    // Kinds of list, in the order of the radio group.
    enum Druh { AdresaUcet, AdresaTelefon, JmenoKarta, JmenoJrz, TridaJrz, TrvaleOdhlasky, PravidelnaPlatba };


private:
    void FormShow() override;
    void suiButton1Click();   // "Tisk"
    void suiButton3Click();   // "?"
    void suiButton4Click();   // "S"

    common::ProgramContext &m_ctx;
    common::ObdobiMesice *m_obdobi;
    QLineEdit *suiEdit1;
    QButtonGroup *suiRadioGroup1;
    QPushButton *suiButton1;
};
