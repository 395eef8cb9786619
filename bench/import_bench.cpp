// Bank statement import benchmark: a statement of N items paying N diners' March bills, against
// a March archive of N rows and a school year of N diners with three meal kinds and twelve
// months, in a fresh database on the test server (run with the environment that
// `scripts/db env` prints). Times reading the statement, booking it and writing the protocol
// (the fastest of three runs, as the server is shared) and checks what was written.
//   import_bench [ITEMS...]      default: 3000
#include "billing/disketadbf.h"
#include "dbf/create.h"
#include "dbf/dataset.h"
#include "payments/bankexport.h"
#include "payments/paymentfiles.h"
#include "payments/paymentimport.h"
#include "platform/db/connection.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/base/money.h"
#include "platform/base/paths.h"
#include "tests/support/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

using platform::Money;

namespace {

const QString kSrok = QStringLiteral("20252026");

// The March bill of diner id: its symbol (class code 105, pupil number by id) and amount.
QString symbol(int id)
{
    // Gives the nine-character symbol "2603" followed by the id padded to five digits. For
    // example, id 42 gives "260300042".
    return QStringLiteral("2603%1").arg(id, 5, 10, QLatin1Char('0'));
}
Money bill(int id)
{
    // Amounts repeat every 50 ids: id 1 gives Money(30137) and id 50 gives Money(30000).
    return Money(30000 + 137 * (id % 50));
}

// Each diner gets 36 jidlo rows, one for each of the 12 months and 3 kinds. September to December
// fall in 2025 and the rest in 2026, and only the kind-1 March row carries the bill.
void naplnSkolu(db::Connection &conn, int stravniku)
{
    QStringList rows;
    for (int id = 1; id <= stravniku; ++id) {
        for (int mesic = 1; mesic <= 12; ++mesic) {
            for (int druh = 1; druh <= 3; ++druh)
                rows << db::sql(conn, QStringLiteral("(?,?,?,?,?,?)"), id, kSrok, mesic, mesic >= 9 ? 2025 : 2026, druh,
                                druh == 1 && mesic == 3 ? bill(id) : Money());
        }
        // Rows go to the server in batches of at least 3000. At 36 rows per diner, the first
        // insert happens after diner 84 with 3024 rows, and a shorter final batch follows the last
        // diner.
        if (rows.size() >= 3000 || id == stravniku) {
            conn.exec(QStringLiteral("insert into jidlo (id, srok, mesic, rok, jidlo, castka) values ") + rows.join(u','));
            rows.clear();
        }
    }
}

void archiv(const QString &path, int stravniku)
{
    // Creates the March archive in the layout billing gives for disketa, then adds one row per
    // diner holding the same symbol and amount as the statement item.
    if (dbf::DbfCreateTable(path.toLocal8Bit().toStdString(), billing::disketaDbfFields()) != dbf::Result::Ok)
        throw std::runtime_error("archive not created");
    payments::ArchiveTable a(path, true);
    for (int id = 1; id <= stravniku; ++id)
        billing::appendDisketaRow(a.table, {"VS", "KC", "ID", "OBJ3", "JMENO", "TRIDA", "MESIC", "ROK"},
                                  {symbol(id), bill(id).toSql(), QString::number(id), QString::number(id),
                                   QStringLiteral("Strávník %1").arg(id), QStringLiteral("5A"), QStringLiteral("3"),
                                   QStringLiteral("2026")});
}

QStringList vypis(int stravniku)
{
    // The header line is padded to 128 characters.
    QStringList lines = {QStringLiteral("0740000192000145399").leftJustified(128)};
    // Each item is built from fixed-width pieces. The id is zero-padded to 16 digits (id 7 gives
    // "0000000000000007"), the amount in hellers to 12 digits, and a leading "0" makes the symbol
    // ten characters.
    for (int id = 1; id <= stravniku; ++id)
        lines << QStringLiteral("075") + QStringLiteral("0000192000145399") + QString::number(id).rightJustified(16, u'0') +
                     QString(13, u'0') + QString::number(bill(id).hellers()).rightJustified(12, u'0') + QStringLiteral("2") +
                     (QStringLiteral("0") + symbol(id)) + QStringLiteral("0001000558") + QString(10, u'0') +
                     QStringLiteral("140326") + QString(20, u' ') + QStringLiteral("00203140326");
    return lines;
}

QString hodnota(db::Connection &conn, const QString &sql)
{
    // QList::value gives an empty default for a missing row or column, so an empty result comes
    // back as an empty string rather than failing.
    return conn.selectTexts(sql).value(0).value(0);
}

int beh(int stravniku)
{
    testsupport::TestDatabase skola;
    db::Connection conn(skola.settings());
    QTemporaryDir program;
    // Points the program directory at a temporary folder. The kb subfolder and the archive
    // KB2603.dbf are created there, which is where the MonthArchives built with "kb" look.
    platform::setProgramDir(program.path());
    QDir(program.path()).mkdir(QStringLiteral("kb"));
    naplnSkolu(conn, stravniku);
    archiv(program.filePath(QStringLiteral("kb/KB2603.dbf")), stravniku);
    const QStringList lines = vypis(stravniku);
    // The sum of all bills that the paid amounts are compared with after each attempt.
    Money ocekavano;
    for (int id = 1; id <= stravniku; ++id)
        ocekavano += bill(id);

    dbf::TDsDatabase folder("DsDatabase1");
    platform::useProgramFolders(folder);
    folder.SetDatabaseName(program.path().toLocal8Bit().toStdString() + "/");
    dbf::TDsDbfTable disketa("Dbf1");
    billing::bindDisketaDbf(disketa, folder);

    double nejlepsi = 1e12;
    for (int pokus = 0; pokus < 3; ++pokus) {
        // Clears every payment before each attempt so that all three attempts book the same
        // statement from the same state.
        conn.exec(QStringLiteral("update jidlo set uhrazeno=0, dat_uhrady=null"));
        const auto start = std::chrono::steady_clock::now();
        payments::MonthArchives archives(QStringLiteral("kb"), QStringLiteral("kb"));
        // Reading the statement lines, turning them into bank records and booking them all fall
        // inside the timing. So does building the archives object.
        const QList<payments::PaymentResult> results =
            payments::importPayments(conn, kSrok, 2025, 2026, payments::DruhImportu::Banka,
                                     payments::bankRecords(payments::BankStatementFile::read(lines)), archives, disketa);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        nejlepsi = std::min(nejlepsi, ms);
        const auto ok = std::count_if(results.begin(), results.end(),
                                      [](const payments::PaymentResult &r) { return r.stav == payments::stavPlatby::ok; });
        const QString zapsano = hodnota(conn, QStringLiteral("select sum(uhrazeno) from jidlo where dat_uhrady='2026-03-14'"));
        // The check runs after every attempt. Each attempt must book every item as ok, pay the
        // whole expected sum on that date, and leave stravniku protocol records.
        if (ok != stravniku || zapsano != ocekavano.toSql() || disketa.RecordCount() != stravniku) {
            std::fprintf(stderr, "items=%d: %lld ok, paid %s, expected %s, protocol %lld records\n", stravniku,
                         static_cast<long long>(ok), qPrintable(zapsano), qPrintable(ocekavano.toSql()),
                         static_cast<long long>(disketa.RecordCount()));
            return 1;
        }
    }
    // Closes the protocol table and clears the program directory before the temporary folder is
    // deleted at the end of the scope.
    disketa.Close();
    platform::setProgramDir(QString());
    std::printf("import items=%d archive=%d ms=%.0f\n", stravniku, stravniku, nejlepsi);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {3000};
    int rc = 0;
    // OR-ing the results makes any failing size fail the program, while every size still runs.
    for (int n : sizes)
        rc |= beh(n);
    return rc;
}
