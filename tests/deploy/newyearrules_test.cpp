// What a school meets with obedar-db newyear beyond the first run: a meal stopped for the year
// stays stopped and unbilled, the tool's refusals and exit codes, the online rows of an old year
// refused, and a second run that names the diners the new year lacks.
#include "app/tool/newyear.h"
#include "tests/deploy/newyear_fixture.h"

using namespace deploytest;
using testsupport::firstValue;

namespace {

const char *const kZariAzCerven = "9,10,11,12,1,2,3,4,5,6";

// Both meal kinds of Bára (1A: 30.00 a lunch, 10.00 a snack) cancelled in the months given of
// 2025-2026; 2026-2027 made from it and September 2026 billed (21 serving days, 29 with weekends).
// A kind cancelled in every month the template served in stays cancelled all year; one
// cancelled from some month to the last serving month is carried as eating and listed.
TEST_F(NovyRokTest, AMealStoppedForTheYearStaysStoppedAndUnbilled)
{
    const struct {
        const char *pripad;
        int vikend, cervenec;               // the template's weekend flag and July serving days
        const char *obed, *svacina;         // cancelled months of each kind
        const char *zruseno;                // cancelled months of 2026-2027, lunch|snack
        const char *odhlasenOd;             // listed for the clerk from this month, or ""
        const char *zari;                   // billed for September 2026
    } pripady[] = {
        {"Sep-Jun, Jul/Aug left open", 0, 0, kZariAzCerven, kZariAzCerven, "12|12", "", "0.00"},
        {"Sep-Aug", 0, 0, "1,2,3,4,5,6,7,8,9,10,11,12", "1,2,3,4,5,6,7,8,9,10,11,12", "12|12", "", "0.00"},
        {"Oct-Jun", 0, 0, "10,11,12,1,2,3,4,5,6", "10,11,12,1,2,3,4,5,6", "0|0", "10/2025", "840.00"},
        {"the snack Sep-Jun, lunch eaten", 0, 0, "", kZariAzCerven, "0|12", "", "630.00"},
        {"weekend canteen serving in July, Sep-Jun", 1, 20, kZariAzCerven, kZariAzCerven, "0|0", "", "1160.00"},
        {"weekend canteen serving in July, Sep-Jul", 1, 20, "9,10,11,12,1,2,3,4,5,6,7", "9,10,11,12,1,2,3,4,5,6,7", "12|12", "",
         "0.00"},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.pripad);
        skola.run(QStringLiteral("UPDATE dni SET vikend=%1, m7=%2 WHERE srok='20252026';"
                                 " UPDATE jidlo SET zrusen=' ' WHERE srok='20252026' AND id=2")
                      .arg(c.vikend)
                      .arg(c.cervenec));
        for (const auto &[jidlo, mesice] : {std::pair{1, c.obed}, std::pair{2, c.svacina}}) {
            if (*mesice)
                skola.run(QStringLiteral("UPDATE jidlo SET zrusen='Z' WHERE srok='20252026' AND id=2 AND jidlo=%1 AND mesic IN (%2)")
                              .arg(jidlo)
                              .arg(QLatin1String(mesice)));
        }

        const tool::ZalozenyRok r = tool::zalozSkolniRok(conn, QStringLiteral("2025-2026"), {});
        EXPECT_EQ(testsupport::joinedRows(conn, QStringLiteral("select sum(zrusen='Z') from jidlo where srok='20262027' and id=2"
                                                               " group by jidlo order by jidlo"))
                      .join(QLatin1Char('|')),
                  QString::fromLatin1(c.zruseno));
        QString odhlasenOd;
        for (const tool::StravnikKOprave &s : r.prestaliJist) {
            if (s.id == 2)
                odhlasenOd = QStringLiteral("%1/%2").arg(s.odhlasenOd.mesic).arg(s.odhlasenOd.rok);
        }
        EXPECT_EQ(odhlasenOd, QString::fromLatin1(c.odhlasenOd));

        vyuctuj(conn, 6, 9, 2026);
        EXPECT_EQ(firstValue(conn, QStringLiteral("select sum(castka) from jidlo where srok='20262027' and id=2 and mesic=9")),
                  QString::fromLatin1(c.zari));
        smazNovyRok();
    }
}

