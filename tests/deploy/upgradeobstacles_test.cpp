/*
 * Runs the school schema upgrade against obstacles a school's server can put in its way: a table
 * held by another session's open transaction, indexes, amount columns and rights laid out
 * otherwise than the program's own, and an administrator whose rights come through a role. Each
 * case builds its own TestDatabase, changes it as an administrator would, then runs
 * schoolschema::check, schoolschema::upgrade or the obedar-db command line and compares messages,
 * exit codes and what information_schema reports. Users and roles live on the server rather than
 * in a database, so scope guards drop them however a case ends.
 */
#include "app/tool/schoolschema.h"
#include "tests/support/qstring_print.h"
#include "tests/deploy/schooldb_fixture.h"

#include <QElapsedTimer>
#include <QUuid>
#include <unistd.h>

using namespace deploytest;
using testsupport::TestDatabase;

namespace {

// A school whose work table keeps its VAT bases to the heller, as older schools have it: the
// upgrade must alter `disketa`.
void starsiDisketa(TestDatabase &skola)
{
    // Two decimals on zakl9 is what check reports as "méně desetinných míst"; the row with 369.57
    // shows that widening keeps the amount, which then reads back as "369.5700".
    skola.run(QStringLiteral("ALTER TABLE disketa MODIFY zakl9 DECIMAL(10,2) NOT NULL DEFAULT 0;"
                             "INSERT INTO disketa (id, jidlo, zakl9) VALUES (1, 1, 369.57)"));
}

// Turns a thrown db::DbError into its message, so a finished upgrade reads as an empty string; any
// other exception type propagates to the test. cekani is the wait bound in seconds handed to the
// upgrade.
QString upgradeError(db::Connection &conn, int cekani = schoolschema::kWaitSeconds)
{
    try {
        // The returned count is dropped here; only whether the call threw matters to the callers.
        schoolschema::upgrade(conn, cekani);
    } catch (const db::DbError &e) {
        return e.message();
    }
    return QString();
}

// Another workstation's open transaction has read the work table: the upgrade waits a bounded
// time, says in Czech what to do, and goes through once that transaction ends.
TEST(UpravaPrekazkyTest, AnUpgradeAgainstAHeldTableStopsWithWhatToDoAndGoesThroughAfter)
{
    // Each test gets its own database, so cases cannot see each other's tables or locks.
    TestDatabase skola;
    starsiDisketa(skola);
    db::Connection jinaStanice(skola.settings());
    // A read inside an open transaction keeps MySQL's metadata lock on disketa until COMMIT, so
    // the upgrade's ALTER TABLE on that table has to wait.
    jinaStanice.exec(QStringLiteral("START TRANSACTION"));
    jinaStanice.selectTexts(QStringLiteral("select count(*) from disketa"));

    db::Connection conn(skola.settings());
    QElapsedTimer hodiny;
    hodiny.start();
    // A one-second bound makes the upgrade give up quickly; the 30-second limit below fails the
    // test if it waited out a longer server default instead.
    const QString chyba = upgradeError(conn, 1);
    EXPECT_LT(hodiny.elapsed(), 30000);
    EXPECT_TRUE(chyba.contains(QStringLiteral("s tabulkou disketa právě pracuje jiná stanice"))) << chyba.toStdString();
    EXPECT_TRUE(chyba.contains(QStringLiteral("Zavřete program na ostatních stanicích"))) << chyba.toStdString();
    EXPECT_TRUE(chyba.contains(QStringLiteral("Nic nebylo změněno"))) << chyba.toStdString();
    // The server's own "Lock wait timeout" text must not reach the clerk; only the Czech
    // instructions do.
    EXPECT_FALSE(chyba.contains(QStringLiteral("Lock wait"))) << chyba.toStdString();
    // The program's session goes on with the server's own wait.
    EXPECT_EQ(testsupport::firstValue(conn, QStringLiteral("select @@session.lock_wait_timeout")),
              testsupport::firstValue(conn, QStringLiteral("select @@global.lock_wait_timeout")));

    // The same from the command line, with its own bound.
    const Vysledek r = obedarDb({"upgrade", "--host", "127.0.0.1", "--port", QString::number(skola.settings().port), "--database",
                                 skola.name()},
                                {skola.settings().password});
    // Exit code 2 is what the command line gives for a held table, with the same Czech wording in
    // its output.
    EXPECT_EQ(r.kod, 2) << r.vystup.toStdString();
    EXPECT_TRUE(r.vystup.contains(QStringLiteral("právě pracuje jiná stanice"))) << r.vystup.toStdString();

    // Once the other transaction ends, the same connection upgrades without error, check finds
    // nothing, and the amount kept its value.
    jinaStanice.exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(upgradeError(conn, 1), QString());
    EXPECT_TRUE(schoolschema::check(conn).isEmpty());
    EXPECT_EQ(testsupport::firstValue(conn, QStringLiteral("select zakl9 from disketa")), "369.5700");
}

// What a school's server holds otherwise than ours: the upgrade goes through and a second run
// finds nothing left.
TEST(UpravaPrekazkyTest, IndexesAmountsAndRightsOfOtherKindsUpgrade)
{
    // One divergent layout per entry: co names it in the trace, zmena is SQL with %1 and %2 filled
    // in per database, hlaseni must appear in check's report before the upgrade, and kontrola is a
    // query whose single value must equal ocekavano after it.
    const struct Pripad {
        const char *co;
        const char *zmena;       // the school's layout, as its administrator (%1: the database, %2: its name's
                                 // first part)
        const char *hlaseni;     // what the check reports
        const char *kontrola;    // after the upgrade
        const char *ocekavano;
        bool jakoSpravce;        // the upgrade run by the school's own user, else by the user "%1_u" the change made
    } pripady[] = {
        {"our index name on other columns", "ALTER TABLE zaci DROP KEY zaci_trida, ADD KEY zaci_trida (trida)", "zaci(srok,trida)",
         "select group_concat(INDEX_NAME, ':', COLUMN_NAME order by INDEX_NAME, SEQ_IN_INDEX) from information_schema.STATISTICS"
         " where TABLE_SCHEMA=DATABASE() and TABLE_NAME='zaci' and INDEX_NAME like 'zaci\\_trida%'",
         "zaci_trida:trida,zaci_trida_2:srok,zaci_trida_2:trida", true},
        {"the online receive's index missing", "ALTER TABLE zmeny DROP KEY zmeny_ident",
         "chybí indexy zmeny(ident):\n   příjem změn z internetu poběží pomaleji",
         "select group_concat(COLUMN_NAME) from information_schema.STATISTICS where TABLE_SCHEMA=DATABASE()"
         " and TABLE_NAME='zmeny' and INDEX_NAME='zmeny_ident'",
         "ident", true},
        {"amount narrower in whole digits", "ALTER TABLE disketa MODIFY kc DECIMAL(6,2) NOT NULL DEFAULT 0;"
         "INSERT INTO disketa (id, kc) VALUES (1, 1234.50)",
         "v tabulce disketa mají částky kc méně míst před desetinnou čárkou:\n   větší částky se do nich nevejdou",
         "select concat(kc, ' ', NUMERIC_PRECISION) from disketa, information_schema.COLUMNS where TABLE_SCHEMA=DATABASE()"
         " and TABLE_NAME='disketa' and COLUMN_NAME='kc'",
         "1234.50 10", true},
        {"amount kept as DOUBLE", "ALTER TABLE jidlo MODIFY castka DOUBLE NOT NULL DEFAULT 0;"
         "INSERT INTO jidlo (id, srok, mesic, rok, jidlo, castka) VALUES (7, '20262027', 9, 2026, 1, 425.5)",
         "v tabulce jidlo jsou částky castka uloženy jako přibližná čísla",
         "select concat(castka, ' ', DATA_TYPE) from jidlo, information_schema.COLUMNS where TABLE_SCHEMA=DATABASE()"
         " and TABLE_NAME='jidlo' and COLUMN_NAME='castka'",
         "425.50 decimal", true},
        {"rights through a role", "CREATE ROLE %1_r; GRANT SELECT, INSERT, CREATE, ALTER, INDEX ON `%1`.* TO %1_r;"
         "CREATE USER %1_u@'127.0.0.1' IDENTIFIED BY 'pres-roli'; GRANT %1_r TO %1_u@'127.0.0.1';"
         "SET DEFAULT ROLE %1_r FOR %1_u@'127.0.0.1';"
         "ALTER TABLE disketa MODIFY zakl9 DECIMAL(10,2) NOT NULL DEFAULT 0",
         "méně desetinných míst", "select NUMERIC_SCALE from information_schema.COLUMNS where TABLE_SCHEMA=DATABASE()"
         " and TABLE_NAME='disketa' and COLUMN_NAME='zakl9'", "4", false},
        {"rights on a pattern of databases", "CREATE USER %1_u@'127.0.0.1' IDENTIFIED BY 'pres-roli';"
         "GRANT SELECT, INSERT, CREATE, ALTER, INDEX ON `%2\\_%`.* TO %1_u@'127.0.0.1';"
         "ALTER TABLE disketa MODIFY zakl9 DECIMAL(10,2) NOT NULL DEFAULT 0",
         "méně desetinných míst", "select NUMERIC_SCALE from information_schema.COLUMNS where TABLE_SCHEMA=DATABASE()"
         " and TABLE_NAME='disketa' and COLUMN_NAME='zakl9'", "4", false},
    };
    // Every case gets a fresh database, so the changes of one cannot leak into the next.
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.co);
        TestDatabase skola;
        // The user name the role and pattern cases create; the other cases never create it, and IF
        // EXISTS makes the cleanup harmless for them.
        const QString uzivatel = skola.name() + QStringLiteral("_u");
        // The guard also runs when an ASSERT or an exception ends the iteration early.
        const auto uklid = qScopeGuard([&] {
            skola.admin().exec(QStringLiteral("DROP USER IF EXISTS %1@'127.0.0.1'").arg(uzivatel));
            skola.admin().exec(QStringLiteral("DROP ROLE IF EXISTS %1_r").arg(skola.name()));
        });
        // The pattern: the databases that begin like this one, up to its last "_".
        skola.run(QString::fromUtf8(p.zmena)
                      .replace(QStringLiteral("%1"), skola.name())
                      .replace(QStringLiteral("%2"), skola.name().section(QLatin1Char('_'), 0, 0)));
        db::ConnectionSettings s = skola.settings();
        // Cases with jakoSpravce false connect as the limited user the change made, so the upgrade
        // has to succeed with rights that come only from a role or a database pattern.
        if (!p.jakoSpravce) {
            s.user = uzivatel;
            s.password = QStringLiteral("pres-roli");
        }
        db::Connection conn(s);
        // Before the upgrade the report must name the divergence; this proves check sees it.
        const QString zprava = schoolschema::report(schoolschema::check(conn));
        EXPECT_TRUE(zprava.contains(QString::fromUtf8(p.hlaseni))) << zprava.toStdString();
        EXPECT_EQ(upgradeError(conn), QString());
        EXPECT_TRUE(schoolschema::check(conn).isEmpty());
        // In the index case the school's zaci_trida on trida stays and the program's columns land
        // under zaci_trida_2, giving "zaci_trida:trida,zaci_trida_2:srok,zaci_trida_2:trida"; in
        // the DOUBLE case 425.5 comes back as "425.50 decimal".
        EXPECT_EQ(testsupport::firstValue(conn, QString::fromUtf8(p.kontrola)), QString::fromUtf8(p.ocekavano));
        // A second run must return 0, i.e. find nothing left to change.
        EXPECT_EQ(schoolschema::upgrade(conn), 0);
    }
}

