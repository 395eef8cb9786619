#include "app/tform1.h"
#include "app/tool/newyear.h"
#include "common/core/karta.h"
#include "platform/db/zamek.h"
#include "tests/support/qstring_print.h"
#include "tests/deploy/newyear_fixture.h"

using namespace deploytest;
using testsupport::firstValue;

namespace {

// The new year's calendar and prices, as the school set them in the latest.
void expectCalendarAndPricesOfTheLatest(db::Connection &conn)
{
    // The calendar as the school set it, the serving days of the new months less the public
    // holidays (none in the summer, as before), the classes with their prices.
    EXPECT_EQ(conn.selectTexts(QStringLiteral("select pocetjidel, vikend, m9, m12, m1, m7, m8, cena1, jidlo1, jidlo2, vyber1, cislojidla,"
                                              " jakdph, barva1, barva2 from dni where srok='20262027'")),
              QList<QStringList>({{"2", "0", "21", "21", "20", "0", "0", "Pitný režim", "Oběd", "Svačina", "3", "2", "1", "16744576",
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
    // The program opens 2026-2027 (12 December 2026) and bills December: 21 serving days (24.-26.12. are holidays).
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
              "661.50 0.00");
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
        {"two classes merged, a pupil number twice", "1A=2A\n3A=\n", "Číslo žáka 1 by ve třídě 2A měl už Cyril Čech (id 3, ze třídy 1A) i Adam Ácha (id 1, ze třídy 2A)"},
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
    EXPECT_EQ(radkuNovehoRoku(), 1 + 4 + 4 + 4 * 24 + 4 * 2 + 13);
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
    db::Zamek zamek(stanice, core::zamekUlozeniStravniku());
    ASSERT_TRUE(zamek.ziskej());
    try {
        tool::zalozSkolniRok(conn, QString(), {}, {.cekaniMs = 0});
        ADD_FAILURE() << "made while a diner was being founded";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("zakládá strávníka"))) << e.message().toStdString();
    }
    EXPECT_EQ(radkuNovehoRoku(), 0);
}

}  // namespace
