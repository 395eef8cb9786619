#include "app/tform1.h"
#include "app/wiring.h"
#include "app/tool/schoolschema.h"
#include "common/tridy.h"
#include "platform/widgets/dotaz.h"
#include "platform/db/script.h"
#include "tests/support/qstring_print.h"
#include "tests/deploy/schooldb_fixture.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <thread>
#include <QRegularExpression>

using namespace deploytest;
using testsupport::TestDatabase;

namespace {

// A school database as schools kept it before ours: meal months without `trida`, the VAT bases
// and taxes of the billing's work table to the heller, only the tables' keys as indexes.
QString starsiRozvrzeni()
{
    QStringList tabulky;
    for (QString t : db::splitScript(schoolschema::schoolScript(testsupport::schoolCharset()))) {
        t.replace(QStringLiteral("DECIMAL(12,4)"), QStringLiteral("DECIMAL(10,2)"));
        t.remove(QRegularExpression(QStringLiteral("\\n\\s*KEY [^\\n]*")));
        if (t.contains(QLatin1String("CREATE TABLE jidlo ")))
            t.remove(QRegularExpression(QStringLiteral("\\n\\s*trida VARCHAR\\(3\\)[^\\n]*")));
        t.replace(QRegularExpression(QStringLiteral(",(\\s*\\n\\))")), QStringLiteral("\\1"));
        tabulky << t;
    }
    return tabulky.join(QStringLiteral(";\n")) + QLatin1Char(';');
}

// The demo school twice: in our layout and, the same rows, in the older one, with two rows of an
// old billing run in its work table.
class StarsiSkolaTest : public ::testing::Test {
protected:
    StarsiSkolaTest()
    {
        nova.loadDemo();
        QStringList tabulky;
        for (const QStringList &r : nova.admin().selectTexts(db::sql(
                 nova.admin(), QStringLiteral("select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA=?"), nova.name())))
            tabulky << r.value(0);
        starsi.run(QStringLiteral("DROP TABLE ") + tabulky.join(QLatin1Char(',')));
        starsi.run(starsiRozvrzeni());
        for (const QString &t : tabulky) {
            const QString sloupce = sloupcyStarsi(t).join(QLatin1Char(','));
            starsi.run(QStringLiteral("INSERT INTO `%1`.%2 (%3) SELECT %3 FROM `%4`.%2").arg(starsi.name(), t, sloupce, nova.name()));
        }
        starsi.run(QStringLiteral("INSERT INTO disketa (id, jidlo, mesic, rok, jmeno, zakl9, dan9, kc) VALUES"
                                  " (1, 1, 9, 2026, 'Žluťoučký kůň', 369.57, 55.43, 425.00), (2, 1, 9, 2026, 'Ćwik', 0, 0, -12.50)"));
    }

    QStringList sloupcyStarsi(const QString &tabulka)
    {
        QStringList s;
        for (const QStringList &r : starsi.admin().selectTexts(db::sql(
                 starsi.admin(),
                 QStringLiteral("select COLUMN_NAME from information_schema.COLUMNS where TABLE_SCHEMA=? and TABLE_NAME=?"
                                " order by ORDINAL_POSITION"),
                 starsi.name(), tabulka)))
            s << r.value(0);
        return s;
    }

    // Every row of every table of the older layout, its columns as they were; amounts to four
    // decimals so that a wider column compares equal.
    QMap<QString, QList<QStringList>> obsah()
    {
        QMap<QString, QList<QStringList>> o;
        db::Connection &a = starsi.admin();
        const auto sloupce = a.selectTexts(db::sql(
            a, QStringLiteral("select TABLE_NAME, COLUMN_NAME, DATA_TYPE from information_schema.COLUMNS where TABLE_SCHEMA=?"),
            starsi.name()));
        QMap<QString, QStringList> vyber;
        for (const QStringList &c : sloupce) {
            if (!puvodniSloupce.isEmpty() && !puvodniSloupce.value(c[0]).contains(c[1]))
                continue;
            vyber[c[0]] << (c[2] == QLatin1String("decimal") ? QStringLiteral("CAST(%1 AS DECIMAL(30,4))").arg(c[1]) : c[1]);
        }
        for (auto it = vyber.cbegin(); it != vyber.cend(); ++it)
            o[it.key()] = a.selectTexts(QStringLiteral("select %1 from `%2`.%3 order by %1").arg(it.value().join(QLatin1Char(',')),
                                                                                               starsi.name(), it.key()));
        return o;
    }

