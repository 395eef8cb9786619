/*
 * Drives the obedar-db create command against a live server and checks what it leaves there. The
 * fixture gives each run its own database and user names and drops them all in its destructor. The
 * first test follows a created school through a card and a December billing run, touching only the
 * program's settings. The others expect each refused command to exit with code 2 and leave the
 * server as it was. The password list handed to obedarDb goes in this order: administrator,
 * school, online.
 */
#include "app/tform1.h"
#include "app/wiring.h"
#include "app/tool/schoolschema.h"
#include "common/tridy.h"
#include "common/dbgrid.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/deploy/schooldb_fixture.h"

#include <QAction>
#include <QPushButton>
#include <QUuid>
#include <unistd.h>

using namespace deploytest;

namespace {

const QString kHesloSkoly = QStringLiteral("Skola.heslo-42");
const QString kHesloOnline = QStringLiteral("Online.heslo-17");

// Names of this test's databases and users, dropped afterwards whatever the test left.
class NovaSkolaTest : public ::testing::Test {
protected:
    // Names are the process id plus the first 8 characters of a fresh UUID, so parallel or
    // repeated runs do not collide. For example, pid 4321 gives a school database named like
    // s4321_ followed by 8 characters. The s, o, u and a prefixes keep the four names apart.
    NovaSkolaTest() : admin(testsupport::adminSettings())
    {
        const QString k = QStringLiteral("%1_%2").arg(::getpid()).arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        skola = QStringLiteral("s") + k;
        online = QStringLiteral("o") + k;
        onlineUzivatel = QStringLiteral("u") + k;
        spravce = QStringLiteral("a") + k;
    }
    // Uses IF EXISTS and covers both the '%' and 'localhost' hosts, so cleanup also works after a
    // refusal created nothing. The school's user carries the same name as its database, as
    // jako(skola, skola, ...) relies on.
    ~NovaSkolaTest() override
    {
        for (const QString &d : {skola, online})
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(d));
        for (const QString &u : {skola, onlineUzivatel, spravce})
            admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%', '%1'@'localhost'").arg(u));
    }

    // Points the tool at the administrator's Unix socket rather than a TCP port.
    QStringList server() const { return {QStringLiteral("--socket"), testsupport::adminSettings().unixSocket}; }
    bool databaze(const QString &name)
    {
        // Binds the name as a parameter and returns true when information_schema lists the schema.
        return !admin.selectTexts(db::sql(admin, QStringLiteral("select 1 from information_schema.SCHEMATA where SCHEMA_NAME=?"), name))
                    .isEmpty();
    }
    bool uzivatel(const QString &name)
    {
        // Matches the user name on any host.
        return !admin.selectTexts(db::sql(admin, QStringLiteral("select 1 from mysql.user where User=?"), name)).isEmpty();
    }
    db::ConnectionSettings jako(const QString &database, const QString &user, const QString &password) const
    {
        db::ConnectionSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = testsupport::adminSettings().port;
        s.database = database;
        s.user = user;
        s.password = password;
        return s;
    }

    db::Connection admin;
    QString skola, online, onlineUzivatel, spravce;
};

TEST_F(NovaSkolaTest, CreatedSchoolTakesACardAndABillingRunWithOnlyTheSettingsChanged)
{
    // An empty administrator password comes first; the school and online passwords follow, in that
    // order.
    const Vysledek r = obedarDb(QStringList{"create"} + server()
                                    + QStringList{"--school", skola, "--online", online, "--online-user", onlineUzivatel},
                                {QString(), kHesloSkoly, kHesloOnline});
    ASSERT_EQ(r.kod, 0) << r.vystup.toStdString();
    EXPECT_FALSE(r.vystup.contains(kHesloSkoly)) << r.vystup.toStdString();
    EXPECT_FALSE(r.vystup.contains(kHesloOnline)) << r.vystup.toStdString();
    // The output must name the school database as the database= setting.
    EXPECT_TRUE(r.vystup.contains(QStringLiteral("database=") + skola)) << r.vystup.toStdString();

    // Each user reaches its own database only; the school's is up to date.
    db::Connection skolni(jako(skola, skola, kHesloSkoly));
    EXPECT_TRUE(schoolschema::check(skolni).isEmpty());
    db::Connection onlineSpojeni(jako(online, onlineUzivatel, kHesloOnline));
    // The online user can read its own empty objed table. Reading the school's zaci table must
    // throw, which proves access is confined to the user's own database.
    EXPECT_EQ(onlineSpojeni.selectTexts(QStringLiteral("select count(*) from objed")).value(0).value(0), "0");
    EXPECT_THROW(onlineSpojeni.selectTexts(QStringLiteral("select count(*) from `%1`.zaci").arg(skola)), db::DbError);

    // What the school adds before the first day: the year's calendar and a class.
    skolni.exec(QStringLiteral("INSERT INTO dni (srok, pocetjidel, m12) VALUES ('20262027', 1, 15)"
                               " ON DUPLICATE KEY UPDATE pocetjidel=1, m12=15"));
    skolni.exec(QStringLiteral("INSERT INTO ceny (srok, trida, sazba, skupina, vars, dph) VALUES ('20262027', '1A', 30.00, '1', '101', 15)"));

    // Only the program folder's settings are pointed at the new school before the main window
    // opens.
    ProgramFolder slozka;
    slozka.skola(skola, kHesloSkoly);
    testsupport::HlavniOkno okno;
    TForm1 &f = okno.f;
    ASSERT_TRUE(f.yearReady());

    EXPECT_EQ(zalozEvu(f), QStringList({"Karta strávníka", "Seznam tříd"}));
    // Founding the diner writes one jidlo row for each of the 12 months.
    EXPECT_EQ(testsupport::firstValue(skolni, "select count(*) from jidlo where id=1 and srok='20262027'"), "12");

    // December billed: 15 serving days at 30.00, nothing cancelled.
    const QList<QStringList> radky = vyuctuj(f.ZConnection1, 6, 12, 2026);
    ASSERT_EQ(radky.size(), 1);
    EXPECT_EQ(radky[0].value(0), "1");
    EXPECT_EQ(radky[0].value(11), "450.00");
    EXPECT_EQ(testsupport::firstValue(skolni, "select castka from jidlo where id=1 and mesic=12"), "450.00");
}

