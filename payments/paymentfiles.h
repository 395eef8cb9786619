#pragma once

// The two payment files the imports read, apart from any window: the bank statement in the
// Czech banks' GPC layout and the post's payment file. Columns are counted from 1 as in the
// layouts; dates and amounts are read by fixed rules, never by the machine's locale.

#include "platform/base/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace payments {

// A line of a payment file that cannot be read; nothing of the file may be booked. what() is
// a Czech message (UTF-8) naming the line.
class PaymentFileError : public std::runtime_error {
public:
    PaymentFileError(int line, const QString &message);
    int line() const { return m_line; }
    QString message() const { return m_message; }

private:
    int m_line;
    QString m_message;
};

// One item line ("075") of a bank statement.
struct GpcItem {
    int line = 0;            // line number in the file, from 1
    QString ownAccount;      // 4-19: the statement's own account, as written
    QString ucet;            // 20-35: the counter-account
    platform::Money kc;      // 49-60 in hellers; negative for the accounting code "1"
    QString typPlatby;       // 61: the accounting code
    QString vs;              // 62-71: the variable symbol column
    QString kodBanky;        // 74-77: the counter-account's bank code
    QString ks;              // 78-81: the constant symbol
    QString specSymb;        // 82-91
    QString dni;             // 123-128: the date as DDMMYY
    QDate datum;             // that date (20yy)
};

class BankStatementFile {
public:
    // Accounting codes: "1" a debit (money out, a refund), "2" a credit (a payment); the other
    // codes reverse an earlier item.
    static inline const QString kDebit = QStringLiteral("1");
    static inline const QString kCredit = QStringLiteral("2");

    // The item lines of the file's lines; other lines (the "074" header among them) are
    // skipped. Throws PaymentFileError for an amount that is not a whole number of hellers
    // up to 2 147 483 647 or a date that is not a valid DDMMYY.
    static QList<GpcItem> read(const QStringList &lines);

    // The bill's symbol in the variable symbol column: the nine digits after one leading
    // character (the bank's zero, or a blank), or all ten digits of a one-time-advance symbol
    // ("9" first). Empty for anything else.
    static QString billSymbol(const QString &vsColumn);

    // Whether the statement's own account (16 digits, plain or in the banks' internal digit
    // order) is the school's account "prefix-number/code" of banka.sloz_ucet.
    static bool isSchoolAccount(const QString &ownAccount, const QString &slozUcet);
};

// One payment line ("2" first) of a postal payment file.
struct PostalItem {
    int line = 0;
    QDate datum;             // 8-17: dd.mm.yyyy
    platform::Money kc;      // 23-33: "." as the decimal point
    QString vs;              // 38-47, without blanks around it
    QString specSymb;        // 48-57 as read
    QString jmeno;           // 58-92: the payer
    QString ulice;           // 93-127
};

class PostalPaymentFile {
public:
    // Throws PaymentFileError for a date or an amount that cannot be read, or an amount
    // beyond 99 999 999.99 either way.
    static QList<PostalItem> read(const QStringList &lines);

    // The file name mask of the school's postal file number (banka.soubor_sloze): the number
    // followed by ".*"; nullopt unless the number is letters and digits only.
    static std::optional<QString> mask(const QString &souborSloze);
};

}  // namespace payments
