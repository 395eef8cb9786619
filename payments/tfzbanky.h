#pragma once

#include "payments/importdialog.h"

// "Úhrada z banky": books the payments of a bank statement (*.GPC) against the month's bank
// export archives; processed statements go to "gpc\" of the program folder.
class TFzbanky : public payments::ImportDialog {
    Q_OBJECT
public:
    explicit TFzbanky(common::ProgramContext &ctx, QWidget *parent = nullptr);

protected:
    std::optional<QString> maska() override;
    std::optional<QList<payments::ImportRecord>> prectiSoubor(const QStringList &lines, const QString &name) override;
};
