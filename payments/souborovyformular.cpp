/*
 * A base dialog that turns the prepared rows into files. It lays out the folder picker above the
 * buttons, and subclasses insert their own controls between them with pridejObsah. A subclass's
 * show calls ziskejZamek and then, once its rows are ready, pripraveno, which turns "Vytvoř
 * soubor" on. The click runs vytvor under the lock: an Odmitnuto turns the button back on and
 * keeps the dialog open, any other error leaves the button off, and success closes the dialog.
 * Closing saves the folder and releases the lock, and it is ignored while vytvor runs.
 */
#include "payments/souborovyformular.h"

#include "billing/zamek.h"
#include "common/directoryedit.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/widgets/formstorage.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments {

// suiMessageDialog1 (Info) carries zprava's messages and dotaz (Stop) carries refusals and the
// busy-lock message; both have only an OK button.
SouborovyFormular::SouborovyFormular(const QString &formName, const QString &caption, const QString &folderLabel,
                                     const QString &dotazCaption, QString vyberSlozku, QWidget *parent)
    : common::Formular(parent),
      suiMessageDialog1(QStringLiteral("Sporožiro"), {QStringLiteral("OK")}, platform::DotazIcon::Info),
      dotaz(dotazCaption, {QStringLiteral("OK")}, platform::DotazIcon::Stop),
      m_form(formName),
      m_vyberSlozku(std::move(vyberSlozku))
{
    setObjectName(formName);
    setWindowTitle(caption);
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(new QLabel(folderLabel, this));
    DirectoryEdit1 = new common::DirectoryEdit(this);
    DirectoryEdit1->setObjectName(QStringLiteral("DirectoryEdit1"));
    DirectoryEdit1->setMinimumWidth(340);
    m_layout->addWidget(DirectoryEdit1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    suiButton1 = new QPushButton(QStringLiteral("Vytvoř soubor"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    // Off until a subclass calls pripraveno.
    suiButton1->setEnabled(false);
    auto *zpet = new QPushButton(QStringLiteral("Zpět"), this);
    zpet->setObjectName(QStringLiteral("suiButton2"));
    // Without this, focusing "Zpět" would let Enter reject the dialog.
    zpet->setAutoDefault(false);
    buttons->addWidget(suiButton1);
    buttons->addWidget(zpet);
    m_layout->addLayout(buttons);
    connect(suiButton1, &QPushButton::clicked, this, &SouborovyFormular::suiButton1Click);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);

    // The folder is read back last, once DirectoryEdit1 exists; done writes it to the same
    // storage.
    DirectoryEdit1->load(platform::FormStorage(m_form));
}

SouborovyFormular::~SouborovyFormular() = default;

void SouborovyFormular::pridejObsah(QLayout *layout)
{
    m_layout->insertLayout(m_layout->count() - 1, layout);
    // Tab reaches the controls added above the buttons before the buttons, as they are read.
    QList<QWidget *> poradi;
    for (QLayout *l : {layout, m_layout->itemAt(m_layout->count() - 1)->layout()}) {
        for (int i = 0; l && i < l->count(); ++i) {
            QWidget *w = l->itemAt(i)->widget();
            // Only widgets placed directly in either layout are collected; items that are nested
            // layouts give no widget and are skipped.
            if (w && (w->focusPolicy() & Qt::TabFocus))
                poradi << w;
        }
    }
    // Chains each collected widget to the next, starting from the second; with fewer than two
    // widgets nothing changes.
    for (qsizetype i = 1; i < poradi.size(); ++i)
        QWidget::setTabOrder(poradi[i - 1], poradi[i]);
}

void SouborovyFormular::done(int result)
{
    // This also swallows "Zpět" and the window's close while vytvor runs.
    if (m_bezi)
        return;   // the files are being written
    // A failure to save the folder or release the lock is shown, but the dialog still closes.
    try {
        platform::FormStorage storage(m_form);
        DirectoryEdit1->save(storage);
        if (zamek)
            zamek->uvolni();
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    QDialog::done(result);
}

bool SouborovyFormular::ziskejZamek()
{
    // Resets the state so that a dialog shown again needs fresh rows before the button works.
    m_pripraveno = false;
    suiButton1->setEnabled(false);
    // Held while the dialog stays open, by design: the clerk makes the files from the rows it
    // prepared in disketa, and its boxes wait with the lock held.
    if (zamek && !zamek->ziskej()) {
        dotaz.text = billing::ZamekVypoctu::zpravaObsazeno();
        dotaz.execute(this);
        return false;
    }
    return true;
}

void SouborovyFormular::pripraveno()
{
    m_pripraveno = true;
    suiButton1->setEnabled(true);
}

void SouborovyFormular::zprava(const QString &text)
{
    suiMessageDialog1.text = text;
    suiMessageDialog1.execute(this);
}

QString SouborovyFormular::cilovaSlozka() const
{
    // No folder chosen yet: the refusal is just the vyberSlozku prompt.
    if (DirectoryEdit1->isUntouched())
        throw Odmitnuto{m_vyberSlozku};
    const QString cil = platform::WinPath(DirectoryEdit1->text());
    if (!QFileInfo(cil).isDir())
        throw Odmitnuto{QStringLiteral("Složka %1 neexistuje. ").arg(DirectoryEdit1->text()) + m_vyberSlozku};
    return cil;
}

void SouborovyFormular::suiButton1Click()
{
    // Guards against a second activation while writing, or before the rows are prepared.
    if (!m_pripraveno || m_bezi)
        return;
    m_bezi = true;
    suiButton1->setEnabled(false);
    try {
        // The lock is asked for again right before writing, so losing it refuses the click before
        // vytvor touches anything.
        if (zamek && !zamek->ziskej())
            throw Odmitnuto{billing::ZamekVypoctu::zpravaObsazeno()};
        vytvor();
    } catch (const Odmitnuto &o) {
        m_bezi = false;
        suiButton1->setEnabled(true);
        dotaz.text = o.text;
        dotaz.execute(this);
        return;
    } catch (const std::exception &e) {
        // Part may be written and disketa may have changed: a new settlement run comes first,
        // so the button stays off.
        m_bezi = false;
        platform::showError(e, this);
        return;
    }
    // Cleared before accept, because done returns early while m_bezi is set and the dialog would
    // stay open.
    m_bezi = false;
    accept();
}

}  // namespace payments
