#pragma once

#include "platform/widgets/dotaz.h"

#include <QDialog>

namespace common {
class DirectoryEdit;
}

// "Záloha dat": packs the program folder's tables and settings file into a ZIP archive in a
// folder the clerk chooses.
class TFzaloha : public QDialog {
    Q_OBJECT
public:
    explicit TFzaloha(QWidget *parent = nullptr);
    ~TFzaloha() override;

    common::DirectoryEdit *DirectoryEdit1;
    platform::Dotaz suiMessageDialog1;

    void suiButton1Click();   // "Zálohuj"

public slots:
    void done(int result) override;
};
