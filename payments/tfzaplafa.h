#pragma once

#include "payments/zaplaceni.h"

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace common {
class DateEdit;
class ObdobiMesice;
struct ProgramContext;
}

// The two bulk-payment dialogs: load a batch, type what was received, write it as paid.
class TFzaplaceni : public QDialog {
    Q_OBJECT
protected:
    TFzaplaceni(common::ProgramContext &ctx, payments::Davka::Druh druh, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void tridaClick();
    void nactiClick();
    void zapisClick();
    void zneplatni();
    payments::Davka davka() const;
    void zprava(const QString &text);

    common::ProgramContext &m_ctx;
    payments::Davka::Druh m_druh;
    payments::StavDavky m_nactena;
    QLineEdit *EditTRIDA = nullptr;
    common::ObdobiMesice *m_obdobi;
    QLineEdit *suiNumberEditPocet;
    QLineEdit *suiNumberEditCastka;
    QLineEdit *suiNumberEditUhrazeno;
    common::DateEdit *DateEdit1;
    QProgressBar *ProgressBar1;
    QPushButton *m_zapsat;
};

// "Zápis zaplacení faktury": the invoice payers of one class.
class TFzaplaFa : public TFzaplaceni {
    Q_OBJECT
public:
    explicit TFzaplaFa(common::ProgramContext &ctx, QWidget *parent = nullptr)
        : TFzaplaceni(ctx, payments::Davka::Faktury, parent)
    {
    }
};

// "Zápis zaplacení sporožiro": the savings-bank payers of the school year.
class TFzaplaSpo : public TFzaplaceni {
    Q_OBJECT
public:
    explicit TFzaplaSpo(common::ProgramContext &ctx, QWidget *parent = nullptr)
        : TFzaplaceni(ctx, payments::Davka::Sporoziro, parent)
    {
    }
};
