#pragma once

#include "billing/mesicnitisk.h"

// "Výkaz DPH": a month's days eaten and their VAT bases and taxes by rate, for the classes in
// the box or the whole school.
class TFdph : public billing::MesicniTisk {
    Q_OBJECT
public:
    explicit TFdph(common::ProgramContext &ctx, QWidget *parent = nullptr);

private:
    int rezim() const override;
    void pripravTisk(platform::TSestava &sestava) override;
};
