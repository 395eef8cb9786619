#pragma once

// Booking the payments of a bank statement or a postal payment file: each payment's bill is
// found by its variable symbol in the month's archive (kb\KByymm.dbf of the bank files,
// slo\SLOyymm.dbf of the postal orders) and its amount written as paid into the diners'
// meal-kind-1 rows of jidlo. Window-free; the two import dialogs feed it.

#include "platform/base/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}
namespace dbf {
class TDsDbfTable;
}

namespace payments {

enum class DruhImportu { Banka, Slozenky };

// The twelve periods of a school year as yymm: September to December of the first calendar
// year, then January to August of the second ("1809" .. "1812", "1901" .. "1908").
QStringList schoolYearPeriods(int skolniRokOd, int skolniRokDo);

// The period (yymm) a bill's variable symbol names: nine digits, or ten with the leading "9"
// of a one-time advance. nullopt for any other text.
std::optional<QString> periodOfSymbol(const QString &symbol);

// A row of a month's archive as the imports read it.
struct ArchiveRow {
    QString vs;
    platform::Money kc;
    qint64 id = 0;
    qint64 obj3 = 0;        // bank rows: the diner's own id before the merge of one account
    QString jmeno;
    QString trida;
    int mesic = 0;
    QString rok;

    // The diner whose month the row bills.
    qint64 stravnik() const { return obj3 > 0 ? obj3 : id; }
};

// The month archives of one folder of the program folder ("kb" or "slo"), each read once.
class MonthArchives {
public:
    // The archives are prefix + yymm + ".dbf" in the folder, found whatever their letter case.
    MonthArchives(QString folder, QString prefix);

    // The archive's rows by variable symbol; nullptr when the period's archive does not exist.
    // Throws dbf::EDatabaseError when it cannot be read.
    const QHash<QString, QList<ArchiveRow>> *archive(const QString &period);

private:
    QString m_folder;
    QString m_prefix;
    QMap<QString, std::optional<QHash<QString, QList<ArchiveRow>>>> m_read;
};

// One payment as the matching needs it.
struct Payment {
    QString symbol;          // the bill's symbol; empty when the file holds none
    platform::Money kc;      // signed: a refund paid out is negative
    QDate datum;
    bool storno = false;     // a bank item reversing an earlier one: never booked
};

// What became of one payment: the status for the protocol and the bill's data.
struct PaymentResult {
    enum class Shoda {
        Zadna,      // no archive row of the symbol, or a reversal
        Rozdil,     // the symbol is in the archive but the amounts differ (signs included)
        Nalezena,   // the amount is the bill's; the diners' months were booked where possible
        Nejasna,    // the symbol was billed to several diners not of one account: nothing booked
    };
    Shoda shoda = Shoda::Zadna;
    // Empty: the status the file gave stays (a bank item whose one diner has no month row
    // keeps its constant symbol).
    QString stav;
    qint64 id = 0;
    QString jmeno;
    QString trida;
    int mesic = 0;
    QString rok;
    platform::Money castka;     // the archive row's amount
    platform::Money uhrazeno;   // the amount paid
    QDate datum;                // the payment's date
};

// Status texts of the payment protocol.
namespace stavPlatby {
inline const QString ok = QStringLiteral("ok");
inline const QString rozdil = QStringLiteral("rozdil Kc v souctu");
inline const QString nenasel = QStringLiteral("nenasel VS");
inline const QString storno = QStringLiteral("storno");
inline const QString bezMesice = QStringLiteral("nenasel mesic");
inline const QString castecne = QStringLiteral("ok castecne: ");
inline const QString viceStravniku = QStringLiteral("VS maji stravnici id ");   // + their ids
QString neniSoubor(DruhImportu druh);   // "neni soubor KB" / "neni soubor SLO"
}  // namespace stavPlatby

// Books the payments in order and gives one result per payment. A payment matches when its
// period is one of the school year's, the period's archive exists and the signed sum of the
// archive rows of its symbol equals the amount paid: then every row's diner (OBJ3, else ID)
// gets his row's amount and the payment's date in the meal-kind-1 row of that month and year.
// A month already paid keeps its payment. A symbol whose rows carry different IDs (not one
// merged account, but diners given one pupil number) books nothing: the result names them all.
// Everything is written in one transaction.
QList<PaymentResult> bookPayments(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo,
                                  DruhImportu druh, const QList<Payment> &payments, MonthArchives &archives);

// One payment of an import file: what is booked, and the fields its record of the payment
// protocol takes from the file (by name, values as the database would give them).
struct ImportRecord {
    Payment platba;
    QMap<QString, QString> pole;
};

struct GpcItem;
struct PostalItem;
// The records of a bank statement's items: the bill's symbol from the symbol column; items
// of an accounting code other than debit and credit are reversals.
QList<ImportRecord> bankRecords(const QList<GpcItem> &items);
QList<ImportRecord> postalRecords(const QList<PostalItem> &items);

// Books the records (bookPayments) and leaves the payment protocol in "DISKETA.DBF": the table
// bound to it is emptied first and gets one record per payment, in order.
QList<PaymentResult> importPayments(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo,
                                    DruhImportu druh, const QList<ImportRecord> &records, MonthArchives &archives,
                                    dbf::TDsDbfTable &disketa);

// The fields a result sets in its record of "DISKETA.DBF" (the payment protocol), by name,
// values as the database would give them ("12.50", "2019-03-05"). The bank import fills
// name, class and date of a match; the postal file brings its own.
QMap<QString, QString> protocolFields(DruhImportu druh, const PaymentResult &r);

}  // namespace payments
