// Upload to the online ordering database: a school of 1000 diners with two meal kinds in a
// fresh database, uploaded through the exchange window's "odeslání" as the clerk starts it,
// with the rows bound as arrays (MariaDB) and as text (a MySQL site), side by side.
// Run with the environment that `scripts/db env` prints. The last lines are
//   upload way=arrays|text diners=1000 kinds=2 ms=<wall time> statements=<count>
#include "common/context.h"
#include "exchange/tfinternet.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Every check in main scales with these values; with 1000 diners and 2 kinds, objed must hold
// 28000 rows and prehled 56000.
constexpr int kDiners = 1000;
constexpr int kKinds = 2;

// Reads the first column of the first row; each caller passes a select count(*), which gives
// exactly one row.
qint64 count(db::Connection &conn, const QString &sql)
{
    db::Query q(conn);
    q.setSql(sql);
    q.open();
    return q.field(0).asInteger();
}

// The school year 2026-2027 on Wednesday 10.3.2027: bills of September to February, some
// cancellations, a holiday in the coming days.
void buildSchool(testsupport::TestDatabase &school)
{
    // Yields jidlo1='1',…,jidlo31='1'. This becomes the SET list of the third UPDATE, which marks
    // every day as ordered in February and March for each diner whose id is not a multiple of 3.
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << QStringLiteral("jidlo%1='1'").arg(d);
    // zaci gets ids 1 to kDiners from a recursive counter. jidlo gets one row per diner, month
    // 1–12 and kind 1–kKinds: 24000 rows, with months 9–12 dated 2026 and the others 2027.
    // September to February carry amounts, and kind 1 is paid 510.00 on the 20th of its month.
    // These six paid months per diner are the kDiners*6 uhrady rows checked later.
    school.run(QStringLiteral(
                   "INSERT INTO dni (srok, pocetjidel, vikend) VALUES ('20262027', %1, 0);"
                   "INSERT INTO svatky (srok, mesic, den) VALUES ('20262027', 3, 12), ('20262027', 2, 20);"
                   "INSERT INTO banka (nazev, ico) VALUES ('ZŠ', '70985103');"
                   "INSERT INTO zaci (id, srok, jmeno, trida, skupina)"
                   " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
                   " SELECT i, '20262027', CONCAT('Strávník ', i), '5A', '2' FROM n;"
                   "INSERT INTO jidlo (id, srok, mesic, rok, jidlo, sazba)"
                   " WITH RECURSIVE m(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM m WHERE k < 12),"
                   " j(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM j WHERE k < %1)"
                   " SELECT z.id, z.srok, m.k, IF(m.k >= 9, 2026, 2027), j.k, 30.00 FROM zaci z, m, j;"
                   "UPDATE jidlo SET castka=IF(jidlo=1, 420.00, 90.00), uhrazeno=IF(jidlo=1, 510.00, 0),"
                   " dat_uhrady=IF(jidlo=1, MAKEDATE(rok, 20) + INTERVAL mesic - 1 MONTH, NULL)"
                   " WHERE mesic >= 9 OR mesic <= 2;"
                   "UPDATE jidlo SET %3 WHERE mesic IN (2, 3) AND id % 3 <> 0;"
                   "UPDATE jidlo SET den9='X', den11='X', den16='S', den17='S' WHERE mesic IN (2, 3) AND id % 5 = 0;")
                   .arg(kKinds)
                   .arg(kDiners)
                   .arg(days.join(QLatin1Char(','))));
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Any std::exception thrown during setup or upload ends the run with its message and exit code
    // 1.
    try {
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        // With the current directory and OBEDAR_C_ROOT in the temporary folder, files the program
        // writes stay there.
        QDir::setCurrent(dir.path());
        qputenv("OBEDAR_C_ROOT", dir.filePath(QStringLiteral("c")).toUtf8());
        // The clock stays at 10.3.2027 14:00 for the whole run, the date the school data is built
        // around.
        platform::FakeTime time(QDateTime(QDate(2027, 3, 10), QTime(14, 0)));

        QElapsedTimer setup;
        setup.start();
        // The online database needs a skola row with the same ICO that buildSchool writes into
        // banka and ctx.ico carries.
        testsupport::TestDatabase school;
        testsupport::TestDatabase online(testsupport::TestDatabase::Online, QStringLiteral("QXTvolbaka"));
        online.run(QStringLiteral("INSERT INTO skola (ICO) VALUES ('70985103');"));
        buildSchool(school);
        db::Connection conn(school.settings());
        db::Connection onlineConn(online.settings());
        std::printf("school diners=%d kinds=%d rows=%lld ms=%lld\n", kDiners, kKinds,
                    count(conn, QStringLiteral("select count(*) from jidlo")), setup.elapsed());

        common::ProgramContext ctx;
        ctx.skolniRokOd = 2026;
        ctx.skolniRokDo = 2027;
        ctx.srok = QStringLiteral("20262027");
        ctx.pocetjidel = kKinds;
        ctx.ico = QStringLiteral("70985103");
        ctx.ZConnection1 = &conn;
        ctx.ZConnectionO = &onlineConn;

        // Each way twice: into an empty online database, then replacing the school's rows.
        QStringList lines;
        // Arrays come first, then text. The online tables are emptied before each way, so run 1
        // uploads into an empty database and run 2 replaces those rows. Only run 1's time goes
        // into the summary line.
        for (const bool arrays : {true, false}) {
            const char *way = arrays ? "arrays" : "text";
            onlineConn.setBoundArrays(arrays);
            online.run(QStringLiteral("DELETE FROM objed; DELETE FROM prehled; DELETE FROM uhrady;"));
            qint64 ms = 0, firstMs = 0;
            int statements = 0;
            for (int run = 1; run <= 2; ++run) {
                // Any message other than the expected success text, whose count is kDiners, ends
                // the process at once with exit code 1.
                platform::ScriptedAnswers answers([](const QString &m) {
                    std::fprintf(stderr, "unexpected: %s\n", m.toUtf8().constData());
                    std::exit(1);
                });
                answers.expect(QStringLiteral("Přenos (odeslání) bez chyby. Odesláno %1").arg(kDiners));
                TFinternet form(ctx);
                QElapsedTimer t;
                // Runs once the window is shown modally; only the click on "odeslání" is timed,
                // not opening the window.
                platform::ModalDriver driver([&](QDialog &) {
                    t.start();
                    platform::clickButton(form, QStringLiteral("odeslání"));
                    ms = t.elapsed();
                });
                platform::showModal(form);
                // After the loop, this holds run 2's count, and both printed lines report it.
                statements = form.ZSQLProcessor1().statementCount();
                // A nonzero pending() means the success message never appeared. The expected
                // counts per diner are 14 objed rows and 28 prehled rows per kind, and 6 uhrady
                // rows all of 510.00.
                if (answers.pending() != 0
                    || count(onlineConn, QStringLiteral("select count(*) from objed")) != kDiners * kKinds * 14
                    || count(onlineConn, QStringLiteral("select count(*) from prehled")) != kDiners * kKinds * 28
                    || count(onlineConn, QStringLiteral("select count(*) from uhrady")) != kDiners * 6
                    || count(onlineConn, QStringLiteral("select count(*) from uhrady where CASTKA=510.00")) != kDiners * 6) {
                    std::fprintf(stderr, "wrong upload (%s)\n", way);
                    return 1;
                }
                if (run == 1)
                    firstMs = ms;
            }
            std::printf("upload-again way=%s diners=%d kinds=%d ms=%lld statements=%d\n", way, kDiners, kKinds, ms, statements);
            lines << QStringLiteral("upload way=%1 diners=%2 kinds=%3 ms=%4 statements=%5")
                         .arg(QLatin1String(way))
                         .arg(kDiners)
                         .arg(kKinds)
                         .arg(firstMs)
                         .arg(statements);
        }
        // The old directory is restored before the summary lines are printed.
        QDir::setCurrent(old);
        for (const QString &line : lines)
            std::printf("%s\n", line.toUtf8().constData());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
