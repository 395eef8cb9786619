#pragma once

#include "payments/bankorderfile.h"
#include "payments/souborovyformular.h"

class QLabel;

// "Soubor do banky": turns the rows of a settlement run of kind "Banky" (table disketa) into
// the month's bank export archive and the bank order files of its batches. Opened by the
// settlement dialog with the month of the run.
class TFbanka : public payments::SouborovyFormular {
    Q_OBJECT
public:
    explicit TFbanka(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFbanka() override;

    QString rokSouboru;     // "2027"
    QString mesicSouboru;   // "3", "11"

    QLabel *Label3;         // rows with an amount
    QLabel *Label5;         // batches

protected:
    void FormShow() override;
    void vytvor() override;

private:
    struct Skola {
        QString nazev;
        QString slozUcet;
        QString denPlatby;
        int maxRadku = 0;
        bool sumDleUctu = false;
    };
    QString chybaSkoly(std::optional<payments::SchoolAccount> &ucet, int &den) const;
    QList<payments::BankRow> ctiRadky(const QString &sql);
    void zapisRadky(const QList<payments::BankRow> &rows);
    // The work table's rows as "Vytvoř soubor" takes them: bills not yet sent, valid accounts.
    void overRadky(const QList<payments::BankRow> &rows) const;
    // The files of each batch; files of those names in cil are overwritten only when the
    // clerk says so.
    QList<QList<payments::BankFile>> davkySouboru(const payments::BankOrderFile &soubor,
                                                  const QList<payments::BankRow> &polozky, const QString &cil);
    // The work file and the month's archive.
    void zapisArchiv(const QList<payments::BankRow> &rows, const QString &archiv);
    // Each file saved in the current folder, then copied to cil, with its batch's sum.
    void ulozSoubory(const QList<QList<payments::BankFile>> &davky, const QString &cil);

    common::ProgramContext &m_ctx;
    Skola m_skola;
    int m_davky = 1;
};
