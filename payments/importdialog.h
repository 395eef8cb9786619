#pragma once

#include "common/formular.h"
#include "payments/paymentimport.h"
#include "platform/widgets/dotaz.h"
#include "platform/print/report.h"

#include <QMap>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace common {
class DirectoryEdit;
}
namespace platform {
class Zpravy;
}

namespace payments {

// The two payment imports: list the files of a folder, read the chosen one, book its payments,
// leave the payment protocol in "DISKETA.DBF", move the file into the program's folder of
// processed files and preview the protocol.
class ImportDialog : public common::Formular {
    Q_OBJECT
public:
    ~ImportDialog() override;

    common::DirectoryEdit *DirectoryEdit1;
    QPushButton *suiButton2;     // "Načíst"
    QLabel *heading;
    QListWidget *LMDListBox1;
    QPushButton *suiButton1;     // "Zpracování souboru"
    QPushButton *suiButton3;     // "Zpět", "Tisk /ES"
    platform::Dotaz dotaz;
    platform::TSestava Sestava1;
    // Started with "/ES": "Zpět" first opens the protocol's template in the designer.
    bool rezimNavrhu;

    void suiButton2Click();
    void suiButton1Click();
    void suiButton3Click();

protected:
    struct Popis {
        QString caption;         // the window's and the boxes' caption
        QString formName;        // section of the form-position file
        QString listHeading;
        QString notFound;        // no file in the folder
        QString notSelected;     // no file chosen
        DruhImportu druh;
        QString archiveFolder;   // "kb"
        QString archivePrefix;   // "kb"
        QString doneFolder;      // "gpc": where processed files go
        QString templateName;    // "zbanky.pts"
    };
    ImportDialog(common::ProgramContext &ctx, Popis popis, QWidget *parent);

    void FormShow() override;
    void done(int result) override;

    // The file name mask of the folder's files; nullopt when the clerk was told why there is none.
    virtual std::optional<QString> maska() = 0;
    // The payments of the file's lines. Throws PaymentFileError for a line that cannot be read;
    // nullopt when the clerk chose not to book the file.
    virtual std::optional<QList<ImportRecord>> prectiSoubor(const QStringList &lines, const QString &name) = 0;

    void zprava(const QString &text, platform::DotazIcon icon);
    common::ProgramContext &m_ctx;
    const Popis m_popis;

private:
    void zpracuj(const QString &name);
    // Moves the processed file into the folder of processed files; what went wrong goes to zpravy.
    void presun(const QString &path, const QString &name, platform::Zpravy &zpravy);
    // Why a listed file cannot be worked on; empty when it can.
    QString duvodOdmitnuti(const QString &name, const QString &path) const;

    // What "Načíst" found: each listed name with its path, and the folder as typed.
    QMap<QString, QString> m_nalezene;
    QString m_nactenaSlozka;
};

}  // namespace payments
