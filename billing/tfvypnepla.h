#pragma once

#include "billing/mesicnitisk.h"

class QCheckBox;

// "Výpis neplatičů": the months up to the chosen one whose paid amount differs from the billed
// one (with "datum úhrady": the chosen month, paid or not), of the ticked payment types.
class TFvypnepla : public billing::MesicniTisk {
    Q_OBJECT
public:
    explicit TFvypnepla(common::ProgramContext &ctx, QWidget *parent = nullptr);

public slots:
    // The payment-type boxes are kept for the next start.
    void done(int result) override;

private:
    void FormShow() override;
    int rezim() const override;
    void doplnPozadavek(billing::ParametryVypoctu &p) override;
    void pripravTisk(platform::TSestava &sestava) override;

    // " Typ platby ": suiCheckBox1..5, Sporožiro, Složenky, Hotově, Banky, Faktury.
    QCheckBox *m_typy[5];
    QCheckBox *suiCheckBoxDU;
};
