#pragma once

#include "admin/novyrok.h"
#include "platform/widgets/dotaz.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QProgressBar;

namespace common {
struct ProgramContext;
}

// "Založení školního roku": the DBF folder of a new school year from a template year.
class TFnovyrok : public QDialog {
    Q_OBJECT
public:
    TFnovyrok(common::ProgramContext &ctx, const QString &novyRok, const QString &vzorovyRok, QWidget *parent = nullptr);

    QLabel *LabelNR = nullptr;
    QLabel *LabelVZ = nullptr;
    QButtonGroup *suiRadioGroup1 = nullptr;   // ids 0..2; none chosen at first
    QProgressBar *suiProgressBar1 = nullptr;
    QProgressBar *suiProgressBar2 = nullptr;
    platform::Dotaz dotaz{QStringLiteral("Pozor"), {QStringLiteral("Zpět")}};
    admin::ZalozeniRoku zalozeni;

    void suiButton1Click();   // "Založit"

private:
    common::ProgramContext &m_ctx;
};

namespace admin {

// The question of both year dialogs when a year is missing; on "Založit" the creation of
// novyRok from the current school year is shown, owned by owner.
void nabidniZalozeni(common::ProgramContext &ctx, const platform::Dotaz &dotaz, const QString &novyRok,
                     QWidget *owner);

// The year dialogs' buttons: suiButton1 captioned caption runs action, suiButton2 "Zpět"
// closes the dialog.
QHBoxLayout *tlacitkaAZpet(QDialog &dialog, const QString &caption, const std::function<void()> &action);

}  // namespace admin
