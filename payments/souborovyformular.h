#pragma once

#include "common/formular.h"
#include "payments/disketazamek.h"
#include "platform/widgets/dotaz.h"

#include <memory>

class QLayout;
class QPushButton;
class QVBoxLayout;

namespace common {
class DirectoryEdit;
}

namespace payments {

// The dialogs that turn the rows of a settlement run (table disketa) into files in a folder the
// clerk picks. The folder is kept in the form-position file from one start to the next.
// "Vytvoř soubor" works under the billing lock: it is either refused with a message before
// anything is written, or it writes and closes the dialog. The lock is released on close.
class SouborovyFormular : public common::Formular {
    Q_OBJECT
public:
    ~SouborovyFormular() override;

    // The billing run's lock; without one the dialog takes none.
    std::unique_ptr<DisketaZamek> zamek;

    common::DirectoryEdit *DirectoryEdit1;
    QPushButton *suiButton1;   // "Vytvoř soubor"
    platform::Dotaz suiMessageDialog1;
    platform::Dotaz dotaz;

    void suiButton1Click();

public slots:
    void done(int result) override;

protected:
    // folderLabel above the folder; vyberSlozku asks for a folder ("Vyberte složku, do které ...").
    SouborovyFormular(const QString &formName, const QString &caption, const QString &folderLabel,
                      const QString &dotazCaption, QString vyberSlozku, QWidget *parent);

    // Puts the dialog's own controls between the folder and the buttons.
    void pridejObsah(QLayout *layout);
    // The lock for the show's work on disketa: false (and the clerk told) when another
    // workstation holds it. "Vytvoř soubor" stays off until pripraveno().
    bool ziskejZamek();
    // The rows are ready: "Vytvoř soubor" may be pressed.
    void pripraveno();
    void zprava(const QString &text);

    // A check that stops "Vytvoř soubor" before anything is written; the button stays on.
    struct Odmitnuto {
        QString text;
    };
    // The chosen folder as a local path; Odmitnuto when none is chosen or it does not exist.
    QString cilovaSlozka() const;
    // Writes the files. Odmitnuto, or any other error, after which the button stays off.
    virtual void vytvor() = 0;

private:
    QString m_form;
    QString m_vyberSlozku;
    QVBoxLayout *m_layout;
    bool m_pripraveno = false;
    bool m_bezi = false;
};

}  // namespace payments