// An administrator whose rights come through a role, on a pattern of databases, creates a school.
TEST(UpravaPrekazkyTest, AnAdministratorWithRightsThroughARoleCreatesASchool)
{
    db::Connection admin(testsupport::adminSettings());
    // k joins the process id with eight characters of a fresh UUID so parallel runs do not clash:
    // pid 4321 and a UUID starting 9f0c1e2a give k "4321_9f0c1e2a".
    const QString k = QStringLiteral("%1_%2").arg(::getpid()).arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // With that k the prefix is "zs4321_9f0c1e2a" and the school "zs4321_9f0c1e2a_louny", which
    // falls under the pattern granted to the role.
    const QString predpona = QStringLiteral("zs") + k, skola = predpona + QStringLiteral("_louny"), spravce = QStringLiteral("a") + k;
    const auto uklid = qScopeGuard([&] {
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(skola));
        // Besides the administrator, a user named like the school at any host is dropped.
        admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%', '%2'@'localhost'").arg(skola, spravce));
        admin.exec(QStringLiteral("DROP ROLE IF EXISTS r%1").arg(k));
    });
    admin.exec(QStringLiteral("CREATE ROLE r%1").arg(k));
    admin.exec(QStringLiteral("GRANT CREATE USER ON *.* TO r%1").arg(k));
    // ALL with GRANT OPTION only on databases matching the prefix, plus CREATE USER everywhere:
    // the administrator can make this school and its user but no other database.
    admin.exec(QStringLiteral("GRANT ALL ON `%1\\_%`.* TO r%2 WITH GRANT OPTION").arg(predpona, k));
    admin.exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY 'spravce-role'").arg(spravce));
    admin.exec(QStringLiteral("GRANT r%1 TO '%2'@'localhost'").arg(k, spravce));
    // Without a default role the administrator's session would start with none of the role's
    // rights.
    admin.exec(QStringLiteral("SET DEFAULT ROLE r%1 FOR '%2'@'localhost'").arg(k, spravce));

    // The answers feed the command's prompts in order: the administrator's password, then the
    // password for the school.
    const Vysledek r = obedarDb({"create", "--socket", testsupport::adminSettings().unixSocket, "--admin", spravce, "--school", skola},
                                {QStringLiteral("spravce-role"), QStringLiteral("Skola.heslo-42")});
    EXPECT_EQ(r.kod, 0) << r.vystup.toStdString();
    // Success is judged by the zaci table existing in the new school, looked up as the server's
    // administrator.
    EXPECT_EQ(testsupport::firstValue(admin, db::sql(admin, "select count(*) from information_schema.TABLES where TABLE_SCHEMA=? and"
                                                            " TABLE_NAME='zaci'", skola)),
              "1");
}

}  // namespace