    // The tables' definitions as the server gives them.
    QStringList rozvrzeni()
    {
        QStringList r;
        db::Connection &a = starsi.admin();
        for (const QStringList &t : a.selectTexts(db::sql(
                 a, QStringLiteral("select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA=? order by TABLE_NAME"),
                 starsi.name())))
            r << a.selectTexts(QStringLiteral("SHOW CREATE TABLE `%1`.%2").arg(starsi.name(), t[0])).value(0).value(1);
        return r;
    }

    // The program started as the clerk starts it; every box it showed was one odpovedi expects.
    static void spust(TForm1 &f, const platform::ScriptedAnswers &odpovedi)
    {
        app::wireMenu(f);
        f.FormShow();
        EXPECT_EQ(odpovedi.pending(), 0);
    }
    // Started with the upgrade declined: the box names what is missing and what it stops (chybi),
    // then which items stay off (vypnuto).
    static void spustBezUpravy(TForm1 &f, const QString &chybi, const QString &vypnuto)
    {
        platform::ScriptedAnswers odpovedi;
        odpovedi.expectContains(chybi, 2).expectContains(vypnuto);
        spust(f, odpovedi);
    }

    TestDatabase nova;
    TestDatabase starsi;
    QMap<QString, QStringList> puvodniSloupce;
};

TEST_F(StarsiSkolaTest, UpgradeKeepsEveryRowBillsAsAFreshDatabaseAndRunsOnce)
{
    db::Connection conn(starsi.settings());
    const QString zprava = schoolschema::report(schoolschema::check(conn));
    for (const char *ocekavano : {"v tabulce jidlo chybí sloupec trida", "zaci(srok,trida)", "disketa(id,jidlo)", "v tabulce disketa mají částky zakl0, zakl9, zakl19, dan9, dan19 méně desetinných míst"})
        EXPECT_TRUE(zprava.contains(QString::fromUtf8(ocekavano))) << ocekavano << "\n" << zprava.toStdString();

    for (const QString &t : {"zaci", "jidlo", "neprit", "karty", "zmeny", "dni", "ceny", "svatky", "banka", "disketa"})
        puvodniSloupce[t] = sloupcyStarsi(t);
    const auto pred = obsah();
    ASSERT_GT(pred.value("jidlo").size(), 100);

    // From the command line, as the program's user with the password of obedars.ini.
    const Vysledek r = obedarDb({"upgrade", "--host", "127.0.0.1", "--port", QString::number(starsi.settings().port), "--database",
                                 starsi.name()},
                                {starsi.settings().password});
    ASSERT_EQ(r.kod, 0) << r.vystup.toStdString();
    EXPECT_FALSE(r.vystup.contains(starsi.settings().password));
    EXPECT_EQ(obsah(), pred);
    EXPECT_TRUE(schoolschema::check(conn).isEmpty());

    // The bills and the VAT split of the demo months as on a database made in our layout.
    db::Connection cista(nova.settings());
    for (int mesic : {9, 10, 11, 12}) {
        for (int rezim : {6, int(billing::rvVykazDPH)}) {
            const auto ocekavane = vyuctuj(cista, rezim, mesic, 2026);
            EXPECT_FALSE(ocekavane.isEmpty());
            EXPECT_EQ(vyuctuj(conn, rezim, mesic, 2026), ocekavane) << "month " << mesic << " mode " << rezim;
        }
    }

    // A second upgrade finds nothing to do and changes nothing.
    const QStringList rozvrzeniPo = rozvrzeni();
    const auto obsahPo = obsah();
    EXPECT_EQ(schoolschema::upgrade(conn), 0);
    EXPECT_EQ(rozvrzeni(), rozvrzeniPo);
    EXPECT_EQ(obsah(), obsahPo);
    const Vysledek znovu = obedarDb({"upgrade", "--host", "127.0.0.1", "--port", QString::number(starsi.settings().port),
                                     "--database", starsi.name()},
                                    {starsi.settings().password});
    EXPECT_EQ(znovu.kod, 0) << znovu.vystup.toStdString();
    EXPECT_TRUE(znovu.vystup.contains(QStringLiteral("je aktuální"))) << znovu.vystup.toStdString();
}

TEST_F(StarsiSkolaTest, UpgradeWithoutRightsIsRefusedBeforeAnyChange)
{
    const QString uzivatel = starsi.name().left(20) + QStringLiteral("_r");
    db::Connection &a = starsi.admin();
    a.exec(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'jen-cist'").arg(uzivatel));
    a.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON `%1`.* TO '%2'@'127.0.0.1'").arg(starsi.name(), uzivatel));
    db::ConnectionSettings s = starsi.settings();
    s.user = uzivatel;
    s.password = QStringLiteral("jen-cist");
    db::Connection conn(s);
    const QStringList pred = rozvrzeni();
    try {
        schoolschema::upgrade(conn);
        ADD_FAILURE() << "upgrade without ALTER went through";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nemá na ní práva CREATE, ALTER, INDEX"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nic nebylo změněno")));
    }
    EXPECT_EQ(rozvrzeni(), pred);
    a.exec(QStringLiteral("DROP USER '%1'@'127.0.0.1'").arg(uzivatel));
}

