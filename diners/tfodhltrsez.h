#pragma once

#include "common/core/daycodes.h"
#include "diners/mrizkatridy.h"

#include "common/formular.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace common {
struct ProgramContext;
class ObdobiMesice;
}  // namespace common

// "Odhlášení žáků třídy": one class for one month, a row per diner and meal kind, a column per
// day; the clerk toggles "X" and writes the grid back.
class TFodhlTRsez : public common::Formular {
    Q_OBJECT
public:
    explicit TFodhlTRsez(common::ProgramContext &ctx, QWidget *parent = nullptr);

    // Columns of the grid: the three fixed ones and the days of the month.
    int Tag = 0;


private:
    void FormShow() override;
    void suiSpinEdit1Change();
    void suiButton1Click();   // "Načíst"
    void suiButton2Click();   // "Zapsat"
    void suiButton3Click();   // "?"
    void JvgStringGrid1DblClick(int row, int column);
    void dni();
    void vyprazdni();
    void zprava(const QString &text);

    common::ProgramContext &m_ctx;
    common::ObdobiMesice *m_obdobi;
    QLineEdit *suiEdit1;
    QPushButton *suiButton1;
    QPushButton *suiButton2;
    QTableWidget *JvgStringGrid1;
    core::ZnackySloupcu m_znacky;   // sloupceVikendu / sloupceSvatku by day of the month
    QList<diners::RadekMrizky> m_radky;   // as loaded, one per grid row
    int m_mesic = 0;                       // month of the loaded grid
    bool m_nacteno = false;
};
