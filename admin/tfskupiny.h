#pragma once

#include "platform/widgets/dotaz.h"

#include <QDialog>

class QLineEdit;

namespace common {
class DateEdit;
struct ProgramContext;
}

// "Skupiny": whatever its edits hold, "Vyber" is the way in to the creation of the school
// year after the current one.
class TFskupiny : public QDialog {
    Q_OBJECT
public:
    explicit TFskupiny(common::ProgramContext &ctx, QWidget *parent = nullptr);

    common::DateEdit *DateEdit1 = nullptr;
    QLineEdit *suiEdit1 = nullptr;
    QLineEdit *suiEdit2 = nullptr;
    platform::Dotaz dotaz{QStringLiteral("Pozor")};

    void suiButton1Click();   // "Vyber"

private:
    common::ProgramContext &m_ctx;
};