// Bad input is refused with a message that says why, and the server keeps what it had.
TEST_F(NovaSkolaTest, RefusalsChangeNothing)
{
    admin.exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY 'bez-prav'").arg(spravce));
    const struct {
        const char *pripad;
        QStringList argumenty;
        QString hesloSpravce;
        const char *zprava;
        const char *predem;   // a database there before the command
    } pripady[] = {
        {"server unreachable", {"--socket", "/nonexistent/mysqld.sock", "--school", skola}, {}, "nelze zastihnout", nullptr},
        {"school database exists", server() + QStringList{"--school", skola}, {}, "už existuje", "school"},
        {"online database exists", server() + QStringList{"--school", skola, "--online", online, "--online-user", onlineUzivatel},
         {}, "už existuje", "online"},
        {"administrator without rights", server() + QStringList{"--admin", spravce, "--school", skola}, "bez-prav",
         "nemá na serveru práva", nullptr},
        {"unknown character set", server() + QStringList{"--school", skola, "--charset", "koi8r"}, {}, "není podporována", nullptr},
        {"bad name", server() + QStringList{"--school", "skola;drop"}, {}, "smí mít", nullptr},
    };
    for (const auto &c : pripady) {
        // Maps "school" to the school name and "online" to the online name; a null entry means no
        // database is made beforehand.
        const QString predem = c.predem == nullptr ? QString() : QString::fromLatin1(c.predem) == "school" ? skola : online;
        if (!predem.isEmpty())
            admin.exec(QStringLiteral("CREATE DATABASE `%1`").arg(predem));
        const Vysledek r = obedarDb(QStringList{"create"} + c.argumenty, {c.hesloSpravce, kHesloSkoly, kHesloOnline});
        EXPECT_EQ(r.kod, 2) << c.pripad;
        EXPECT_TRUE(r.vystup.contains(QString::fromUtf8(c.zprava))) << c.pripad << ": " << r.vystup.toStdString();
        EXPECT_TRUE(r.vystup.contains(QStringLiteral("Nic nebylo změněno"))) << c.pripad;
        EXPECT_FALSE(r.vystup.contains(kHesloSkoly)) << c.pripad;
        // Only the database made beforehand may exist after the refusal.
        EXPECT_EQ(databaze(skola), predem == skola) << c.pripad;
        EXPECT_EQ(databaze(online), predem == online) << c.pripad;
        if (!predem.isEmpty()) {
            // The pre-existing database must still have no tables, so the refused command wrote
            // nothing into it. It is then dropped so the next case starts clean.
            EXPECT_EQ(testsupport::firstValue(admin, db::sql(admin, "select count(*) from information_schema.TABLES where TABLE_SCHEMA=?", predem)),
                      "0")
                << c.pripad;
            admin.exec(QStringLiteral("DROP DATABASE `%1`").arg(predem));
        }
        // A refusal must never leave a school user or an online user behind.
        EXPECT_FALSE(uzivatel(skola)) << c.pripad;
        EXPECT_FALSE(uzivatel(onlineUzivatel)) << c.pripad;
    }
}

// An administrator who may create databases and users and grant, but not drop: a failing later
// step could not be undone, so the command is refused before it changes anything.
TEST_F(NovaSkolaTest, AnAdministratorWhoCouldNotUndoIsRefusedFirst)
{
    admin.exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY 'bez-drop'").arg(spravce));
    // The administrator gets CREATE, CREATE USER and GRANT OPTION but no DROP, so every step could
    // run but none could be undone.
    admin.exec(QStringLiteral("GRANT CREATE, CREATE USER ON *.* TO '%1'@'localhost' WITH GRANT OPTION").arg(spravce));
    const Vysledek r = obedarDb(QStringList{"create"} + server() + QStringList{"--admin", spravce, "--school", skola},
                                {QStringLiteral("bez-drop"), kHesloSkoly});
    EXPECT_EQ(r.kod, 2) << r.vystup.toStdString();
    EXPECT_TRUE(r.vystup.contains(QStringLiteral("Nic nebylo změněno"))) << r.vystup.toStdString();
    EXPECT_FALSE(databaze(skola)) << r.vystup.toStdString();
    EXPECT_FALSE(uzivatel(skola));
}

}  // namespace
