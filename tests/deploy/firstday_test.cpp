#include "app/tform1.h"
#include "app/wiring.h"
#include "common/dbgrid.h"
#include "common/tridy.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/deploy/schooldb_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QUuid>
#include <unistd.h>

using namespace deploytest;

namespace {

const QString kHesloSkoly = QStringLiteral("Skola.heslo-42");

// A school made by obedar-db on the test server, its names dropped afterwards; today is the real
// day, as the tool that makes the school's calendar row runs on it.
class PrvniDenTest : public ::testing::Test {
protected:
    PrvniDenTest() : admin(testsupport::adminSettings()), cas(QDateTime::currentDateTime())
    {
        skola = QStringLiteral("s%1_%2").arg(::getpid()).arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    }
    ~PrvniDenTest() override
    {
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(skola));
        admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(skola));
    }

    QStringList server() const { return {QStringLiteral("--socket"), testsupport::adminSettings().unixSocket}; }

    // obedars.ini of a new workstation holding only the lines obedar-db printed after "[LogON]",
    // the placeholders filled in as the school's IT person does.
    void stanice(const QString &vypis, bool sKlicemRoku)
    {
        const QString od = vypis.mid(vypis.indexOf(QStringLiteral("[LogON]")));
        QStringList radky;
        for (QString r : od.split(QLatin1Char('\n'))) {
            if (r.startsWith(QLatin1String("Místo ")) || r.isEmpty())
                continue;
            if (r.startsWith(QLatin1String("host=")))
                r = QStringLiteral("host=127.0.0.1");
            else if (r.startsWith(QLatin1String("port=")))
                r = QStringLiteral("port=%1").arg(testsupport::adminSettings().port);
            else if (r.startsWith(QLatin1String("password=")))
                r = QStringLiteral("password=") + kHesloSkoly;
            else if (!sKlicemRoku && (r == QLatin1String("[TFrok]") || r.startsWith(QLatin1String("suiComboBox1"))
                                      || r.startsWith(QLatin1String("SkolniRok"))))
                continue;
            radky << r;
        }
        QFile f(slozka.filePath(QStringLiteral("obedars.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(radky.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    db::Connection admin;
    platform::FakeTime cas;
    QString skola;
    QTemporaryDir slozka;
};

// From the tool's print-out alone (with its school-year keys, and without them) the program
// opens the current school year and founds a diner there with twelve months per meal kind.
TEST_F(PrvniDenTest, AWorkstationWithWhatTheToolPrintedFoundsADinerInTheCurrentYear)
{
    const Vysledek r = obedarDb(QStringList{"create"} + server() + QStringList{"--school", skola}, {QString(), kHesloSkoly});
    ASSERT_EQ(r.kod, 0) << r.vystup.toStdString();
    const core::SkolniRok rok = core::skolniRokDne(QDate::currentDate());
    const QString srok = core::srok(rok.skolniRokOd, rok.skolniRokDo);
    EXPECT_TRUE(r.vystup.contains(QStringLiteral("[TFrok]\nsuiComboBox1_ItemIndex=%1\nSkolniRok=%2\n")
                                      .arg(rok.skolniRokOd - 2007)
                                      .arg(core::textSkolnihoRoku(rok.skolniRokOd, rok.skolniRokDo))))
        << r.vystup.toStdString();
    // Made on the server itself: the workstations' host is left to fill in, with a word why.
    EXPECT_FALSE(r.vystup.contains(QStringLiteral("host=127.0.0.1"))) << r.vystup.toStdString();
    EXPECT_TRUE(r.vystup.contains(QStringLiteral("host=<název serveru v síti>"))) << r.vystup.toStdString();

    db::ConnectionSettings s = testsupport::adminSettings();
    s.database = skola;
    db::Connection skolni(s);
    skolni.exec(QStringLiteral("INSERT INTO ceny (srok, trida, sazba, skupina, vars, dph) VALUES (?, '1A', 30.00, '1', '101', 15)"),
                srok);
    skolni.exec(QStringLiteral("UPDATE dni SET pocetjidel=2 WHERE srok=?"), srok);

    testsupport::WorkingFolder pracovni(slozka.path());
    platform::setProgramDir(slozka.path());
    const auto zpet = qScopeGuard([] { platform::setProgramDir(QString()); });
    for (const bool sKlicemRoku : {true, false}) {
        SCOPED_TRACE(sKlicemRoku ? "printed [TFrok] keys" : "no [TFrok] key");
        stanice(r.vystup, sKlicemRoku);
        testsupport::HlavniOkno okno;
        TForm1 &f = okno.f;
        ASSERT_TRUE(f.yearReady());
        EXPECT_EQ(f.context().srok, srok);

        // Each pass founds another pupil of the class: one number is one diner's.
        EXPECT_EQ(zalozEvu(f, sKlicemRoku ? QStringLiteral("3") : QStringLiteral("4")),
                  QStringList({"Karta strávníka", "Seznam tříd"}));
        const QString id = testsupport::firstValue(skolni, QStringLiteral("select max(id) from zaci"));
        EXPECT_EQ(testsupport::firstValue(skolni, db::sql(skolni, "select count(*) from zaci where id=? and srok=?", id, srok)), "1");
        EXPECT_EQ(testsupport::firstValue(skolni, db::sql(skolni, "select count(*) from jidlo where id=? and srok=?", id, srok)), "24");
        EXPECT_EQ(testsupport::firstValue(skolni, db::sql(skolni, "select count(distinct jidlo, mesic) from jidlo where id=?", id)), "24");
    }
}

// The folder obedar-start makes on first start: the program opening it says which keys to write
// in, and which school year it holds.
TEST_F(PrvniDenTest, AFolderAsObedarStartMadeItSaysWhatToFillIn)
{
    const QString stanice = slozka.filePath(QStringLiteral("stanice"));
    QProcess start;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OBEDAR_HOME"), stanice);
    start.setProcessEnvironment(env);
    start.start(QStringLiteral("/bin/sh"), {QStringLiteral(OBEDAR_SOURCE_DIR "/packaging/obedar-start")});
    ASSERT_TRUE(start.waitForFinished(30000));   // without the program beside it, it ends at its start
    for (const char *podslozka : {"kb", "slo", "gpc", "pslo", "c"})
        EXPECT_TRUE(QFileInfo(QDir(stanice).filePath(QLatin1String(podslozka))).isDir()) << podslozka;
    EXPECT_EQ(QFile(QDir(stanice).filePath(QStringLiteral("obedars.ini"))).permissions()
                  & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    testsupport::WorkingFolder pracovni(stanice);
    platform::setProgramDir(stanice);
    const auto zpet = qScopeGuard([] { platform::setProgramDir(QString()); });
    platform::ScriptedAnswers odpovedi;
    odpovedi.expectContains(QStringLiteral("není vyplněna databáze školy (klíč database). Zapište do souboru klíče [LogON], "
                                           "které vypsal příkaz obedar-db create"));
    TForm1 f;
    f.FormShow();
    EXPECT_EQ(odpovedi.pending(), 0);
    EXPECT_FALSE(f.yearReady());
    const core::SkolniRok rok = core::skolniRokDne(QDate::currentDate());
    EXPECT_EQ(f.context().skolniRokOd, rok.skolniRokOd);
}

// A school year without its calendar row takes no diner: the clerk is sent to "Školní rok" or
// to the server's command that makes a year, and nothing is stored.
TEST_F(PrvniDenTest, FoundingInAYearWithoutItsCalendarIsRefused)
{
    testsupport::TestDatabase skolni;
    skolni.run(QStringLiteral("INSERT INTO dni (srok, pocetjidel) VALUES ('20262027', 1)"));
    ProgramFolder slozkaStanice;
    slozkaStanice.skola(skolni.name(), skolni.settings().password);
    slozkaStanice.ini().writeString(QStringLiteral("TFrok"), QStringLiteral("suiComboBox1_ItemIndex"), QStringLiteral("1"));
    TForm1 f;
    app::wireMenu(f);
    f.FormShow();
    ASSERT_TRUE(f.yearReady());
    platform::ScriptedAnswers odpovedi;
    odpovedi.expectContains(QStringLiteral("Školní rok 2008-2009 nemá v databázi školy kalendář"));
    platform::ModalDriver karta([](QDialog &d) { ADD_FAILURE() << d.windowTitle().toStdString(); });
    f.menuItem(QStringLiteral("Zaloen1"))->trigger();
    EXPECT_EQ(odpovedi.pending(), 0);
    ASSERT_EQ(odpovedi.shown().size(), 1);
    EXPECT_TRUE(odpovedi.shown()[0].text.contains(QStringLiteral("Servis → Školní rok"))) << odpovedi.shown()[0].text.toStdString();
    EXPECT_TRUE(odpovedi.shown()[0].text.contains(QStringLiteral("„obedar-db newyear“"))) << odpovedi.shown()[0].text.toStdString();
    EXPECT_EQ(karta.shown(), QStringList());
    EXPECT_EQ(testsupport::firstValue(skolni.admin(), QStringLiteral("select count(*) from zaci")), "0");
}

// A step the server refuses half way (here the users' place, longer than a host name may be):
// the clerk reads Czech, the server's own words come after as its detail, and what was made is
// gone again.
TEST_F(PrvniDenTest, ACreationRefusedHalfWaySaysSoInCzechAndLeavesNothing)
{
    const Vysledek r = obedarDb(QStringList{"create"} + server()
                                    + QStringList{"--school", skola, "--client-host", QString(300, QLatin1Char('h'))},
                                {QString(), kHesloSkoly});
    EXPECT_EQ(r.kod, 2) << r.vystup.toStdString();
    EXPECT_TRUE(r.vystup.startsWith(QStringLiteral("Založení se nepodařilo, server krok odmítl. Co bylo založeno, je zase "
                                                   "odstraněno; nic nebylo změněno.\n(server: ")))
        << r.vystup.toStdString();
    EXPECT_FALSE(testsupport::firstValue(admin, db::sql(admin, "select count(*) from information_schema.SCHEMATA where SCHEMA_NAME=?",
                                                          skola))
                     .toInt());
}

// A password is never quoted, whichever one holds a character the server cannot take, and a
// server named on the command line is not looked for in obedars.ini.
TEST_F(PrvniDenTest, MessagesQuoteNoPasswordAndNameWhereTheServerCameFrom)
{
    const QString zvlastni = QStringLiteral("Tajne😀heslo");
    const struct {
        const char *pripad;
        QStringList argumenty;
        QStringList hesla;
        const char *zprava;
    } pripady[] = {
        {"administrator's password", {"create", "--school", skola, "--admin", QStringLiteral("n") + skola}, {zvlastni, kHesloSkoly},
         "odmítl přihlášení správce"},
        {"new school password", {"create", "--school", skola}, {QString(), zvlastni}, "Heslo databáze školy obsahuje znak"},
        {"check as a user", {"check", "--database", skola, "--host", "127.0.0.1", "--port", QString::number(admin.settings().port)},
         {zvlastni}, "obsahuje znak, který nelze zapsat"},
        {"unreachable server", {"check", "--host", "127.0.0.1", "--port", "1", "--database", skola}, {kHesloSkoly},
         "Zkontrolujte --host, --port"},
        {"unreachable server instead of that of obedars.ini", {"check", "--host", "127.0.0.1", "--port", "1"}, {},
         "Zkontrolujte --host, --port"},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.pripad);
        QStringList argumenty = c.argumenty;
        if (argumenty.first() == QLatin1String("create"))
            argumenty += server();
        const Vysledek r = obedarDb(argumenty, c.hesla);
        EXPECT_EQ(r.kod, 2) << r.vystup.toStdString();
        EXPECT_TRUE(r.vystup.contains(QString::fromUtf8(c.zprava))) << r.vystup.toStdString();
        for (const QString &kus : {QStringLiteral("😀"), QStringLiteral("Tajne"), kHesloSkoly})
            EXPECT_FALSE(r.vystup.contains(kus)) << r.vystup.toStdString();
        EXPECT_FALSE(r.vystup.contains(QStringLiteral("obedars.ini"))) << r.vystup.toStdString();
        EXPECT_FALSE(testsupport::firstValue(admin, db::sql(admin, "select count(*) from information_schema.SCHEMATA where SCHEMA_NAME=?",
                                                              skola))
                         .toInt());
    }
    // The program's own connection, with the password of obedars.ini.
    db::ConnectionSettings s = testsupport::adminSettings();
    s.password = zvlastni;
    db::Connection spojeni(s);
    try {
        spojeni.connect();
        ADD_FAILURE() << "connected with a password the server cannot take";
    } catch (const db::DbError &e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("😀"))) << e.message().toStdString();
        EXPECT_FALSE(e.detail().contains(QStringLiteral("😀")));
    }
}

}  // namespace
