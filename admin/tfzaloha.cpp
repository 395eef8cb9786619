/*
 * Backs up the program's data into a folder the clerk chooses. DirectoryEdit1 restores its folder
 * from form storage under Fzaloha in the constructor and stores it again in done, however the
 * dialog ends. "Zálohuj" refuses an untouched folder field and calls admin::zalohuj with the
 * folder and today's date. Only when that call returns does it show kHotovo, which says what the
 * backup leaves out, and accept.
 */
#include "admin/tfzaloha.h"

#include "admin/zaloha.h"
#include "common/directoryedit.h"
#include "platform/base/clock.h"
#include "platform/base/inifile.h"
#include "platform/widgets/formstorage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("Fzaloha");
const QString kHotovo = QStringLiteral(
    "Záloha dat byla úspěšně dokončena.\n\n"
    "Záloha obsahuje tabulky DBF a soubor obedars.ini. Databáze školy na serveru (strávníci, objednávky, odhlášky, "
    "úhrady) ani složka kb s archivem souborů pro banku v ní nejsou: databázi zálohuje správce serveru školy, "
    "složku kb zkopírujte ke záloze sami.");

}  // namespace

TFzaloha::TFzaloha(QWidget *parent)
    : QDialog(parent),
      suiMessageDialog1(QStringLiteral("Záloha dat"), {QStringLiteral("OK")}, platform::DotazIcon::Info)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Záloha dat"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nastavení ukládání souboru pro zálohu"), this));
    DirectoryEdit1 = new common::DirectoryEdit(this);
    DirectoryEdit1->setObjectName(QStringLiteral("DirectoryEdit1"));
    DirectoryEdit1->setMinimumWidth(320);
    layout->addWidget(DirectoryEdit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *zalohuj = new QPushButton(QStringLiteral("Zálohuj"), this);
    zalohuj->setObjectName(QStringLiteral("suiButton1"));
    auto *zpet = new QPushButton(QStringLiteral("Zpět"), this);
    zpet->setObjectName(QStringLiteral("suiButton2"));
    zpet->setAutoDefault(false);
    buttons->addWidget(zalohuj);
    buttons->addWidget(zpet);
    layout->addLayout(buttons);
    connect(zalohuj, &QPushButton::clicked, this, &TFzaloha::suiButton1Click);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);

    DirectoryEdit1->load(platform::FormStorage(kForm));
}

TFzaloha::~TFzaloha() = default;

void TFzaloha::suiButton1Click()
{
    // An untouched folder field is refused before anything is copied, and the dialog stays open.
    if (DirectoryEdit1->isUntouched()) {
        platform::showError(QStringLiteral("Vyberte složku, do které se má záloha uložit."), this);
        return;
    }
    try {
        // When the backup throws, the error is shown, no success message appears and the dialog
        // stays open.
        admin::zalohuj(DirectoryEdit1->text(), platform::Clock::today());
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    suiMessageDialog1.text = kHotovo;
    suiMessageDialog1.execute(this);
    accept();
}

void TFzaloha::done(int result)
{
    // done runs for accept and reject alike, so the folder is stored even when no backup was made.
    // A storage error is shown but does not keep the dialog from closing.
    try {
        platform::FormStorage storage(kForm);
        DirectoryEdit1->save(storage);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    QDialog::done(result);
}