// Two workstations that start the upgrade together: one brings the database up to date, the
// other is refused with a word about it or finds nothing left to do; none ends in a server error.
TEST_F(StarsiSkolaTest, TwoWorkstationsUpgradingAtOnce)
{
    // A third session reading the meal months holds the first change back until both have begun.
    db::Connection ctenar(starsi.settings());
    ctenar.exec(QStringLiteral("START TRANSACTION"));
    ctenar.selectTexts(QStringLiteral("select count(*) from jidlo"));
    const auto cekaNaTabulku = [&] {
        db::Connection &a = starsi.admin();
        return testsupport::firstValue(a, db::sql(a, QStringLiteral("select count(*) from information_schema.PROCESSLIST"
                                                                    " where DB=? and STATE like 'Waiting for table metadata lock%'"),
                                                  starsi.name()))
            .toInt();
    };
    struct Stanice {
        std::thread vlakno;
        std::atomic<bool> hotovo{false};
        QString chyba;
    } stanice[2];
    const auto spust = [&](Stanice &s) {
        s.vlakno = std::thread([&s, nastaveni = starsi.settings()] {
            try {
                db::Connection conn(nastaveni);
                schoolschema::upgrade(conn);
            } catch (const std::exception &e) {
                s.chyba = QString::fromUtf8(e.what());
            }
            s.hotovo = true;
        });
    };
    spust(stanice[0]);
    QDeadlineTimer limit(60000);
    while (cekaNaTabulku() < 1 && !limit.hasExpired())
        QThread::yieldCurrentThread();
    spust(stanice[1]);
    while (cekaNaTabulku() < 2 && !stanice[1].hotovo && !limit.hasExpired())
        QThread::yieldCurrentThread();
    ctenar.exec(QStringLiteral("COMMIT"));
    for (Stanice &s : stanice)
        s.vlakno.join();

    EXPECT_EQ(stanice[0].chyba, QString());
    EXPECT_TRUE(stanice[1].chyba.isEmpty() || stanice[1].chyba.contains(QStringLiteral("jiná stanice")))
        << stanice[1].chyba.toStdString();
    db::Connection conn(starsi.settings());
    EXPECT_TRUE(schoolschema::check(conn).isEmpty());
}

