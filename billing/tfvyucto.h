#pragma once

#include "billing/tfdisketa.h"
#include "common/formular.h"
#include "platform/print/report.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;

namespace common {
class ObdobiMesice;
}

namespace billing {

// The dialogs a settlement is handed on to, each shown modally with the settlement as its
// owner. The month is the month spin's text ("9", "11"), the year four digits. A dialog the
// program does not have leaves its button off.
struct PredaniVyuctovani {
    std::function<void(QWidget *vlastnik, const QString &mesic, const QString &rok)> tiskSlozenek;
    std::function<void(QWidget *vlastnik)> souborDoSporitelny;
    std::function<void(QWidget *vlastnik, const QString &mesic, const QString &rok)> souborDoBanky;
};

}  // namespace billing

// "Vyúčtování": the month's bills. "Generuj" runs the billing run for the chosen month, kind
// and diners; "Tisk" prints what it left in `disketa`, and the kind's hand-over button passes
// the rows on to the postal-order print, the savings-bank file or the bank file. The rows stay
// this workstation's (the billing lock) from "Generuj" until another choice or the close.
class TFvyucto : public common::Formular {
    Q_OBJECT
public:
    TFvyucto(common::ProgramContext &ctx, billing::PredaniVyuctovani predani, QWidget *parent = nullptr);
    ~TFvyucto() override;

    // The items of " Výběr ".
    enum Vyber { Vse = 0, Trida = 1, Zak = 2 };

    common::ObdobiMesice *obdobi;
    QButtonGroup *suiRadioGroup1;   // " Vyúčtování "
    QButtonGroup *suiRadioGroup2;   // " Rozdělit podle "
    QButtonGroup *suiRadioGroup3;   // " Výběr "
    QButtonGroup *suiRadioGroup4;   // " Setřídit podle "
    QCheckBox *suiCheckBoxJRZ;
    QCheckBox *suiCheckBoxSoucty;
    QPushButton *suiButton1;   // "Generuj"
    QPushButton *suiButton6;   // "Tisk"
    QPushButton *suiButton4;   // "Tisk složenek"
    QPushButton *suiButton5;   // "Soubor do spořitelny"
    QPushButton *suiButton2;   // "Soubor do banky"
    QPushButton *suiButton7;   // "xls"
    platform::TSestava Sestava1;

    void suiRadioGroup1Click();
    void suiButton1Click();
    void suiButton6Click();
    void suiButton4Click();
    void suiButton5Click();
    void suiButton2Click();
    void suiButton7Click();

protected:
    void FormShow() override;

private:
    QGroupBox *skupina(QButtonGroup *&g, const QString &name, const QString &title, const QStringList &items,
                       bool kliknutiZneplatni);
    // The rows in disketa no longer answer the choices: nothing may be printed or handed on.
    void zneplatni();
    int druh() const;
    // Opens a hand-over dialog; an error is shown, not thrown.
    void predej(const std::function<void()> &otevri);

    common::ProgramContext &m_ctx;
    billing::PredaniVyuctovani m_predani;
    billing::VysledekVypoctu m_vysledek;
};
