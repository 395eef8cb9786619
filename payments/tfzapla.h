#pragma once

#include "common/formular.h"
#include "payments/zapisuhrady.h"

class QLineEdit;
class QPushButton;

namespace common {
class DateEdit;
class ObdobiMesice;
}

// "Zápis zaplacení": what one diner paid for one month. The diner is found by the bill's
// variable symbol or by the diner search; the month's bill over every meal kind is shown, and
// "Zapsat" writes the payment and its date into the diner's kind-1 row of the month.
class TFzapla : public common::Formular {
    Q_OBJECT
public:
    explicit TFzapla(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFzapla() override;

    // The loaded diner's id; 0 = none.
    int Tag = 0;

    QLineEdit *suiEditVS;
    common::ObdobiMesice *obdobi;
    QPushButton *suiButton4;   // "?"
    QLineEdit *EditTRIDA, *EditCISLO_ZAKA, *EditJMENO, *EditULICE, *EditPSC, *EditMESTO, *EditID, *EditUCET,
        *EditKOD_BANKY, *EditSS;
    QLineEdit *suiNumberEditCastka;
    QLineEdit *suiNumberEditUhrazeno;
    common::DateEdit *DateEdit1;

    void suiEditVSExit();
    void suiButton4Click();
    void ZapsatClick();

protected:
    void FormShow() override;

private:
    // Nothing loaded: no diner, amounts 0, the date today.
    void vycisti();
    void nacti();
    void zprava(const QString &text);
    payments::SkolniRokUhrad skolniRok() const;

    common::ProgramContext &m_ctx;
    bool m_nacita = false;
};