// At start the clerk is told what differs; without the upgrade the card items stay off, with it
// the database is brought up to date and everything works.
TEST_F(StarsiSkolaTest, StartOffersTheUpgrade)
{
    ProgramFolder slozka;
    slozka.skola(starsi.name(), starsi.settings().password);
    {
        TForm1 f;
        spustBezUpravy(f, QStringLiteral("v tabulce jidlo chybí sloupec trida:\n   nelze zakládat ani opravovat karty"),
                       QStringLiteral("nelze použít: Založení, Oprava."));
        EXPECT_TRUE(f.yearReady());
        EXPECT_FALSE(f.menuItem(QStringLiteral("Zaloen1"))->isEnabled());
        EXPECT_FALSE(f.menuItem(QStringLiteral("Oprava1"))->isEnabled());
        EXPECT_TRUE(f.menuItem(QStringLiteral("Vytovn1"))->isEnabled());
        EXPECT_TRUE(f.menuItem(QStringLiteral("Strvnka1"))->isEnabled());
    }
    {
        platform::ScriptedAnswers odpovedi;
        odpovedi.expectContains(QStringLiteral("Upravit ji teď?"), 1).expect(QStringLiteral("Databáze školy je upravena."));
        TForm1 f;
        spust(f, odpovedi);
        EXPECT_TRUE(f.menuItem(QStringLiteral("Zaloen1"))->isEnabled());
        db::Connection conn(starsi.settings());
        EXPECT_TRUE(schoolschema::check(conn).isEmpty());
    }
}

// A journal without the online change's ident or without the order its rows were written in:
// the receive would end in a database error, so "Internet" stays off until the upgrade.
TEST_F(StarsiSkolaTest, AJournalWithoutTheChangesIdentKeepsTheOnlineExchangeOff)
{
    const struct {
        const char *sloupec;
        const char *zpet;   // puts it back for the next case
    } pripady[] = {{"ident", "ALTER TABLE zmeny ADD COLUMN ident INT NULL AFTER zapis"}, {"poradi", ""}};
    for (const auto &[sloupec, zpet] : pripady) {
        SCOPED_TRACE(sloupec);
        starsi.run(QStringLiteral("ALTER TABLE zmeny DROP COLUMN %1").arg(QLatin1String(sloupec)));
        ProgramFolder slozka;
        slozka.skola(starsi.name(), starsi.settings().password);
        TForm1 f;
        spustBezUpravy(f,
                       QStringLiteral("v tabulce zmeny chybí sloupec %1:\n   nelze přijímat změny z internetu")
                           .arg(QLatin1String(sloupec)),
                       QStringLiteral("nelze použít: Založení, Oprava, Internet."));
        EXPECT_FALSE(f.menuItem(QStringLiteral("Internet1"))->isEnabled());
        EXPECT_TRUE(f.menuItem(QStringLiteral("Vytovn1"))->isEnabled());
        if (*zpet)
            starsi.run(QString::fromLatin1(zpet));
    }
}

}  // namespace

