#include "app/tform1.h"
#include "app/tool/newyear.h"
#include "platform/db/zamek.h"
#include "tests/support/qstring_print.h"
#include "tests/deploy/schooldb_fixture.h"

#include <QTemporaryFile>

using namespace deploytest;
using testsupport::firstValue;

namespace {

// A school with two years behind it: 2024-2025 and 2025-2026, two meal kinds, classes 1A, 2A,
// 3A and the staff's ZAM, money billed and paid in both years.
class NovyRokTest : public ::testing::Test {
protected:
    NovyRokTest() : conn(skola.settings())
    {
        for (const char *srok : {"20242025", "20252026"}) {
            skola.run(QStringLiteral("INSERT INTO dni (srok, pocetjidel, vikend, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12,"
                                     " TYDEN, cena1, jidlo1, jidlo2, vyber1, cislojidla, jakdph, barva1, barva2)"
                                     " VALUES ('%1', 2, 0, 19, 20, 21, 18, 20, 19, 0, 0, 20, 21, 19, 15,"
                                     " 38, 'Pitný režim', 'Oběd', 'Svačina', 3, 2, 1, 16744576, 65280)")
                          .arg(QLatin1String(srok)));
        }
        skola.run(QStringLiteral(
            "INSERT INTO ceny (srok, trida, OZNACENI, sazba, sazba2, skupina, vars, dph, cena1) VALUES"
            " ('20242025', '1A', 'první', 29.00, 9.00, '1', '101', 15, 5.00),"
            " ('20252026', '1A', 'první', 30.00, 10.00, '1', '101', 15, 5.00),"
            " ('20252026', '2A', 'druhá', 31.50, 11.00, '2', '102', 15, 5.50),"
            " ('20252026', '3A', 'třetí', 33.00, 12.50, '3', '103', 15, 6.00),"
            " ('20252026', 'ZAM', 'zaměstnanci', 60.00, 20.00, '9', '900', 21, 0)"));
        struct Stravnik {
            int id;
            const char *srok, *jmeno, *trida;
            int cislo;
        } const stravnici[] = {
            {1, "20242025", "Adam Ácha", "1A", 1}, {6, "20242025", "Filip Fiala", "1A", 2},
            {1, "20252026", "Adam Ácha", "2A", 1}, {2, "20252026", "Bára Bílá", "1A", 2},  {3, "20252026", "Cyril Čech", "1A", 1},
            {4, "20252026", "Dana Dušková", "3A", 1}, {5, "20252026", "Eva Erbenová", "ZAM", 0},
        };
        for (const Stravnik &s : stravnici) {
            skola.admin().exec(db::sql(skola.admin(),
                                       "INSERT INTO zaci (id, srok, jmeno, ulice, mesto, psc, cislo_zaka, trida, skupina, sazba, dph,"
                                       " pzal, jr_zaloha, jrz_mesic, ucet, kod_banky, karta, heslo)"
                                       " VALUES (?, ?, ?, 'Školní 5', 'Louny', '44001', ?, ?, '1', 30.00, 15, 500.00, 200.00, 3,"
                                       " '123456789', '0800', ?, '4711')",
                                       s.id, s.srok, s.jmeno, s.cislo, s.trida, QStringLiteral("CH%1").arg(s.id)));
            for (int k = 1; k <= 2; ++k) {
                for (int m = 1; m <= 12; ++m) {
                    // Cyril takes no snack all year; every month is billed and paid.
                    const bool zrusen = s.id == 3 && k == 2;
                    skola.admin().exec(db::sql(skola.admin(),
                                               "INSERT INTO jidlo (id, srok, mesic, rok, jidlo, trida, sazba, zrusen, pzal, castka,"
                                               " uhrazeno, dat_uhrady, den3) VALUES (?, ?, ?, ?, ?, ?, 30.00, ?, 500.00, 612.37,"
                                               " 600.00, '2025-10-05', 'X')",
                                               s.id, s.srok, m, QString::fromLatin1(s.srok).left(4).toInt() + (m < 9 ? 1 : 0), k,
                                               s.trida, zrusen ? "Z" : " "));
                }
                skola.admin().exec(db::sql(skola.admin(),
                                           "INSERT INTO neprit (srok, id, trida, jidlo, neprit5) VALUES (?, ?, ?, ?, ?)", s.srok,
                                           s.id, s.trida, k, s.id == 2 && k == 2 ? "T" : " "));
            }
        }
    }

