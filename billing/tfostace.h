#pragma once

#include "billing/mesicnitisk.h"

// "Ostatní ceny": the diners' seven other prices under the names the school year's calendar
// gives them, for the classes in the box or the whole school.
class TFostace : public billing::MesicniTisk {
    Q_OBJECT
public:
    explicit TFostace(common::ProgramContext &ctx, QWidget *parent = nullptr);

private:
    int rezim() const override;
    void pripravTisk(platform::TSestava &sestava) override;
};
