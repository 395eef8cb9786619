/*
 * Books the payments of a bank or postal file against the month archives and the jidlo table, and
 * writes the payment protocol. importPayments turns the records into Payment values and calls
 * bookPayments. That opens one transaction and builds a Booking, which loads and locks the school
 * year's kind-1 month rows. For each payment, MonthArchives gives its period's archive and
 * Booking::match decides what is booked and writes it. The results come back in payment order, so
 * importPayments pairs each with its record by index and merges protocolFields over the file's own
 * fields.
 */
#include "payments/paymentimport.h"

#include "billing/disketadbf.h"
#include "billing/pravidla.h"
#include "payments/bankexport.h"
#include "payments/paymentfiles.h"
#include "platform/base/cp1250.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/base/paths.h"

#include <QFileInfo>

namespace payments {

namespace {

// A diner's meal-kind-1 row of a month as the booking sees it.
struct MonthRow {
    // What the month already holds as paid; zero means unpaid, the only case book writes.
    platform::Money uhrazeno;
    QDate datUhrady;
};

// Key of m_months for one diner, month and year, e.g. id 42, month 3, year 2019 give "42/3/2019";
// the constructor and book must build it from equal values to meet.
QString monthKey(qint64 id, int mesic, int rok)
{
    return QStringLiteral("%1/%2/%3").arg(id).arg(mesic).arg(rok);
}

QString dbfText(dbf::TDsField &field)
{
    return platform::dbfFieldText(field).trimmed();
}

// An amount that does not parse reads as zero instead of failing the archive.
platform::Money dbfMoney(dbf::TDsField &field)
{
    return platform::Money::parse(dbfText(field)).value_or(platform::Money());
}

// The text a month already paid leaves in the protocol. The postal import names an equal
// earlier payment as such.
QString alreadyPaid(DruhImportu druh, const MonthRow &row, platform::Money amount)
{
    // Only an equal postal payment gets "jiz UHRAZENO" with the full date; anything else shows the
    // earlier date as dd.MM.yy, " uhr. " and the earlier amount's text.
    if (druh == DruhImportu::Slozenky && row.uhrazeno == amount)
        return QStringLiteral("jiz UHRAZENO ") + row.datUhrady.toString(QStringLiteral("dd.MM.yyyy"));
    return row.datUhrady.toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(" uhr. ") + row.uhrazeno.toText();
}

// The booking of one import in one transaction: the kind-1 meal months of the school year,
// locked until the commit so that no other workstation books them meanwhile.
class Booking {
public:
    // The for update select must run inside the open transaction so the rows of every kind-1 month
    // of srok stay locked until the commit; the map is filled once and book works on it instead of
    // querying per payment.
    Booking(db::Connection &conn, const QString &srok, DruhImportu druh) : m_conn(conn), m_srok(srok), m_druh(druh)
    {
        for (const QStringList &r : conn.selectTexts(db::sql(
                 conn, QStringLiteral("select id, mesic, rok, uhrazeno, dat_uhrady from jidlo where srok=? and jidlo=1 for update"),
                 srok))) {
            // A paid amount that does not parse counts as zero, i.e. unpaid; the date column is
            // read as yyyy-MM-dd.
            m_months.insert(monthKey(r.value(0).toLongLong(), r.value(1).toInt(), r.value(2).toInt()),
                            {platform::Money::parse(r.value(3)).value_or(platform::Money()),
                             QDate::fromString(r.value(4), QStringLiteral("yyyy-MM-dd"))});
        }
    }

