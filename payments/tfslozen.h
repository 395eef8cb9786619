#pragma once

#include "payments/importdialog.h"

// "Úhrada složenky": books the payments of the post's payment file (named after the school's
// postal file number) against the month's postal-order archives; processed files go to
// "pslo\" of the program folder.
class TFslozen : public payments::ImportDialog {
    Q_OBJECT
public:
    explicit TFslozen(common::ProgramContext &ctx, QWidget *parent = nullptr);

protected:
    void FormShow() override;
    std::optional<QString> maska() override;
    std::optional<QList<payments::ImportRecord>> prectiSoubor(const QStringList &lines, const QString &name) override;
};