    // Everything of the years before, as text, to the heller.
    QList<QList<QStringList>> staraLeta()
    {
        QList<QList<QStringList>> radky;
        for (const char *tabulka : {"dni", "ceny", "zaci", "jidlo", "neprit"})
            radky << conn.selectTexts(QStringLiteral("select * from %1 where srok<>'20262027' order by 1, 2, 3, 4")
                                          .arg(QLatin1String(tabulka)));
        return radky;
    }
    int radkuNovehoRoku()
    {
        int n = 0;
        for (const char *tabulka : {"dni", "ceny", "zaci", "jidlo", "neprit"})
            n += firstValue(conn, QStringLiteral("select count(*) from %1 where srok='20262027'").arg(QLatin1String(tabulka))).toInt();
        return n;
    }
    Vysledek novyRok(const QString &mapa, const QStringList &dalsi = {})
    {
        QStringList argumenty = QStringList{"newyear", "--host", "127.0.0.1", "--port", QString::number(skola.settings().port),
                                            "--database", skola.name()}
                                + dalsi;
        if (!mapa.isNull()) {
            soubor = std::make_unique<QTemporaryFile>();
            EXPECT_TRUE(soubor->open());
            soubor->write(mapa.toUtf8());
            soubor->flush();
            argumenty << QStringLiteral("--map") << soubor->fileName();
        }
        return obedarDb(argumenty, {skola.settings().password});
    }

