#pragma once

#include "common/core/daycodes.h"
#include "common/formular.h"

class QCheckBox;
class QLineEdit;
class QTableWidget;

namespace common {
struct ProgramContext;
class ObdobiMesice;
}

// "Přehled třídy": one class's month as a read-only grid of day codes, one row per diner and
// meal kind; the print takes the class box as the billing run's class filter.
class TFprehledTR : public common::Formular {
    Q_OBJECT
public:
    explicit TFprehledTR(common::ProgramContext &ctx, QWidget *parent = nullptr);

    // Columns of the grid: the days of the month + 1.
    int Tag = 0;

private:
    void FormShow() override;
    void suiButton1Click();   // "Zobrazit"
    void suiButton2Click();   // "Tisk"
    void dni();

    common::ProgramContext &m_ctx;
    common::ObdobiMesice *m_obdobi;
    QLineEdit *suiEdit1;
    QCheckBox *suiCheckBox1;
    QTableWidget *JvgStringGrid1;
    core::ZnackySloupcu m_znacky;   // sloupceVikendu / sloupceSvatku by day of the month
};
