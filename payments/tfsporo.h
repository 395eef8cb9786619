#pragma once

#include "payments/souborovyformular.h"
#include "platform/print/report.h"

class QLabel;
class QPushButton;

// "Soubor do spořitelny": turns the rows of a settlement run of kind "Sporožiro" (table
// disketa) into the month's savings-bank direct-debit file and prints its cover sheet. Opened
// by the settlement dialog.
class TFsporo : public payments::SouborovyFormular {
    Q_OBJECT
public:
    explicit TFsporo(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFsporo() override;

    QLabel *LabelCisloS;    // last file number
    QLabel *LabelNcisloS;   // number of the file to write
    QPushButton *suiButton3;
    platform::TSestava Sestava1;

    void suiButton3Click();   // "zvýšit"

protected:
    void FormShow() override;
    void vytvor() override;

private:
    struct Skola {
        QString nazev;
        QString ucet;
        int denPlatby = 0;
        QString org;
    };
    void regroupDisketa();

    common::ProgramContext &m_ctx;
    Skola m_skola;
};