    testsupport::TestDatabase skola;
    db::Connection conn;
    std::unique_ptr<QTemporaryFile> soubor;
};

// The new year's calendar and prices, as the school set them in the latest.
void expectCalendarAndPricesOfTheLatest(db::Connection &conn)
{
    // The calendar as the school set it, the serving days of the new months (none in the
    // summer, as before), the classes with their prices.
    EXPECT_EQ(conn.selectTexts(QStringLiteral("select pocetjidel, vikend, m9, m12, m1, m7, m8, cena1, jidlo1, jidlo2, vyber1, cislojidla,"
                                              " jakdph, barva1, barva2 from dni where srok='20262027'")),
              QList<QStringList>({{"2", "0", "22", "23", "21", "0", "0", "Pitný režim", "Oběd", "Svačina", "3", "2", "1", "16744576",
                                   "65280"}}));
    EXPECT_EQ(conn.selectTexts(QStringLiteral("select trida, OZNACENI, sazba, sazba2, skupina, vars, dph, cena1 from ceny"
                                              " where srok='20262027' order by trida")),
              conn.selectTexts(QStringLiteral("select trida, OZNACENI, sazba, sazba2, skupina, vars, dph, cena1 from ceny"
                                              " where srok='20252026' order by trida")));
}

// The diners in their mapped classes, their meal months and absences, without money.
void expectDinersMovedWithoutMoney(db::Connection &conn)
{
    // Every diner with the same id in the mapped class at its prices; the money stayed behind.
    EXPECT_EQ(conn.selectTexts(QStringLiteral("select id, jmeno, ulice, cislo_zaka, trida, skupina, sazba, dph, cena1, pzal, jr_zaloha,"
                                              " jrz_mesic, ucet, kod_banky, karta from zaci where srok='20262027' order by id")),
              QList<QStringList>({
                  {"1", "Adam Ácha", "Školní 5", "1", "3A", "3", "33.00", "15", "6.00", "0.00", "0.00", "0", "123456789", "0800", "CH1"},
                  {"2", "Bára Bílá", "Školní 5", "2", "2A", "2", "31.50", "15", "5.50", "0.00", "0.00", "0", "123456789", "0800", "CH2"},
                  {"3", "Cyril Čech", "Školní 5", "1", "2A", "2", "31.50", "15", "5.50", "0.00", "0.00", "0", "123456789", "0800", "CH3"},
                  {"5", "Eva Erbenová", "Školní 5", "0", "ZAM", "9", "60.00", "21", "0.00", "0.00", "0.00", "0", "123456789", "0800",
                   "CH5"},
              }));
    EXPECT_EQ(conn.selectTexts(QStringLiteral("select id, jidlo, count(*), min(sazba), max(sazba), group_concat(distinct trida),"
                                              " group_concat(distinct zrusen), sum(castka), sum(uhrazeno), sum(pzal),"
                                              " count(dat_uhrady), sum(den3<>'')"
                                              " from jidlo where srok='20262027' group by id, jidlo order by id, jidlo")),
              QList<QStringList>({
                  {"1", "1", "12", "33.00", "33.00", "3A", "", "0.00", "0.00", "0.00", "0", "0"},
                  {"1", "2", "12", "12.50", "12.50", "3A", "", "0.00", "0.00", "0.00", "0", "0"},
                  {"2", "1", "12", "31.50", "31.50", "2A", "", "0.00", "0.00", "0.00", "0", "0"},
                  {"2", "2", "12", "11.00", "11.00", "2A", "", "0.00", "0.00", "0.00", "0", "0"},
                  {"3", "1", "12", "31.50", "31.50", "2A", "", "0.00", "0.00", "0.00", "0", "0"},
                  {"3", "2", "12", "11.00", "11.00", "2A", "Z", "0.00", "0.00", "0.00", "0", "0"},
                  {"5", "1", "12", "60.00", "60.00", "ZAM", "", "0.00", "0.00", "0.00", "0", "0"},
                  {"5", "2", "12", "20.00", "20.00", "ZAM", "", "0.00", "0.00", "0.00", "0", "0"},
              }));
    EXPECT_EQ(firstValue(conn, QStringLiteral("select group_concat(rok order by rok, mesic) from jidlo"
                                              " where srok='20262027' and id=2 and jidlo=1 and mesic in (12, 1)")),
              "2026,2027");
    EXPECT_EQ(conn.selectTexts(QStringLiteral("select id, jidlo, trida, neprit5 from neprit where srok='20262027' order by id, jidlo")),
              QList<QStringList>({{"1", "1", "3A", ""}, {"1", "2", "3A", ""}, {"2", "1", "2A", ""}, {"2", "2", "2A", "T"},
                                  {"3", "1", "2A", ""}, {"3", "2", "2A", ""}, {"5", "1", "ZAM", ""}, {"5", "2", "ZAM", ""}}));
}

// The program opens the new year and bills December in it.
void expectProgramBillsTheNewYear(testsupport::TestDatabase &skola, db::Connection &conn)
{
    // The program opens 2026-2027 (12 December 2026) and bills December: 23 serving days.
    ProgramFolder slozka;
    slozka.skola(skola.name(), skola.settings().password);
    TForm1 f;
    f.FormShow();
    ASSERT_TRUE(f.yearReady());
    EXPECT_EQ(f.context().srok, "20262027");
    EXPECT_EQ(f.context().pocetjidel, 2);
    vyuctuj(f.ZConnection1, 6, 12, 2026);
    EXPECT_EQ(firstValue(conn, QStringLiteral("select concat(castka, ' ', uhrazeno) from jidlo where srok='20262027' and id=2"
                                              " and mesic=12 and jidlo=1")),
              "724.50 0.00");
    EXPECT_EQ(firstValue(conn, QStringLiteral("select castka from jidlo where srok='20262027' and id=3 and mesic=12 and jidlo=2")),
              "0.00");
}

// Maps the school can get wrong are refused whole; then the right one makes the year 2026-2027
// from the latest, the old years stay to the heller, a second run is refused, and the program
// opens the new year and bills a diner in it.
TEST_F(NovyRokTest, TheNextYearComesFromTheLatestWithClassesMovedAndTheOldYearsKept)
{
    const auto pred = staraLeta();
    const struct {
        const char *pripad;
        const char *mapa;
        const char *zprava;
    } chybne[] = {
        {"two classes merged, a pupil number twice", "1A=2A\n3A=\n", "by ve třídě 2A měli stejné číslo žáka 1"},
        {"a class the template lacks", "1A=2A\n2A=4A\n", "Třída 4A z mapy tříd ve vzorovém roce 2025-2026 není"},
        {"a line without =", "1A 2A\n", "Řádek 1 mapy tříd"},
    };
    for (const auto &c : chybne) {
        SCOPED_TRACE(c.pripad);
        const Vysledek r = novyRok(QString::fromUtf8(c.mapa));
        EXPECT_EQ(r.kod, 2) << r.vystup.toStdString();
        EXPECT_TRUE(r.vystup.contains(QString::fromUtf8(c.zprava))) << r.vystup.toStdString();
        EXPECT_TRUE(r.vystup.contains(QStringLiteral("Nic nebylo zapsáno"))) << r.vystup.toStdString();
        EXPECT_EQ(radkuNovehoRoku(), 0);
    }

    const Vysledek r = novyRok(QStringLiteral("# postup tříd\n1A = 2A\n2A=3A\n3A=\n"));
    ASSERT_EQ(r.kod, 0) << r.vystup.toStdString();
    for (const QString &radek : {QStringLiteral("Školní rok 2026-2027 je založen podle roku 2025-2026."),
                                 QStringLiteral("1A → 2A: 2 strávníci"), QStringLiteral("2A → 3A: 1 strávník"),
                                 QStringLiteral("3A → odchází: 1 strávník"), QStringLiteral("ZAM → ZAM: 1 strávník"),
                                 QStringLiteral("Převedeno: 4 strávníci, odchází (nepřevedeni): 1 strávník"),
                                 QStringLiteral("[TFrok]\nsuiComboBox1_ItemIndex=19\nSkolniRok=2026-2027\n")})
        EXPECT_TRUE(r.vystup.contains(radek)) << radek.toStdString() << "\n" << r.vystup.toStdString();
    EXPECT_EQ(staraLeta(), pred);

    expectCalendarAndPricesOfTheLatest(conn);
    expectDinersMovedWithoutMoney(conn);

    const Vysledek znovu = novyRok(QString(), {"--template", "2025-2026"});
    EXPECT_EQ(znovu.kod, 2) << znovu.vystup.toStdString();
    EXPECT_TRUE(znovu.vystup.contains(QStringLiteral("Školní rok 2026-2027 už v databázi školy je"))) << znovu.vystup.toStdString();
    EXPECT_EQ(radkuNovehoRoku(), 1 + 4 + 4 + 4 * 24 + 4 * 2);
    EXPECT_EQ(staraLeta(), pred);

    expectProgramBillsTheNewYear(skola, conn);
    EXPECT_EQ(staraLeta(), pred);
}

// A template named on the command line, or the latest year: one that is missing, badly written
// or followed by its next year is refused, and so is the latest year before it has begun (the
// next year was made already).
TEST_F(NovyRokTest, ATemplateYearNamedOrTheLatestOnce)
{
    const platform::FakeTime cerven(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    const struct {
        const char *vzor;
        const char *zprava;
    } chybne[] = {
        {"2023-2024", "Vzorový školní rok 2023-2024 v databázi školy není"},
        {"2024-2026", "Vzorový rok zapište jako 2025-2026"},
        {"2024-2025", "Školní rok 2025-2026 už v databázi školy je"},
    };
    for (const auto &c : chybne) {
        try {
            tool::zalozSkolniRok(conn, QString::fromLatin1(c.vzor), {});
            ADD_FAILURE() << c.vzor;
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.zprava))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(radkuNovehoRoku(), 0);

    // Without a map every class stays.
    const tool::ZalozenyRok r = tool::zalozSkolniRok(conn, QString(), {});
    EXPECT_EQ(r.rok, (core::SkolniRok{2026, 2027}));
    EXPECT_EQ(r.prevedeno, 5);
    EXPECT_EQ(firstValue(conn, QStringLiteral("select group_concat(concat(id, trida, sazba) order by id) from zaci where srok='20262027'")),
              "12A31.50,21A30.00,31A30.00,43A33.00,5ZAM60.00");
    try {
        tool::zalozSkolniRok(conn, QString(), {});
        ADD_FAILURE() << "a second year ahead";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nejnovější školní rok 2026-2027 ještě nezačal"))) << e.message().toStdString();
    }
    EXPECT_EQ(firstValue(conn, QStringLiteral("select count(*) from dni where srok>'20262027'")), "0");
}

// Another workstation founding a diner holds the lock: the year is refused, nothing written.
TEST_F(NovyRokTest, RefusedWhileAnotherWorkstationFoundsADiner)
{
    db::Connection stanice(skola.settings());
    db::Zamek zamek(stanice, QStringLiteral("noveid"));
    ASSERT_TRUE(zamek.ziskej());
    try {
        tool::zalozSkolniRok(conn, QString(), {}, 0);
        ADD_FAILURE() << "made while a diner was being founded";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("zakládá strávníka"))) << e.message().toStdString();
    }
    EXPECT_EQ(radkuNovehoRoku(), 0);
}

}  // namespace