// Options the tool cannot take are refused in Czech with exit code 2 before anything is written:
// an unknown option, a value missing, a port that is no number from 1 to 65535.
TEST_F(NovyRokTest, BadOptionsAreRefusedInCzechWithExitCode2)
{
    const QString port = QString::number(skola.settings().port);
    const struct {
        const char *pripad;
        QStringList argumenty;
        const char *zprava;
    } pripady[] = {
        {"unknown option", {"newyear", "--port", port, "--databse", skola.name()}, "Neznámá volba --databse."},
        {"unknown short option", {"newyear", "-x", "--database", skola.name()}, "Neznámá volba -x."},
        {"value missing", {"newyear", "--port", port, "--database"}, "Volbě --database chybí hodnota"},
        {"port not a number", {"newyear", "--port", "abc", "--database", skola.name()},
         "Port „abc“ (volba --port) není číslo od 1 do 65535."},
        {"port too large", {"newyear", "--port", "65536", "--database", skola.name()}, "Port „65536“ (volba --port)"},
        {"online port 0",
         {"newyear-online", "--port", port, "--database", skola.name(), "--online", "obedar", "--online-port", "0"},
         "Port „0“ (volba --online-port)"},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.pripad);
        const Vysledek r = obedarDb(c.argumenty, {skola.settings().password, QStringLiteral("heslo")});
        EXPECT_EQ(r.kod, 2) << r.vystup.toStdString();
        EXPECT_TRUE(r.vystup.contains(QString::fromUtf8(c.zprava))) << r.vystup.toStdString();
        EXPECT_TRUE(r.vystup.contains(QStringLiteral("Nic nebylo změněno"))) << r.vystup.toStdString();
        EXPECT_EQ(radkuNovehoRoku(), 0);
    }
}

// A weekend canteen on the ordering site, run in a folder whose obedars.ini has no [Online]: the
// year is made, its serving days are captioned with the weekends, the online database is named
// as not given (exit 3), and the [TFrok] keys are the last lines, after what follows the run.
TEST_F(NovyRokTest, AnIniWithoutOnlineIsNotGivenAndTheKeysComeLast)
{
    skola.run(QStringLiteral("UPDATE dni SET vikend=1 WHERE srok='20252026'; INSERT INTO banka (nazev, ico) VALUES ('ZŠ Louny', '70985103')"));
    QTemporaryDir stanice;
    platform::IniFile(QDir(stanice.path()).filePath(QStringLiteral("obedars.ini")))
        .writeString(QStringLiteral("LogON"), QStringLiteral("database"), skola.name());
    const testsupport::WorkingFolder slozka(stanice.path());

    const Vysledek r = novyRok(QString());
    EXPECT_EQ(r.kod, 3) << r.vystup.toStdString();
    for (const QString &text :
         {QStringLiteral("Dny výdeje (všechny dny včetně víkendů bez státních svátků): 9/2026: 29,"),
          QStringLiteral("Online databáze nebyla zadána (volba --online, nebo sekce [Online] v obedars.ini"),
          QStringLiteral("obedar-db newyear-online --year 2026-2027"),
          QStringLiteral("Strávníci založení, přeřazení do jiné třídy nebo odhlášení v roce 2025-2026 po tomto příkazu se do roku "
                         "2026-2027 nepřenesou")})
        EXPECT_TRUE(r.vystup.contains(text)) << text.toStdString() << "\n" << r.vystup.toStdString();
    for (const char *text : {"pondělí až pátek", "127.0.0.1:0"})
        EXPECT_FALSE(r.vystup.contains(QString::fromUtf8(text))) << text << "\n" << r.vystup.toStdString();
    EXPECT_TRUE(r.vystup.endsWith(QStringLiteral("zapište:\n[TFrok]\nsuiComboBox1_ItemIndex=19\nSkolniRok=2026-2027\n")))
        << r.vystup.toStdString();
    EXPECT_EQ(firstValue(conn, QStringLiteral("select concat(vikend, ' ', m9) from dni where srok='20262027'")), "1 29");
}

