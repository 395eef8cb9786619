#pragma once

#include <QDialog>

class QProgressBar;

namespace common {
struct ProgramContext;
}
namespace diners {
class ObdobiMesice;
}

// "Trvalé odhlášky": applies every diner's weekly pattern to one month and prints the count
// of cancelled days per weekday.
class TFtrvaleodhl : public QDialog {
    Q_OBJECT
public:
    explicit TFtrvaleodhl(common::ProgramContext &ctx, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void suiButton1Click();   // "Zapsat"

    common::ProgramContext &m_ctx;
    diners::ObdobiMesice *m_obdobi;
    QProgressBar *suiProgressBar1;
};
