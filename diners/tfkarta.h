#pragma once

#include "common/formular.h"
#include "common/register.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace common {
struct ProgramContext;
class FieldBinder;
struct RadkyStravnika;
enum class FieldKind;
}  // namespace common

// "Karta strávníka": creates, edits and deletes a diner of the school year. The diner's row is
// edited in the buffer pomzaci, a temporary table of this connection's session, so cards open
// on several workstations never share it; the tabs hold the month prices, whole-month
// cancellations and the weekly pattern of each meal kind apart from the buffer.
class TFkarta : public common::Formular {
    Q_OBJECT
public:
    explicit TFkarta(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFkarta() override;

    // "Karta" → "Založení": a new diner.
    static void zalozeni(common::ProgramContext &ctx);
    // "Karta" → "Oprava": a diner found by the main window's search.
    static void oprava(common::ProgramContext &ctx);
    // The card of diner id (0: a new diner) with the year's diner query open around it.
    static void otevri(common::ProgramContext &ctx, int id);

    int Tag = 0;               // the diner's id; 0 for a new diner
    QString puvodniKarta;      // the buffer's chip when the card opened
    QString radekStareKarty;   // the old chip's terminal record while saving

    db::Query ZTable2;    // the edit buffer pomzaci
    db::Query ZQuery2;    // scratch: calendar row, buffer statements, pupil-number check
    db::Query ZQueryJ;    // the diner's meal months
    db::Query ZQueryNep;  // the diner's weekly pattern
    platform::Dotaz dotaz;
    common::FieldBinder *binder() const { return m_binder; }

    // Controls of meal kind k's tab: the price and the "Zrušen" box of month m
    // ("suiNumberEdit" m "a" k, "suiCheckBox" m "a" k) and pattern flag n = 1..9
    // ("suiCheckBox" n "t" k).
    QLineEdit *suiNumberEdit(int m, int k) const;
    QCheckBox *zrusenBox(int m, int k) const;
    QCheckBox *trvaleBox(int n, int k) const;

    QTabWidget *suiPageControl1;
    QPushButton *suiButton1;   // "Zapsat"
    QPushButton *suiButton2;   // "Zpět"
    QPushButton *suiButton6;   // "Smazat"
    QPushButton *suiButton9;   // "n": the online password
    QCheckBox *platiOd;        // "platí od" with its month
    QSpinBox *platiOdMesic;

    // "?" beside "Třída" (with the class) and beside "Skupina" (without it).
    void vyberCeny(bool sTridou);
    // Leaving "Třída", and "Zapsat": a class other than the one whose prices the card holds
    // takes its price row of the school year as the class pick does (an existing diner's
    // prices and month rates only when the clerk agrees); a class without a price row is
    // refused with the focus kept. False when refused.
    bool tridaExit();
    // The pupil number against the class the card holds now (on a class change and at
    // "Zapsat"): a number another diner of that class holds is refused with the focus on it.
    // An empty number or class passes. False when refused.
    bool cisloZakaVeTride();
    // The class and pupil number the card holds now.
    common::CisloZaka cisloZaka();
    // "?" beside "Č.žáka": the lowest free number of the class.
    void volneCisloZaka();
    // Leaving "Č.žáka": refuses a number that another diner of the class holds.
    void cisloZakaExit();
    // Leaving the bank code: four digits beside an account number; beside a payment-type
    // letter empty or four characters.
    void kodBankyExit();
    // Leaving the account: a payment-type letter or [prefix-]number in digits; a number that
    // fails the weighted check is kept only when the clerk says so.
    void ucetExit();
    // Leaving the chip: empty or 8 characters as the reader gives them.
    void kartaExit();
    // "Č": a chip from the reader.
    void ctiCip();
    // "X" and the clear button of tab k.
    void oznacZruseni(int k, bool zrusen);

    // "Zapsat": the diner's row, its month and pattern rows and the chip history in one
    // transaction, then the meal terminals and the online database; closes the card.
    void suiButton1Click();
    // "Smazat": after the question, the diner's rows of the school year.
    void suiButton6Click();
    // "n": the online password, set at once in the online database for an existing diner.
    void suiButton9Click();

    // The diner as "Zapsat" stored it; what the terminals and the online database get.
    struct Stravnik {
        int id = 0;
        QString jmeno, trida, skupina, karta, heslo;
    };
    // The old chip's record from the meal terminals into radekStareKarty (chip changed).
    void ctiZTerminalu(const Stravnik &zak);
    // The diner's chip to the meal terminals, with the old chip's cancellation line when
    // radekStareKarty holds its record.
    void zapisDoTerminalu(const Stravnik &zak);

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void done(int result) override;

private:
    void nactiMesice();
    void hlaska(const QString &text, QWidget *focus);
    QLineEdit *editPole(const QString &sloupec) const;
    bool radkyZKarty(common::RadkyStravnika &radky);
    // The group, chip, account and bank code as the terminals and the bank files take them;
    // the first fault gets its message and the focus.
    bool vstupyPlatne();
    QString cipZPole();
    Stravnik ulozStavajiciho(const common::RadkyStravnika &radky);
    Stravnik zalozNoveho(common::RadkyStravnika radky);
    Stravnik stravnikZ(db::Query &zak) const;
    // A save or delete that failed: its error, with the year's list to be read afresh.
    void selhalo(const std::exception &e);
    db::Query &seznamZaku();
    // Runs a script on the online ordering database; hesla are values no log may show.
    void spustOnline(const QStringList &radky, const QStringList &hesla);
    void zapisOnline(const Stravnik &zak, bool novy);
    // A field of the buffer's column sloupec, "suiDBEdit" + sloupec.
    QLineEdit *novePole(QWidget *parent, const QString &sloupec, common::FieldKind druh, int delka, int sirka = 0);
    // The groups of the card's top; each appends its Tab stops to poradi.
    QGroupBox *skupinaStravnik(QList<QWidget *> &poradi);
    QGroupBox *skupinaPlatba(QList<QWidget *> &poradi);
    QGroupBox *skupinaZalohy(QList<QWidget *> &poradi);
    QGroupBox *skupinaCeny(QList<QWidget *> &poradi);
    QWidget *vytvorZalozku(int k);
    QHBoxLayout *radaTlacitek();
    // The group, VAT rate, prices and every month rate of a class's price row c; its class
    // too when sTridou.
    void prevezmiCeny(db::Query &c, bool sTridou);

    common::ProgramContext &m_ctx;
    common::FieldBinder *m_binder;
    QLabel *m_cenaLabel[7];
    QLineEdit *m_cisloZaka;
    QLineEdit *m_kodBanky;
    QLineEdit *m_ucet;
    QLineEdit *m_karta;
    QLineEdit *m_trida;
    QString m_tridaCen;   // the class whose prices the card holds
    QPushButton *m_volneCislo;
    QPushButton *m_cist;
};