    // Payment p against the bill rows of its symbol in the month's archive.
    void match(const Payment &p, const QList<ArchiveRow> &rows, PaymentResult &r)
    {
        // Signed sum of all rows of the symbol, e.g. rows 300.00 and -50.00 give 250.00; the
        // payment must equal it exactly.
        platform::Money sum;
        for (const ArchiveRow &a : rows)
            sum += a.kc;
        // Name, class, month and year come from the first row and stay in the result even when
        // nothing is booked, for the protocol.
        if (!rows.isEmpty()) {
            const ArchiveRow &first = rows.first();
            r.jmeno = first.jmeno;
            r.trida = first.trida;
            r.mesic = first.mesic;
            r.rok = first.rok;
        }
        // Distinct archive IDs in row order, with the first name of each; rows sharing one ID (one
        // merged account with several OBJ3 diners) count once.
        QList<qint64> ids;
        QStringList names;
        for (const ArchiveRow &a : rows) {
            if (!ids.contains(a.id)) {
                ids << a.id;
                names << a.jmeno;
            }
        }
        // Checked before the amount, so such a symbol is never booked even when the sum matches.
        if (ids.size() > 1) {
            // One symbol billed to diners of different accounts (a pupil number given twice in
            // a class): whose payment it is only the clerk can tell.
            r.shoda = PaymentResult::Shoda::Nejasna;
            r.jmeno = names.join(QStringLiteral(" / "));
            QStringList cisla;
            for (qint64 id : ids)
                cisla << QString::number(id);
            r.stav = stavPlatby::viceStravniku + cisla.join(QStringLiteral(", "));
        } else if (p.kc != sum) {
            // Without rows the sum is zero, so any nonzero payment lands here as Zadna; with rows
            // the amounts differ, Rozdil.
            r.shoda = rows.isEmpty() ? PaymentResult::Shoda::Zadna : PaymentResult::Shoda::Rozdil;
            r.stav = stavPlatby::rozdil;
        } else if (rows.isEmpty()) {
            r.stav = stavPlatby::nenasel;
        } else {
            book(p, rows, r);
        }
    }

private:
    // A payment equal to its bill: each diner of the symbol gets his own bill paid.
    void book(const Payment &p, const QList<ArchiveRow> &rows, PaymentResult &r)
    {
        r.shoda = PaymentResult::Shoda::Nalezena;
        r.id = rows.first().id;
        // castka is the first row's amount only while uhrazeno is the whole payment; they differ
        // when the symbol has several rows.
        r.castka = rows.first().kc;
        r.uhrazeno = p.kc;
        int written = 0;
        std::optional<QString> other;
        for (const ArchiveRow &a : rows) {
            const int rok = a.rok.toInt();
            // Looked up by stravnik(), so a merged account's row books the diner in OBJ3, not the
            // account's ID.
            auto month = m_months.find(monthKey(a.stravnik(), a.mesic, rok));
            QString text;
            if (month == m_months.end()) {
                // A bank payment of a single row whose month is missing gets an empty text, which
                // leaves the file's constant symbol in SLOVY; every other missing month reports
                // bezMesice.
                text = m_druh == DruhImportu::Banka && rows.size() == 1 ? QString() : stavPlatby::bezMesice;
            } else if (!month->uhrazeno.isZero()) {
                text = alreadyPaid(m_druh, *month, a.kc);
            } else {
                // Writes the row's own amount with the payment's date; the map is updated too, so
                // a later payment of the same month in this import finds it paid.
                m_conn.exec(QStringLiteral("update jidlo set uhrazeno=?, dat_uhrady=? where srok=? and id=? and mesic=?"
                                           " and rok=? and jidlo=1"),
                            a.kc, p.datum, m_srok, a.stravnik(), a.mesic, rok);
                *month = {a.kc, p.datum};
                ++written;
                continue;
            }
            // Only the first unwritten row's text is kept, e.g. rows written, already paid,
            // without a month give "ok castecne: " plus the already-paid text.
            if (!other)
                other = text;
        }
        // A set but empty text still counts, so a lone missing bank month leaves stav empty rather
        // than "ok".
        if (!other)
            r.stav = stavPlatby::ok;
        else if (written == 0)
            r.stav = *other;
        else
            r.stav = stavPlatby::castecne + *other;
    }

