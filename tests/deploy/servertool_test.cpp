#include "app/tform1.h"
#include "app/tool/schoolschema.h"
#include "platform/widgets/dotaz.h"
#include "tests/support/qstring_print.h"
#include "tests/deploy/schooldb_fixture.h"

#include <QUuid>
#include <unistd.h>

using namespace deploytest;
using testsupport::firstValue;

namespace {

const QString kHesloSkoly = QStringLiteral("Skola.heslo-42");

// An administrator of the test server made for one test, with the school it may create.
class SpravceTest : public ::testing::Test {
protected:
    SpravceTest() : admin(testsupport::adminSettings())
    {
        const QString k = QStringLiteral("%1_%2").arg(::getpid()).arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        skola = QStringLiteral("s") + k;
        spravce = QStringLiteral("a") + k;
    }
    ~SpravceTest() override
    {
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(skola));
        admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%', '%2'@'localhost'").arg(skola, spravce));
    }
    // The administrator with the password as a client in that character set made it.
    void zalozSpravce(const QString &heslo, const char *sada)
    {
        admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(spravce));
        const QString hash = firstValue(admin, db::sql(admin, QStringLiteral("select password(convert(? using %1))").arg(QLatin1String(sada)), heslo));
        admin.exec(db::sql(admin, QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY PASSWORD ?").arg(spravce), hash));
        admin.exec(QStringLiteral("GRANT ALL ON *.* TO '%1'@'localhost' WITH GRANT OPTION").arg(spravce));
    }
    bool databaze()
    {
        return firstValue(admin, db::sql(admin, "select count(*) from information_schema.SCHEMATA where SCHEMA_NAME=?", skola)) == "1";
    }
    Vysledek zaloz(const QString &hesloSpravce, const QString &hesloSkoly)
    {
        return obedarDb({"create", "--socket", testsupport::adminSettings().unixSocket, "--admin", spravce, "--school", skola},
                        {hesloSpravce, hesloSkoly});
    }

    db::Connection admin;
    QString skola, spravce;
};

// An administrator's password with Czech letters, made by the server's client in UTF-8 or by
// an older one in Windows-1250, lets obedar-db in; a wrong one is refused naming the server.
// Over the socket the port printed is the one the server listens on.
TEST_F(SpravceTest, AdministratorsCzechPasswordsInEitherEncoding)
{
    const QString heslo = QStringLiteral("Žluťoučký.Řeřicha-7");
    const struct {
        const char *pripad;
        const char *sada;
        QString zadane;
        int kod;
    } pripady[] = {
        {"made in UTF-8", "utf8mb4", heslo, 0},
        {"made in Windows-1250", "cp1250", heslo, 0},
        {"wrong password", "utf8mb4", QStringLiteral("Zluťoučký.Řeřicha-7"), 2},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.pripad);
        zalozSpravce(heslo, c.sada);
        if (QLatin1String(c.sada) == QLatin1String("utf8mb4")) {
            // What the tool did before: the password in Windows-1250 does not match.
            db::ConnectionSettings s = testsupport::adminSettings();
            s.user = spravce;
            s.password = heslo;
            db::Connection jakoProgram(s);
            EXPECT_THROW(jakoProgram.connect(), db::DbError);
        }
        const Vysledek r = zaloz(c.zadane, kHesloSkoly);
        EXPECT_EQ(r.kod, c.kod) << r.vystup.toStdString();
        EXPECT_EQ(databaze(), c.kod == 0);
        EXPECT_FALSE(r.vystup.contains(QStringLiteral("Řeřicha"))) << r.vystup.toStdString();
        if (c.kod == 0) {
            EXPECT_TRUE(r.vystup.contains(QStringLiteral("\nport=%1\n").arg(testsupport::adminSettings().port))) << r.vystup.toStdString();
            admin.exec(QStringLiteral("DROP DATABASE `%1`").arg(skola));
            admin.exec(QStringLiteral("DROP USER '%1'@'%'").arg(skola));
        } else {
            EXPECT_TRUE(r.vystup.contains(QStringLiteral("odmítl přihlášení správce %1").arg(spravce))) << r.vystup.toStdString();
            EXPECT_TRUE(r.vystup.contains(QStringLiteral("(server: Nelze se připojit k serveru %1: ")
                                              .arg(testsupport::adminSettings().unixSocket)))
                << r.vystup.toStdString();
        }
    }
}

