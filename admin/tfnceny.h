#pragma once

#include "common/formular.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace common {
struct ProgramContext;
class ObdobiMesice;
}  // namespace common
namespace db {
class Query;
}

// "Nové ceny": new prices for one class, or every class of one price group, from a month on.
class TFnceny : public common::Formular {
    Q_OBJECT
public:
    explicit TFnceny(common::ProgramContext &ctx, QWidget *parent = nullptr);

    // Prices in the column order: "Sazba 1" .. "Sazba 6", then the seven other prices.
    static constexpr int kCen = 13;

private:
    void FormShow() override;
    void suiButton3Click();   // "?" beside "Třída"
    void suiButton4Click();   // "?" beside "Skupina"
    void vyber(bool trida);
    void nactiCeny(db::Query &q);
    void suiButton1Click();   // "Změnit ceny"

    common::ProgramContext &m_ctx;
    QLineEdit *suiEdit1;   // class
    QLineEdit *suiEdit2;   // group
    common::ObdobiMesice *m_obdobi;
    std::array<QLabel *, kCen> m_nazvy;
    std::array<QLineEdit *, kCen> m_puvodni;
    std::array<QLineEdit *, kCen> m_nove;
    QLineEdit *m_pzal;
    QCheckBox *suiCheckBox1;   // "přepsat"
    QProgressBar *suiProgressBar1;
    QPushButton *suiButton1;
};
