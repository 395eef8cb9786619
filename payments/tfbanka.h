#pragma once

#include "common/formular.h"
#include "payments/bankorderfile.h"
#include "payments/disketazamek.h"
#include "platform/dotaz.h"

#include <memory>

class QLabel;
class QPushButton;

namespace common {
class DirectoryEdit;
}

// "Soubor do banky": turns the rows of a settlement run of kind "Banky" (table disketa) into
// the month's bank export archive and the bank order files of its batches. Opened by the
// settlement dialog with the month of the run.
class TFbanka : public common::Formular {
    Q_OBJECT
public:
    explicit TFbanka(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFbanka() override;

    QString rokSouboru;     // "2027"
    QString mesicSouboru;   // "3", "11"
    // The billing run's lock; without one the dialog takes none.
    std::unique_ptr<payments::DisketaZamek> zamek;

    common::DirectoryEdit *DirectoryEdit1;
    QLabel *Label3;         // rows with an amount
    QLabel *Label5;         // batches
    QPushButton *suiButton1;
    platform::Dotaz suiMessageDialog1;
    platform::Dotaz dotaz;

    void suiButton1Click();   // "Vytvoř soubor"

    static QString zpravaObsazeno() { return payments::DisketaZamek::zpravaObsazeno(); }

protected:
    void FormShow() override;

public slots:
    void done(int result) override;

private:
    struct Skola {
        QString nazev;
        QString slozUcet;
        QString denPlatby;
        int maxRadku = 0;
        bool sumDleUctu = false;
    };
    void vytvor();
    QString chybaSkoly(std::optional<payments::SchoolAccount> &ucet, int &den) const;
    QList<payments::BankRow> ctiRadky(const QString &sql);
    void zapisRadky(const QList<payments::BankRow> &rows);
    void zprava(const QString &text);

    common::ProgramContext &m_ctx;
    Skola m_skola;
    int m_davky = 1;
    bool m_pripraveno = false;
    bool m_bezi = false;
};
