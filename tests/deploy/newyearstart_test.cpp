// What a school meets on the first day of a year made by obedar-db newyear: an older school
// database refused whole, the public holidays and serving days written, the ordering site's classes,
// the clerk's list and a merge whose pupil numbers clash.
#include "app/tool/newyear.h"
#include "app/tool/schoolschema.h"
#include "tests/deploy/newyear_fixture.h"

using namespace deploytest;
using testsupport::firstValue;

namespace {

const char *const kMapa = "# postup tříd\n1A=2A\n2A=3A\n3A=\n";

// An older school database: tables without transactions, or `jidlo` without `trida`. Refused
// before anything is written, in Czech naming the upgrade; after the upgrade the same command
// makes the year.
class StarsiSkolaTest : public NovyRokTest {
protected:
    void refusedWholeThenMadeAfterUpgrade(const QString &zmena)
    {
        skola.run(zmena);
        const auto pred = staraLeta();
        const Vysledek r = novyRok(QString::fromUtf8(kMapa));
        EXPECT_EQ(r.kod, 2) << r.vystup.toStdString();
        for (const QString &text : {QStringLiteral("není aktuální"), QStringLiteral("obedar-db upgrade"), QStringLiteral("Nic nebylo zapsáno")})
            EXPECT_TRUE(r.vystup.contains(text)) << text.toStdString() << "\n" << r.vystup.toStdString();
        EXPECT_FALSE(r.vystup.contains(QStringLiteral("Unknown column"))) << r.vystup.toStdString();
        EXPECT_EQ(radkuNovehoRoku(), 0);
        EXPECT_EQ(staraLeta(), pred);

        EXPECT_GT(schoolschema::upgrade(skola.admin()), 0);
        const Vysledek znovu = novyRok(QString::fromUtf8(kMapa));
        EXPECT_EQ(znovu.kod, 0) << znovu.vystup.toStdString();
        EXPECT_EQ(firstValue(conn, QStringLiteral("select count(*) from zaci where srok='20262027'")), "4");
        EXPECT_EQ(firstValue(conn, QStringLiteral("select group_concat(distinct trida order by trida) from jidlo where srok='20262027'")),
                  "2A,3A,ZAM");
    }
};

TEST_F(StarsiSkolaTest, TablesWithoutTransactionsAreRefusedWhole)
{
    refusedWholeThenMadeAfterUpgrade(QStringLiteral("ALTER TABLE dni ENGINE=MyISAM; ALTER TABLE ceny ENGINE=MyISAM;"
                                                    " ALTER TABLE zaci ENGINE=MyISAM; ALTER TABLE jidlo ENGINE=MyISAM;"
                                                    " ALTER TABLE neprit ENGINE=MyISAM; ALTER TABLE svatky ENGINE=MyISAM"));
}

TEST_F(StarsiSkolaTest, MealMonthsWithoutTheClassAreRefusedWhole)
{
    refusedWholeThenMadeAfterUpgrade(QStringLiteral("ALTER TABLE jidlo DROP COLUMN trida"));
}

// 2027-2028 made from 2026-2027: the public holidays are its `svatky` rows and are left out of
// the serving days of each month; September is billed for 21 days.
TEST_F(NovyRokTest, HolidaysAreWrittenAndLeftOutOfTheServingDays)
{
    ASSERT_EQ(novyRok(QString::fromUtf8(kMapa)).kod, 0);
    const Vysledek r = novyRok(QString(), {"--template", "2026-2027"});
    ASSERT_EQ(r.kod, 0) << r.vystup.toStdString();

    EXPECT_EQ(conn.selectTexts(QStringLiteral("select m9, m10, m11, m12, m1, m2, m3, m4, m5, m6, m7, m8 from dni where srok='20272028'")),
              QList<QStringList>({{"21", "20", "21", "22", "21", "21", "23", "18", "21", "22", "0", "0"}}));
    EXPECT_EQ(testsupport::joinedRows(conn, QStringLiteral("select concat(den, '.', mesic) from svatky where srok='20272028'"
                                                           " order by if(mesic>=9, mesic-12, mesic), den")),
              QStringList({"28.9", "28.10", "17.11", "24.12", "25.12", "26.12", "1.1", "14.4", "17.4", "1.5", "8.5", "5.7", "6.7"}));
    for (const QString &text : {QStringLiteral("Státní svátky zapsány do svátků roku: 28.9.2027, 28.10.2027, 17.11.2027"),
                                QStringLiteral("14.4.2028, 17.4.2028"), QStringLiteral("9/2027: 21, 10/2027: 20"),
                                QStringLiteral("Servis → Svátky"), QStringLiteral("Servis → Deník")})
        EXPECT_TRUE(r.vystup.contains(text)) << text.toStdString() << "\n" << r.vystup.toStdString();

    // Adam (3A, 33.00 a lunch) is billed 21 lunches in September 2027.
    vyuctuj(conn, 6, 9, 2027);
    EXPECT_EQ(firstValue(conn, QStringLiteral("select castka from jidlo where srok='20272028' and id=1 and mesic=9 and jidlo=1")),
              "693.00");
}

// The clerk's list: who is carried as eating although every meal kind was cancelled to the end
// of the template's serving (not who had cancelled all year, nor a leaver), and whose regular
// payment was not carried.
TEST_F(NovyRokTest, TheClerkIsToldWhomToMendOnTheCard)
{
    const struct {
        int id, jidlo;
        const char *mesice;
    } odhlasky[] = {
        {2, 1, "3,4,5,6,7,8"},                      // Bára: both kinds from March
        {2, 2, "3,4,5,6"},
        {5, 1, "6"},                                 // Eva: June, her snack all year
        {5, 2, "1,2,3,4,5,6,7,8,9,10,11,12"},
        {1, 1, "1,2,3,4,5,6,7,8,9,10,11,12"},       // Adam: nothing all year, carried as not eating
        {1, 2, "1,2,3,4,5,6,7,8,9,10,11,12"},
        {3, 1, "5"},                                 // Cyril: one month only (his snack all year)
        {4, 1, "6"},                                 // Dana leaves
        {4, 2, "6"},
    };
    for (const auto &o : odhlasky)
        skola.run(QStringLiteral("UPDATE jidlo SET zrusen='Z' WHERE srok='20252026' AND id=%1 AND jidlo=%2 AND mesic IN (%3)")
                      .arg(o.id)
                      .arg(o.jidlo)
                      .arg(QLatin1String(o.mesice)));
    skola.run(QStringLiteral("UPDATE zaci SET pzal=0 WHERE srok='20252026' AND id=3;"
                             " UPDATE zaci SET pzal=450.50 WHERE srok='20252026' AND id=5"));

    const Vysledek r = novyRok(QString::fromUtf8(kMapa));
    ASSERT_EQ(r.kod, 0) << r.vystup.toStdString();
    const QString vystup = r.vystup;
    const qsizetype prestali = vystup.indexOf(QStringLiteral("ač ve vzorovém roce odhlásili všechna jídla"));
    const qsizetype platby = vystup.indexOf(QStringLiteral("Pravidelná platba se do nového roku nepřevádí"));
    ASSERT_GE(prestali, 0) << vystup.toStdString();
    ASSERT_GT(platby, prestali) << vystup.toStdString();
    const QString prvni = vystup.mid(prestali, platby - prestali), druhy = vystup.mid(platby);
    EXPECT_TRUE(prvni.contains(QStringLiteral("Bára Bílá (id 2), třída 2A: všechna jídla odhlášena od 3/2026"))) << prvni.toStdString();
    EXPECT_TRUE(prvni.contains(QStringLiteral("Eva Erbenová (id 5), třída ZAM: všechna jídla odhlášena od 6/2026"))) << prvni.toStdString();
    EXPECT_EQ(prvni.count(QStringLiteral(", třída ")), 2) << prvni.toStdString();
    for (const char *radek : {"Adam Ácha (id 1), třída 3A: pravidelná platba 500,00 Kč",
                              "Bára Bílá (id 2), třída 2A: pravidelná platba 500,00 Kč",
                              "Eva Erbenová (id 5), třída ZAM: pravidelná platba 450,50 Kč"})
        EXPECT_TRUE(druhy.contains(QString::fromUtf8(radek))) << radek << "\n" << druhy.toStdString();
    EXPECT_EQ(druhy.count(QStringLiteral("pravidelná platba ")), 3) << druhy.toStdString();
}

// A merge whose pupil numbers clash: refused naming --renumber; with it the diners of the class
// that comes later in the map get the next free numbers of the new class, each printed, and the
// old year keeps its numbers.
TEST_F(NovyRokTest, ClashingPupilNumbersOfAMergeRenumberedInTheNewYear)
{
    const auto pred = staraLeta();
    const Vysledek odmitnuto = novyRok(QStringLiteral("1A=2A\n3A=\n"));
    EXPECT_EQ(odmitnuto.kod, 2);
    EXPECT_TRUE(odmitnuto.vystup.contains(QStringLiteral("s volbou --renumber"))) << odmitnuto.vystup.toStdString();
    EXPECT_EQ(radkuNovehoRoku(), 0);

    const struct {
        const char *mapa;
        const char *cisla;   // id:number of 2A in the new year
        const char *zprava;
    } pripady[] = {
        {"1A=2A\n2A=2A\n3A=\n", "1:3,2:2,3:1", "Nové číslo žáka: Adam Ácha (id 1, ze třídy 2A) má ve třídě 2A číslo 3 místo 1."},
        {"2A=2A\n1A=2A\n3A=\n", "1:1,2:2,3:3", "Nové číslo žáka: Cyril Čech (id 3, ze třídy 1A) má ve třídě 2A číslo 3 místo 1."},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.mapa);
        const Vysledek r = novyRok(QString::fromUtf8(c.mapa), {"--renumber"});
        ASSERT_EQ(r.kod, 0) << r.vystup.toStdString();
        EXPECT_TRUE(r.vystup.contains(QString::fromUtf8(c.zprava))) << r.vystup.toStdString();
        EXPECT_EQ(r.vystup.count(QStringLiteral("Nové číslo žáka")), 1) << r.vystup.toStdString();
        EXPECT_EQ(firstValue(conn, QStringLiteral("select group_concat(id, ':', cislo_zaka order by id) from zaci"
                                                  " where srok='20262027' and trida='2A'")),
                  QString::fromLatin1(c.cisla));
        EXPECT_EQ(staraLeta(), pred);
        smazNovyRok();
    }
}

