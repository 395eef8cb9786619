#pragma once

// The savings-bank direct-debit file: a text file of tagged lines ("UZ:", "NP:", then "BZ:",
// "TE:" and "VK:" per order, "KZ:" last) at fixed widths. Window-free; the savings-bank file
// dialog feeds it.

#include "platform/base/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace payments {

// One order: a diner's bill after the dialog regrouped disketa (one row per diner and bill).
struct SavingsOrder {
    QString ucet;        // the diner's account: exactly 10 digits
    QString specSymb;    // empty: the id stands in
    qint64 id = 0;
    QString vs;
    QString trida;
    QString jmeno;
    platform::Money kc;  // negative: a refund
};

// The orders of each type and their sums (absolute amounts).
struct SavingsTotals {
    int inkasa = 0;              // type "32": kc >= 0
    platform::Money inkasaKc;
    int vratky = 0;              // type "11": kc < 0
    platform::Money vratkyKc;
};

class SavingsDebitFile {
public:
    static inline const QString kInkaso = QStringLiteral("32");
    static inline const QString kVratka = QStringLiteral("11");
    static constexpr int kDelkaUctu = 10;

    // ucetSkoly as banka.ucet holds it (dashes allowed); denPlatby 1..31 (see chybaSkoly).
    SavingsDebitFile(QString nazevSkoly, const QString &ucetSkoly, int denPlatby, int cisloSouboru, QString org,
                     QDate dnes);

    // What is wrong with the school record for a file, in Czech; empty when it will do: the
    // collection account is [prefix-]number in digits, the settlement day 1..31.
    static QString chybaSkoly(const QString &ucetSkoly, int denPlatby);

    // The collection account without its dashes.
    const QString &ucet() const { return m_ucet; }
    // "12345678.90a" for the account 1234567890: of its last 10 characters the first 8, ".",
    // the last 2 and "a". Only for an account chybaSkoly accepts.
    QString fileName() const;

    // A diner's account the order line can carry: exactly 10 digits (no prefix, no dash).
    static bool dobryUcet(const QString &ucet);
    // "Špatný účet u " + class + "#" + name for the first order whose account is not a
    // dobryUcet; empty when all are.
    static QString spatnyUcet(const QList<SavingsOrder> &orders);
    static SavingsTotals totals(const QList<SavingsOrder> &orders);

    // The file's lines (each ends with CR LF when written). Every account must be a dobryUcet.
    QStringList lines(const QList<SavingsOrder> &orders) const;

    // Digits zero-padded on the left to width; of a longer text its last width characters.
    static QString naSirku(const QString &digits, int width);
    static QString naSirku(qint64 number, int width) { return naSirku(QString::number(number), width); }

private:
    QString m_nazev;
    QString m_ucet;
    int m_denPlatby;
    int m_cislo;
    QString m_org;
    QDate m_dnes;
};

}  // namespace payments
