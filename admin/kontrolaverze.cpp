/*
 * Shows a non-modal busy note while kontrolaVerze asks the update server, then tells the clerk the
 * outcome in a message box. The note lives in an inner block, so it is destroyed before the result
 * box opens. The event pump passed in as whileWaiting keeps the note drawn during the transfer.
 */
#include "admin/kontrolaverze.h"

#include "admin/verze.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

Tpracuji::Tpracuji(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("pracuji"));
    setWindowTitle(QStringLiteral("Obedar"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("Gradient1"));
    bar->setRange(0, 0);   // moves on its own while the program is busy
    bar->setTextVisible(false);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(bar);
    layout->addWidget(m_label);
    setFixedSize(320, 90);
}

namespace admin {

void kontrolaNoveVerze(QWidget *owner, const QString &settingsFile)
{
    char odpoved = 'E';
    KontrolaVerze k;
    {
        Tpracuji pracuji(owner);
        pracuji.Label1()->setText(QStringLiteral("Obedar SQL - kontrola nové verze"));
        pracuji.show();
        pracuji.raise();
        // Lets the note paint before the settings are read and the blocking server request begins.
        platform::processMessages();
        k.ftp = nastaveniAktualizace(settingsFile);
        // The note keeps moving while the files come; the clerk's clicks meanwhile are dropped.
        k.ftp.whileWaiting = [] { platform::processMessages(); };
        k.slozka = QStringLiteral("ladnix/jidelna");
        k.souborVerze = QStringLiteral("setupobds.ver");
        k.instalator = QStringLiteral("setupobds.exe");
        odpoved = kontrolaVerze(k);
    }
    // 'A' means a newer installer was saved and 'E' a failed connection; any other answer counts
    // as no new version.
    if (odpoved == 'A') {
        // The installer is not started: nothing vouches for a file fetched over plain FTP.
        platform::Dotaz box(QStringLiteral("Obedar"), {QStringLiteral("OK")}, platform::DotazIcon::Info);
        box.text = QStringLiteral("Je k dispozici nová verze programu Obedar SQL.\nInstalační soubor byl uložen jako %1.\n"
                                  "Nainstalujte jej po ukončení programu.")
                       .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(k.instalator)));
        box.execute(owner);
    } else if (odpoved == 'E') {
        platform::Dotaz box(QStringLiteral("Obedar"), {QStringLiteral("OK")}, platform::DotazIcon::Stop);
        box.text = QStringLiteral("Chyba připojení.");
        box.execute(owner);
    } else {
        platform::Dotaz box(QStringLiteral("Obedar"), {QStringLiteral("OK")}, platform::DotazIcon::Info);
        box.text = QStringLiteral("Není nová verze.");
        box.execute(owner);
    }
}

}  // namespace admin
