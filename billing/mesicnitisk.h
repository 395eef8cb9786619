#pragma once

#include "common/formular.h"

class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace common {
struct ProgramContext;
class ObdobiMesice;
}
namespace platform {
class TSestava;
}

namespace billing {

struct ParametryVypoctu;

// The dialogs that print a month through the billing run: "Období", "Třída" with "?" (and "S"
// where the print takes several classes), "Tisk" ("Tisk /ES") and "Zpět". "Tisk" sets the
// request, runs it and prints what it left in `disketa`.
class MesicniTisk : public common::Formular {
    Q_OBJECT
protected:
    MesicniTisk(common::ProgramContext &ctx, const QString &jmeno, const QString &titulek, bool viceTrid, QWidget *parent);

    // A member's own controls, between the class box and the buttons.
    void pridej(QLayout *obsah);
    void pridej(QWidget *obsah);

    void FormShow() override;
    virtual int rezim() const = 0;
    // Request fields of the member's own, after those of every month print.
    virtual void doplnPozadavek(ParametryVypoctu &) {}
    // Template and parameters of the print, once the run has completed.
    virtual void pripravTisk(platform::TSestava &sestava) = 0;

    common::ProgramContext &m_ctx;
    common::ObdobiMesice *m_obdobi;
    QLineEdit *suiEdit1;
    QPushButton *suiButton1;

private:
    void suiButton1Click();

    void tlacitkaNaKonec();

    QPushButton *m_zpet;
    QVBoxLayout *m_obsah;
};

}  // namespace billing