// newyear-online for an older year would give every carried diner his old class again: refused
// naming the newest year, the online rows untouched; the newest named is written.
TEST_F(OnlineNovyRokTest, TheOnlineRowsOfAnOlderYearAreRefused)
{
    const QString port = QString::number(skola.settings().port);
    ASSERT_EQ(novyRok(QStringLiteral("1A=2A\n2A=3A\n3A=\n"), volbyOnline(port), {"QXTvolbaka"}).kod, 0);
    ASSERT_EQ(radkyOnline(), kOnlinePoRoce);
    const struct {
        const char *rok;
        int kod;
        const char *zprava;
    } pripady[] = {
        {"2025-2026", 2, "Třídy a skupiny se do online databáze zapisují jen za nejnovější školní rok 2026-2027"},
        {"2024-2025", 2, "rok 2024-2025 by převedeným strávníkům vrátil staré třídy"},
        {"2026-2027", 0, "zapsány u 4 strávníci"},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.rok);
        const Vysledek r = obedarDb(QStringList{"newyear-online", "--port", port, "--database", skola.name(), "--year",
                                                QString::fromLatin1(c.rok)}
                                        + volbyOnline(port),
                                    {skola.settings().password, "QXTvolbaka"});
        EXPECT_EQ(r.kod, c.kod) << r.vystup.toStdString();
        EXPECT_TRUE(r.vystup.contains(QString::fromUtf8(c.zprava))) << r.vystup.toStdString();
        EXPECT_EQ(radkyOnline(), kOnlinePoRoce);
    }
}

// A school that made 2026-2027 in June and founded a pupil in 2025-2026 afterwards: a second
// run, with the latest year or the template named, is refused and lists the template's diners
// the new year lacks (a leaver of the map's leaving class only without the map).
TEST_F(NovyRokTest, ASecondRunListsTheDinersTheNewYearLacks)
{
    const platform::FakeTime cerven(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    const tool::MapaTrid mapa = tool::ctiMapuTrid(QStringLiteral("1A=2A\n2A=3A\n3A=\n"));
    tool::zalozSkolniRok(conn, QString(), mapa);
    skola.run(QStringLiteral("INSERT INTO zaci (id, srok, jmeno, cislo_zaka, trida, skupina, sazba) VALUES"
                             " (7, '20252026', 'Gustav Goll', 3, '1A', '1', 30.00)"));
    const int radku = radkuNovehoRoku();

    const struct {
        const char *vzor;
        bool sMapou;
        const char *zprava;
        QStringList uvedeni;
    } pripady[] = {
        {"", true, "Nejnovější školní rok 2026-2027 ještě nezačal", {"Gustav Goll (id 7), třída 1A"}},
        {"2025-2026", true, "Školní rok 2026-2027 už v databázi školy je", {"Gustav Goll (id 7), třída 1A"}},
        {"2025-2026", false, "Školní rok 2026-2027 už v databázi školy je",
         {"Gustav Goll (id 7), třída 1A", "Dana Dušková (id 4), třída 3A"}},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(testing::Message() << c.vzor << (c.sMapou ? " with the map" : ""));
        try {
            tool::zalozSkolniRok(conn, QString::fromLatin1(c.vzor), c.sMapou ? mapa : tool::MapaTrid{});
            ADD_FAILURE() << "made twice";
        } catch (const db::DbError &e) {
            const QString zprava = e.message();
            EXPECT_TRUE(zprava.contains(QString::fromUtf8(c.zprava))) << zprava.toStdString();
            EXPECT_TRUE(zprava.contains(QStringLiteral("Strávníci roku 2025-2026, kteří v roce 2026-2027 nejsou"))) << zprava.toStdString();
            EXPECT_TRUE(zprava.contains(QStringLiteral("založte na kartě v roce 2026-2027"))) << zprava.toStdString();
            EXPECT_EQ(zprava.count(QStringLiteral(", třída ")), c.uvedeni.size()) << zprava.toStdString();
            for (const QString &stravnik : c.uvedeni)
                EXPECT_TRUE(zprava.contains(QStringLiteral("\n  ") + stravnik)) << zprava.toStdString();
        }
        EXPECT_EQ(radkuNovehoRoku(), radku);
    }
}

}  // namespace