// Every carried diner's online row holds his new class and group as the card writes them; the
// leaver's row and the other school's stay.
TEST_F(OnlineNovyRokTest, TheOrderingSiteShowsTheNewClassesOnTheFirstDay)
{
    const Vysledek r = novyRok(QString::fromUtf8(kMapa), volbyOnline(QString::number(skola.settings().port)), {"QXTvolbaka"});
    ASSERT_EQ(r.kod, 0) << r.vystup.toStdString();
    EXPECT_TRUE(r.vystup.contains(QStringLiteral("třída, skupina a jméno zapsány u 4 strávníci"))) << r.vystup.toStdString();
    EXPECT_EQ(radkyOnline(), kOnlinePoRoce);
}

// An online database that cannot be reached: the school's year is made all the same, the
// command says so and how to do it later, and newyear-online does it, here with the [Online]
// keys of a workstation's obedars.ini in the current folder.
TEST_F(OnlineNovyRokTest, AnUnreachableOrderingSiteIsDoneLater)
{
    const QStringList pred = radkyOnline();
    const Vysledek r = novyRok(QString::fromUtf8(kMapa), volbyOnline(QStringLiteral("1")), {"QXTvolbaka"});
    EXPECT_EQ(r.kod, 3) << r.vystup.toStdString();
    for (const QString &text : {QStringLiteral("Školní rok 2026-2027 je založen"), QStringLiteral("nepodařilo připojit"),
                                QStringLiteral("obedar-db newyear-online --year 2026-2027")})
        EXPECT_TRUE(r.vystup.contains(text)) << text.toStdString() << "\n" << r.vystup.toStdString();
    EXPECT_EQ(firstValue(conn, QStringLiteral("select count(*) from zaci where srok='20262027'")), "4");
    EXPECT_EQ(radkyOnline(), pred);

    QTemporaryDir stanice;
    platform::IniFile ini(QDir(stanice.path()).filePath(QStringLiteral("obedars.ini")));
    const struct {
        const char *klic;
        QString hodnota;
    } klice[] = {{"host", QStringLiteral("127.0.0.1")}, {"port", QString::number(skola.settings().port)},
                 {"database", online.name()}, {"user", online.name()}, {"password", QStringLiteral("QXTvolbaka")}};
    for (const auto &k : klice)
        ini.writeString(QStringLiteral("Online"), QString::fromLatin1(k.klic), k.hodnota);
    const testsupport::WorkingFolder slozka(stanice.path());
    const Vysledek pozdeji = obedarDb({"newyear-online", "--host", "127.0.0.1", "--port", QString::number(skola.settings().port),
                                       "--database", skola.name()},
                                      {skola.settings().password});
    EXPECT_EQ(pozdeji.kod, 0) << pozdeji.vystup.toStdString();
    EXPECT_EQ(radkyOnline(), kOnlinePoRoce);
}

}  // namespace