// A column or table of an older database laid out otherwise than ours: the upgrade goes through,
// keeps the row as it was and leaves nothing for a second run.
TEST(StarsiSloupecTest, UpgradeKeepsTheRowWhateverTheOlderColumnHolds)
{
    struct Pripad {
        const char *co;
        const char *zmena;    // makes the older layout
        const char *radek;    // a row in it
        const char *hodnota;  // what the row holds before and after
        const char *ocekavano;
    };
    const Pripad pripady[] = {
        {"amount with more whole digits", "ALTER TABLE disketa MODIFY zakl9 DECIMAL(14,2) NOT NULL DEFAULT 0",
         "INSERT INTO disketa (id, zakl9) VALUES (1, 123456789.12)", "select CAST(zakl9 AS DECIMAL(30,6)) from disketa",
         "123456789.120000"},
        {"amount with more decimals", "ALTER TABLE disketa MODIFY dan9 DECIMAL(10,6) NOT NULL DEFAULT 0",
         "INSERT INTO disketa (id, dan9) VALUES (1, 1.234567)", "select CAST(dan9 AS DECIMAL(30,6)) from disketa", "1.234567"},
        {"amount that may be empty", "ALTER TABLE disketa MODIFY zakl19 DECIMAL(10,2) NULL",
         "INSERT INTO disketa (id, zakl19) VALUES (1, NULL), (2, 5.5)",
         "select group_concat(ifnull(CAST(zakl19 AS DECIMAL(30,4)), 'NULL') order by id) from disketa", "NULL,5.5000"},
        {"work table without its row key", "ALTER TABLE disketa DROP COLUMN ids", "INSERT INTO disketa (id) VALUES (1), (2)",
         "select group_concat(id order by id) from disketa", "1,2"},
        {"journal without the order its rows were written in", "ALTER TABLE zmeny DROP COLUMN poradi",
         "INSERT INTO zmeny (id, odkud) VALUES (5, 't'), (3, 'x'), (4, 'i')",
         // read in the order stored: numbered by the upgrade, the rows keep it
         "select group_concat(concat(id, odkud)) from zmeny", "5t,3x,4i"},
        {"table without transactions", "ALTER TABLE jidlo ENGINE=MyISAM",
         "INSERT INTO jidlo (id, srok, mesic, rok, jidlo, castka) VALUES (7, '20262027', 9, 2026, 1, 425.5)",
         "select concat(id, ' ', castka, ' ', (select ENGINE from information_schema.TABLES where TABLE_SCHEMA=DATABASE()"
         " and TABLE_NAME='jidlo')) from jidlo",
         "7 425.50 "},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.co);
        TestDatabase skola;
        skola.run(QString::fromUtf8(p.zmena));
        skola.run(QString::fromUtf8(p.radek));
        db::Connection conn(skola.settings());
        const QString pred = testsupport::firstValue(conn, QString::fromUtf8(p.hodnota));
        EXPECT_TRUE(pred.startsWith(QString::fromUtf8(p.ocekavano))) << pred.toStdString();
        EXPECT_FALSE(schoolschema::check(conn).isEmpty());
        const auto uprav = [&conn] {
            try {
                return schoolschema::upgrade(conn);
            } catch (const db::DbError &e) {
                ADD_FAILURE() << e.message().toStdString();
                return -1;
            }
        };
        EXPECT_GT(uprav(), 0);
        EXPECT_TRUE(schoolschema::check(conn).isEmpty());
        const QString po = testsupport::firstValue(conn, QString::fromUtf8(p.hodnota));
        EXPECT_TRUE(po.startsWith(QString::fromUtf8(p.ocekavano))) << po.toStdString();
        EXPECT_EQ(uprav(), 0);
    }
}

// A key cannot be added over rows that repeat it: the upgrade stops there, keeps every row and
// says what must be done before it can go on.
TEST(StarsiSloupecTest, RowsRepeatingAMissingKeyStopTheUpgradeWithWhatToDo)
{
    TestDatabase skola;
    skola.run(QStringLiteral("ALTER TABLE svatky DROP PRIMARY KEY;"
                             "INSERT INTO svatky (srok, mesic, den) VALUES ('20262027', 12, 24), ('20262027', 12, 24), ('20262027', 1, 1)"));
    db::Connection conn(skola.settings());
    try {
        schoolschema::upgrade(conn);
        ADD_FAILURE() << "a key over repeated rows went through";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("tabulka svatky nemá klíč"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("řádky se stejným klíčem"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("Zadejte jinou hodnotu"))) << e.message().toStdString();
    }
    EXPECT_EQ(testsupport::firstValue(conn, QStringLiteral("select count(*) from svatky")), "3");
}

// A school whose text sorts the Czech way (another collation than the character set's default):
// the table the upgrade adds compares with the others, and the billing runs on it.
TEST(StarsiSloupecTest, AnAddedTableComparesWithTheSchoolsCollation)
{
    TestDatabase skola;
    skola.loadDemo();
    const QString sada = testsupport::schoolCharset();
    const QString razeni = sada + (sada == QLatin1String("utf8mb4") ? QStringLiteral("_czech_ci") : QStringLiteral("_czech_cs"));
    skola.run(QStringLiteral("DROP TABLE disketa"));
    for (const QStringList &t : skola.admin().selectTexts(db::sql(
             skola.admin(), QStringLiteral("select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA=?"), skola.name())))
        skola.run(QStringLiteral("ALTER TABLE %1 CONVERT TO CHARACTER SET %2 COLLATE %3").arg(t[0], sada, razeni));
    db::Connection conn(skola.settings());
    try {
        EXPECT_GT(schoolschema::upgrade(conn), 0);
        EXPECT_FALSE(vyuctuj(conn, 6, 9, 2026).isEmpty());
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
}