    db::Connection &m_conn;
    QString m_srok;
    DruhImportu m_druh;
    QHash<QString, MonthRow> m_months;
};

// The records of a file's items, record making each one.
template <typename Item>
QList<ImportRecord> recordsOf(const QList<Item> &items, ImportRecord (*record)(const Item &))
{
    QList<ImportRecord> records;
    records.reserve(items.size());
    for (const Item &i : items)
        records << record(i);
    return records;
}

ImportRecord bankRecord(const GpcItem &i)
{
    ImportRecord r;
    // Items of an accounting code other than "1" or "2" become reversals; the symbol is empty when
    // the VS column fits neither symbol form.
    r.platba = {BankStatementFile::billSymbol(i.vs), i.kc, i.datum,
                i.typPlatby != BankStatementFile::kDebit && i.typPlatby != BankStatementFile::kCredit};
    // SLOVY carries the constant symbol; protocolFields replaces it with the status unless that is
    // empty.
    r.pole = {{QStringLiteral("UCET"), i.ucet},     {QStringLiteral("KOD_BANKY"), i.kodBanky},
              {QStringLiteral("VS"), i.vs},         {QStringLiteral("TYPPLATBY"), i.typPlatby},
              {QStringLiteral("SLOVY"), i.ks},      {QStringLiteral("SPEC_SYMB"), i.specSymb},
              {QStringLiteral("KC"), i.kc.toSql()}, {QStringLiteral("DNI"), i.dni}};
    return r;
}

ImportRecord postalRecord(const PostalItem &i)
{
    ImportRecord r;
    r.platba = {i.vs, i.kc, i.datum, false};
    // DAT_UHRADY comes from the file here, which is why protocolFields adds it for bank imports
    // only.
    r.pole = {{QStringLiteral("DAT_UHRADY"), i.datum.toString(QStringLiteral("yyyy-MM-dd"))},
              {QStringLiteral("KC"), i.kc.toSql()},
              {QStringLiteral("VS"), i.vs},
              {QStringLiteral("SPEC_SYMB"), i.specSymb},
              {QStringLiteral("JMENO"), i.jmeno},
              {QStringLiteral("ULICE"), i.ulice}};
    return r;
}

}  // namespace

QStringList schoolYearPeriods(int skolniRokOd, int skolniRokDo)
{
    QStringList periods;
    for (int mesic : {9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8}) {
        const int rok = mesic >= 9 ? skolniRokOd : skolniRokDo;
        // Two digits each, zero padded, e.g. year 2005 and month 3 give "0503".
        periods << QStringLiteral("%1%2").arg(rok % 100, 2, 10, QLatin1Char('0')).arg(mesic, 2, 10, QLatin1Char('0'));
    }
    return periods;
}

std::optional<QString> periodOfSymbol(const QString &symbol)
{
    const std::optional<billing::VariabilniSymbol> vs = billing::VariabilniSymbol::rozloz(symbol);
    if (!vs)
        return std::nullopt;
    // Same yymm shape as schoolYearPeriods, so bookPayments can find the period in that list.
    return QStringLiteral("%1%2").arg(vs->rok, 2, 10, QLatin1Char('0')).arg(vs->mesic, 2, 10, QLatin1Char('0'));
}

MonthArchives::MonthArchives(QString folder, QString prefix) : m_folder(std::move(folder)), m_prefix(std::move(prefix)) {}

const QHash<QString, QList<ArchiveRow>> *MonthArchives::archive(const QString &period)
{
    // Found and missing archives are both remembered, so each period's file is looked for once.
    auto it = m_read.find(period);
    if (it == m_read.end()) {
        std::optional<QHash<QString, QList<ArchiveRow>>> rows;
        const QString path = platform::WinPath(m_folder + u'\\' + m_prefix + period + QStringLiteral(".dbf"),
                                               platform::programDir());
        if (QFileInfo(path).isFile()) {
            rows.emplace();
            ArchiveTable a(path, false);
            dbf::TDsDbfTable &t = a.table;
            dbf::TDsField &vs = t.FieldByName("VS");
            dbf::TDsField &kc = t.FieldByName("KC");
            dbf::TDsField &id = t.FieldByName("ID");
            // OBJ3 may be absent; its rows then read 0 and stravnik() falls back to ID.
            dbf::TDsField *obj3 = t.FindField("OBJ3");
            dbf::TDsField &jmeno = t.FieldByName("JMENO");
            dbf::TDsField &trida = t.FieldByName("TRIDA");
            dbf::TDsField &mesic = t.FieldByName("MESIC");
            dbf::TDsField &rok = t.FieldByName("ROK");
            // Rows are grouped under their trimmed VS in table order, the order book writes them
            // in.
            for (t.First(); !t.Eof(); t.Next()) {
                ArchiveRow r;
                r.vs = dbfText(vs);
                r.kc = dbfMoney(kc);
                r.id = id.AsInteger();
                r.obj3 = obj3 ? obj3->AsInteger() : 0;
                r.jmeno = dbfText(jmeno);
                r.trida = dbfText(trida);
                r.mesic = mesic.AsInteger();
                r.rok = dbfText(rok);
                (*rows)[r.vs].append(r);
            }
        }
        it = m_read.insert(period, rows);
    }
    // Points into the cache; the rows are not copied per call.
    return it->has_value() ? &**it : nullptr;
}

QString stavPlatby::neniSoubor(DruhImportu druh)
{
    return druh == DruhImportu::Banka ? QStringLiteral("neni soubor KB") : QStringLiteral("neni soubor SLO");
}

QList<PaymentResult> bookPayments(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo,
                                  DruhImportu druh, const QList<Payment> &payments, MonthArchives &archives)
{
    const QStringList periods = schoolYearPeriods(skolniRokOd, skolniRokDo);
    // Opened before Booking so its locking select runs inside this transaction.
    db::Transaction t(conn);
    Booking booking(conn, srok, druh);
    QList<PaymentResult> results;
    results.reserve(payments.size());
    for (const Payment &p : payments) {
        PaymentResult r;
        r.datum = p.datum;
        const std::optional<QString> period = periodOfSymbol(p.symbol);
        // A symbol without a period of this school year never opens an archive and reports as
        // having no file.
        const QHash<QString, QList<ArchiveRow>> *archive =
            period && periods.contains(*period) ? archives.archive(*period) : nullptr;
        // A reversal is reported and never matched, even when its archive exists.
        if (p.storno)
            r.stav = stavPlatby::storno;
        else if (!archive)
            r.stav = stavPlatby::neniSoubor(druh);
        else
            booking.match(p, archive->value(p.symbol), r);
        results << r;
    }
    // Committed only after every payment; an exception from an archive or an update leaves the
    // bookings uncommitted.
    t.commit();
    return results;
}

QMap<QString, QString> protocolFields(DruhImportu druh, const PaymentResult &r)
{
    QMap<QString, QString> f;
    if (!r.stav.isEmpty())
        f.insert(QStringLiteral("SLOVY"), r.stav);
    // No match: only the status; the rest of the record stays as the file gave it.
    if (r.shoda == PaymentResult::Shoda::Zadna)
        return f;
    // A postal difference keeps the payer's name from the file; every other case takes the
    // archive's name and class.
    if (druh == DruhImportu::Banka || r.shoda != PaymentResult::Shoda::Rozdil) {
        f.insert(QStringLiteral("JMENO"), r.jmeno);
        f.insert(QStringLiteral("TRIDA"), r.trida);
    }
    f.insert(QStringLiteral("MESIC"), QString::number(r.mesic));
    f.insert(QStringLiteral("ROK"), r.rok);
    if (r.shoda == PaymentResult::Shoda::Nalezena) {
        f.insert(QStringLiteral("ID"), QString::number(r.id));
        f.insert(QStringLiteral("CASTKA"), r.castka.toSql());
        f.insert(QStringLiteral("UHRAZENO"), r.uhrazeno.toSql());
        if (druh == DruhImportu::Banka)
            f.insert(QStringLiteral("DAT_UHRADY"), r.datum.toString(QStringLiteral("yyyy-MM-dd")));
    }
    return f;
}

QList<ImportRecord> bankRecords(const QList<GpcItem> &items) { return recordsOf(items, bankRecord); }

QList<ImportRecord> postalRecords(const QList<PostalItem> &items) { return recordsOf(items, postalRecord); }

QList<PaymentResult> importPayments(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo,
                                    DruhImportu druh, const QList<ImportRecord> &records, MonthArchives &archives,
                                    dbf::TDsDbfTable &disketa)
{
    // A work file held elsewhere stops it before anything is booked.
    billing::emptyDisketaDbf(disketa);
    QList<Payment> payments;
    payments.reserve(records.size());
    for (const ImportRecord &r : records)
        payments << r.platba;
    const QList<PaymentResult> results = bookPayments(conn, srok, skolniRokOd, skolniRokDo, druh, payments, archives);
    // results[i] belongs to records[i] because bookPayments gives one result per payment in order.
    for (qsizetype i = 0; i < records.size(); ++i) {
        QMap<QString, QString> pole = records[i].pole;
        // Inserting a map replaces the values of keys in both, so the result's fields win over the
        // file's.
        pole.insert(protocolFields(druh, results[i]));
        // keys() and values() come in the same key order, so names and values stay paired.
        billing::appendDisketaRow(disketa, pole.keys(), pole.values());
    }
    return results;
}

}  // namespace payments
