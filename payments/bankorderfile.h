#pragma once

// Bank order files in the ABO layout and the rules that prepare their rows: the merge of one
// account's rows, the batches and the checks. Window-free; the bank-file dialog feeds them.

#include "platform/base/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace payments {

// A bank row of disketa as the bank-file dialog keeps it.
struct BankRow {
    QString kodBanky;
    QString ucet;
    QString specSymb;
    qint64 id = 0;       // after the merge: the id of the account run's first row
    QString vs;          // after the merge: the vs of the account run's first row
    QString jmeno;
    QString trida;
    int mesic = 0;
    int rok = 0;
    platform::Money kc;  // negative: a refund
    int obj1 = 0;        // batch number from 1; 0 for rows of amount 0
    qint64 obj3 = 0;     // the row's own diner id
};

// The school's collection account as banka.sloz_ucet holds it: number "/" four-digit bank code.
struct SchoolAccount {
    QString cislo;
    QString kodBanky;

    // nullopt unless the text has that form.
    static std::optional<SchoolAccount> parse(const QString &slozUcet);
};

// obj3 := id on every row that has none yet (a row merged at an earlier show keeps its own
// diner's id); with sumDleUctu, consecutive rows of one account (bank code, account and
// specific symbol) take the vs and id of the run's first row.
void slucPodleUctu(QList<BankRow> &rows, bool sumDleUctu);

// Numbers the rows of amount other than 0 into batches of at most maxRadku rows (obj1, from
// 1) and gives the number of batches, 1 also without rows. With keepRuns an account's run
// stays in one batch: a new batch starts before a run that no longer fits, and a run longer
// than a batch has one of its own. Rows of amount 0 get 0. maxRadku must be at least 1.
int cislujDavky(QList<BankRow> &rows, int maxRadku, bool keepRuns);

// "Špatný účet u " + class + "#" + name + ": " + what is wrong, one line for each diner with a
// row of amount other than 0 whose account is no [prefix-]number in digits, whose bank code
// is not four digits or which lacks a variable symbol; empty when every row will do.
QString spatnyUcet(const QList<BankRow> &rows);

// One payment of a bank order file.
struct BankItem {
    QString ucet;
    QString kodBanky;
    QString vs;
    qint64 id = 0;       // written as the specific symbol
    platform::Money kc;
};

// One file of a batch: where it is saved first, its name in the target folder, its lines and
// the sum that the batch message reports for it.
struct BankFile {
    QString workName;
    QString name;
    QStringList lines;
    platform::Money sum;
};

// The ABO files of a month's bank rows, written on one day.
class BankOrderFile {
public:
    static constexpr int kItemsPerGroup = 25;
    static inline const QString kSplitBank = QStringLiteral("2010");   // refunds in a file of their own

    BankOrderFile(QString nazev, SchoolAccount ucet, int denPlatby, QDate dnes);

    // Batch n is dated today + n - 1; it is due on this month's settlement day (the month's
    // last day when it has fewer days) + n - 1.
    QDate fileDate(int n) const;
    QDate dueDate(int n) const;

    // The files of batch n from its items in the order written; items of amount 0 go nowhere.
    QList<BankFile> batch(int n, const QList<BankItem> &items) const;

    QString fileHeader(int n) const;

private:
    QStringList part(int n, bool refunds, const QList<BankItem> &items, platform::Money &sum) const;

    QString m_nazev;
    SchoolAccount m_ucet;
    int m_denPlatby;
    QDate m_dnes;
};

// An amount in hellers as the ABO lines carry it: no sign, no padding.
QString haleru(platform::Money m);

// "1 234,50 Kč": an amount in the Czech currency format.
QString castkaKc(platform::Money m);

}  // namespace payments
