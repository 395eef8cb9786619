#pragma once

#include "common/formular.h"
#include "platform/widgets/dotaz.h"

#include <QString>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QProgressBar;
class QPushButton;

namespace common {
struct ProgramContext;
}

namespace terminal {
class PrenosyTerminalu;
}

// "Terminál": the whole-canteen transfers with the meal terminals: update, full receive and
// full send of the chosen item, and the stop and start of the terminals.
class TFterminal : public common::Formular {
    Q_OBJECT
public:
    explicit TFterminal(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFterminal() override;

    // The items of suiRadioGroup1.
    enum { Aktualizace = 0, PrijemZTerminalu = 1, OdeslaniDoTerminalu = 2 };
    int ItemIndex() const;

    void suiButton1Click();   // "OK": the chosen transfer
    void suiButton3Click();   // "Stop terminálu"
    void suiButton4Click();   // "Start terminálu"

protected:
    void FormShow() override;

public slots:
    // Closing waits for a running transfer.
    void done(int result) override;

private:
    class Prace;
    void zprava(const QString &text, platform::DotazIcon icon);
    // Runs one transfer with the buttons disabled; errors are shown.
    void proved(const std::function<void(terminal::PrenosyTerminalu &)> &prace);
    // Stop or start: the pressed button stays off and the other comes on once it went through.
    void prikaz(bool &stisknuty, bool &druhy, bool (terminal::PrenosyTerminalu::*akce)());

    common::ProgramContext &m_ctx;
    QString m_cesta;
    bool m_pracuje = false;
    bool m_stopPovolen = true;
    bool m_startPovolen = true;
    QGroupBox *suiRadioGroup1;
    QButtonGroup *m_volby;
    QPushButton *suiButton1;
    QPushButton *suiButton2;
    QPushButton *suiButton3;
    QPushButton *suiButton4;
    QProgressBar *suiProgressBar1;
};