// A new password with a letter outside ASCII would let in the program or the other tools, not
// both: refused before anything is made, and not quoted.
TEST_F(SpravceTest, ANewPasswordWithACzechLetterIsRefusedUnquoted)
{
    zalozSpravce(QStringLiteral("spravce-42"), "utf8mb4");
    const Vysledek r = zaloz(QStringLiteral("spravce-42"), QStringLiteral("Skola.Řepa-42"));
    EXPECT_EQ(r.kod, 2) << r.vystup.toStdString();
    EXPECT_TRUE(r.vystup.contains(QStringLiteral("Heslo databáze školy obsahuje znak mimo ASCII"))) << r.vystup.toStdString();
    EXPECT_TRUE(r.vystup.contains(QStringLiteral("Nic nebylo změněno"))) << r.vystup.toStdString();
    EXPECT_FALSE(r.vystup.contains(QStringLiteral("Řepa"))) << r.vystup.toStdString();
    EXPECT_FALSE(databaze());
}

// Amounts an older school keeps as DOUBLE: the upgrade names what the exact type would round
// and asks first; amounts the exact type holds as they are go without a question.
TEST(ZaokrouhleniTest, AnUpgradeThatWouldRoundAsksFirstAndNamesTheColumn)
{
    const struct {
        const char *pripad;
        const char *castky;
        const char *pred;
        const char *po;
        bool zaokrouhli;
    } pripady[] = {
        {"three decimals", "0.125, 612.5, 3.333", "0.125,612.5,3.333", "0.13,612.50,3.33", true},
        {"hellers only", "0.12, 612.5, 3.3", "0.12,612.5,3.3", "0.12,612.50,3.30", false},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.pripad);
        testsupport::TestDatabase skola;
        const QStringList castky = QString::fromLatin1(c.castky).split(QStringLiteral(", "));
        skola.run(QStringLiteral("ALTER TABLE jidlo MODIFY castka DOUBLE NOT NULL DEFAULT 0;"
                                 "INSERT INTO jidlo (id, srok, mesic, rok, jidlo, castka) VALUES (1, '20262027', 9, 2026, 1, %1),"
                                 " (1, '20262027', 10, 2026, 1, %2), (1, '20262027', 11, 2026, 1, %3)")
                      .arg(castky[0], castky[1], castky[2]));
        db::Connection conn(skola.settings());
        const auto hodnoty = [&] { return firstValue(conn, QStringLiteral("select group_concat(castka order by mesic) from jidlo")); };
        const QStringList server{"upgrade", "--host", "127.0.0.1", "--port", QString::number(skola.settings().port), "--database",
                                 skola.name()};
        const bool zaokrouhli = c.zaokrouhli;
        if (zaokrouhli) {
            const Vysledek ne = obedarDb(server, {skola.settings().password, QStringLiteral("n")});
            EXPECT_EQ(ne.kod, 1) << ne.vystup.toStdString();
            EXPECT_TRUE(ne.vystup.contains(QStringLiteral("v tabulce jidlo, sloupci castka úprava zaokrouhlí na 2 desetinná místa "
                                                          "2 hodnoty (největší změna 0,005)")))
                << ne.vystup.toStdString();
            EXPECT_TRUE(ne.vystup.contains(QStringLiteral("Pokračovat? (a/n)"))) << ne.vystup.toStdString();
            EXPECT_TRUE(ne.vystup.contains(QStringLiteral("Nic nebylo změněno"))) << ne.vystup.toStdString();
            EXPECT_EQ(hodnoty(), QLatin1String(c.pred));
            // The program's own way in, unconfirmed, changes nothing either.
            EXPECT_THROW(schoolschema::upgrade(conn), db::DbError);
            EXPECT_EQ(hodnoty(), QLatin1String(c.pred));
        }
        // Scripts confirm with --yes; nothing to round needs no confirmation.
        const Vysledek ano = obedarDb(zaokrouhli ? server + QStringList{"--yes"} : server, {skola.settings().password});
        EXPECT_EQ(ano.kod, 0) << ano.vystup.toStdString();
        EXPECT_FALSE(ano.vystup.contains(QStringLiteral("Pokračovat?"))) << ano.vystup.toStdString();
        EXPECT_EQ(ano.vystup.contains(QStringLiteral("všechny řádky zůstaly")), !zaokrouhli) << ano.vystup.toStdString();
        EXPECT_EQ(ano.vystup.contains(QStringLiteral("jsou zaokrouhleny")), zaokrouhli) << ano.vystup.toStdString();
        EXPECT_EQ(hodnoty(), QLatin1String(c.po));
        EXPECT_TRUE(schoolschema::check(conn).isEmpty());
    }
}

// At start the clerk's question says which values would be rounded; "Upravit" is the consent.
TEST(ZaokrouhleniTest, TheStartQuestionSaysWhatItRounds)
{
    testsupport::TestDatabase skola;
    skola.run(QStringLiteral("ALTER TABLE jidlo MODIFY castka DOUBLE NOT NULL DEFAULT 0;"
                             "INSERT INTO dni (srok, pocetjidel) VALUES ('20262027', 1);"
                             "INSERT INTO jidlo (id, srok, mesic, rok, jidlo, castka) VALUES (1, '20262027', 9, 2026, 1, 0.125)"));
    ProgramFolder slozka;
    slozka.skola(skola.name(), skola.settings().password);
    platform::ScriptedAnswers odpovedi;
    odpovedi.expectContains(QStringLiteral("v tabulce jidlo, sloupci castka úprava zaokrouhlí na 2 desetinná místa 1 hodnotu "
                                           "(největší změna 0,005)"),
                            1)
        .expect(QStringLiteral("Databáze školy je upravena."));
    TForm1 f;
    f.FormShow();
    EXPECT_EQ(odpovedi.pending(), 0);
    ASSERT_FALSE(odpovedi.shown().isEmpty());
    EXPECT_TRUE(odpovedi.shown()[0].text.contains(QStringLiteral("Uvedené hodnoty se zaokrouhlí")))
        << odpovedi.shown()[0].text.toStdString();
    EXPECT_FALSE(odpovedi.shown()[0].text.contains(QStringLiteral("Všechny řádky zůstanou")));
    db::Connection conn(skola.settings());
    EXPECT_EQ(firstValue(conn, QStringLiteral("select castka from jidlo")), "0.13");
}

// A start-up check the server stops half way (here the account's hourly number of statements
// runs out): the clerk is told the check could not run and why, not left to guess.
TEST(KontrolaPriStartuTest, ACheckThatFailsIsToldToTheClerk)
{
    testsupport::TestDatabase skola;
    skola.run(QStringLiteral("INSERT INTO dni (srok, pocetjidel) VALUES ('20262027', 1);"
                             "ALTER USER '%1'@'127.0.0.1' WITH MAX_QUERIES_PER_HOUR 3").arg(skola.name()));
    ProgramFolder slozka;
    slozka.skola(skola.name(), skola.settings().password);
    platform::ScriptedAnswers odpovedi;
    odpovedi.expectContains(QStringLiteral("Databázi školy se nepodařilo zkontrolovat")).expectContains(QString());
    TForm1 f;
    f.FormShow();
    EXPECT_EQ(odpovedi.pending(), 0);
    ASSERT_FALSE(odpovedi.shown().isEmpty());
    EXPECT_TRUE(odpovedi.shown()[0].text.contains(QStringLiteral("max_queries_per_hour"))) << odpovedi.shown()[0].text.toStdString();
}

}  // namespace
