/*
 * Checks the school-year helpers and the stored-flag and column-name helpers of the data model.
 * The year helpers cover the key and display text of a year, the month order from September to
 * August, the periods, day counts, holidays and serving days. Most tests run a table of cases in a
 * loop and report the failing case. List positions are checked against a fixed "today", because
 * the list and its current year move with the date.
 */
#include "common/core/datamodel.h"
#include "common/core/schoolyear.h"

#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using core::SkolniRok;

// The key is the two years written next to each other, and the text puts a dash between them. A
// year not yet chosen, 0 and 0, gives the key "00".
TEST(SkolniRokTest, KlicATextRoku)
{
    struct Pripad {
        int od, doRoku;
        const char* srok;
        const char* text;
    };
    const Pripad pripady[] = {
        {2018, 2019, "20182019", "2018-2019"},
        {2007, 2008, "20072008", "2007-2008"},
        {0, 0, "00", "0-0"}, // no year chosen yet
    };
    for (const auto& p : pripady) {
        EXPECT_EQ(core::srok(p.od, p.doRoku), QString::fromLatin1(p.srok));
        EXPECT_EQ(core::textSkolnihoRoku(p.od, p.doRoku), QString::fromLatin1(p.text));
    }
}

// Months 9 to 12 fall in the first calendar year and months 1 to 8 in the second. So January
// belongs to 2019 in the 2018-2019 year.
TEST(SkolniRokTest, KalendarniRokMesice)
{
    struct Pripad {
        int mesic, rok;
    };
    const Pripad pripady[] = {{9, 2018}, {10, 2018}, {12, 2018}, {1, 2019}, {8, 2019}};
    for (const auto& p : pripady)
        EXPECT_EQ(core::kalendarniRok(p.mesic, 2018, 2019), p.rok) << "month " << p.mesic;
}

TEST(SkolniRokTest, MesiceVPoradiSkolnihoRoku)
{
    // The twelve months are returned in school order, starting with September of the first year
    // and ending with August of the second.
    const auto mesice = core::mesiceSkolnihoRoku(2018, 2019);
    const core::MesicRoku cekane[] = {{9, 2018}, {10, 2018}, {11, 2018}, {12, 2018},
                                      {1, 2019}, {2, 2019},  {3, 2019},  {4, 2019},
                                      {5, 2019}, {6, 2019},  {7, 2019},  {8, 2019}};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(mesice[i], cekane[i]) << "position " << i;
}

TEST(SkolniRokTest, ObdobiRadiPresPrelomRoku)
{
    // A period is year times 100 plus month, so December 2018 (201812) sorts before January 2019
    // (201901).
    EXPECT_EQ(core::obdobi(2019, 1), 201901);
    EXPECT_EQ(core::obdobi(2018, 12), 201812);
    // Within one school year the periods follow the school-year order of the months.
    const auto mesice = core::mesiceSkolnihoRoku(2018, 2019);
    for (int i = 1; i < 12; ++i)
        EXPECT_LT(core::obdobi(mesice[i - 1].rok, mesice[i - 1].mesic),
                  core::obdobi(mesice[i].rok, mesice[i].mesic));
}

TEST(SkolniRokTest, PocetDniMesice)
{
    struct Pripad {
        int rok, mesic, dni;
    };
    // The cases cover the Gregorian leap rules: 2100 is not a leap year and 2000 is. Month numbers
    // 0 and 13 give 0 days rather than an error.
    const Pripad pripady[] = {{2020, 2, 29}, {2019, 2, 28}, {2100, 2, 28}, {2000, 2, 29},
                              {2019, 4, 30}, {2019, 1, 31}, {2019, 12, 31},
                              {2019, 0, 0},  {2019, 13, 0}};
    for (const auto& p : pripady)
        EXPECT_EQ(core::pocetDniMesice(p.rok, p.mesic), p.dni) << p.rok << "/" << p.mesic;
}

TEST(SkolniRokTest, SkolniRokObsahujiciDatum)
{
    struct Pripad {
        QDate datum;
        SkolniRok rok;
    };
    // A school year runs from 1 September to 31 August. 1 September 2019 already belongs to
    // 2019-2020.
    const Pripad pripady[] = {
        {QDate(2018, 9, 1), {2018, 2019}},
        {QDate(2018, 12, 31), {2018, 2019}},
        {QDate(2019, 1, 1), {2018, 2019}},
        {QDate(2019, 8, 31), {2018, 2019}},
        {QDate(2019, 9, 1), {2019, 2020}},
    };
    for (const auto& p : pripady)
        EXPECT_EQ(core::skolniRokDne(p.datum), p.rok) << p.datum.toString().toStdString();
}

TEST(SkolniRokTest, SeznamKonciRokemPoAktualnim)
{
    // On 1 March 2019 the current year is 2018-2019, at index 11 counting from 2007-2008. One
    // later year follows it, which gives 13 entries.
    const QDate dnes(2019, 3, 1); // inside 2018-2019
    const QStringList seznam = core::seznamSkolnichRoku(dnes);
    ASSERT_EQ(seznam.size(), 13);
    EXPECT_EQ(seznam.first(), QStringLiteral("2007-2008"));
    EXPECT_EQ(seznam.at(11), QStringLiteral("2018-2019"));
    EXPECT_EQ(seznam.last(), QStringLiteral("2019-2020"));

    // From September the list grows by the next year.
    const QStringList zari = core::seznamSkolnichRoku(QDate(2019, 9, 2));
    ASSERT_EQ(zari.size(), 14);
    EXPECT_EQ(zari.last(), QStringLiteral("2020-2021"));

    // A clock set before the first year still offers the first one.
    EXPECT_EQ(core::seznamSkolnichRoku(QDate(2003, 5, 1)), QStringList{"2007-2008"});
}

TEST(SkolniRokTest, PoziceVSeznamu)
{
    const QDate dnes(2019, 3, 1);
    struct Pripad {
        int index;
        SkolniRok rok;
        bool aktualni;
    };
    // Index 0 is 2007-2008 and index 11 is the current year. Indexes outside 0 to 12, negative or
    // too large, give the year {0, 0}, which is never the current one.
    const Pripad pripady[] = {
        {0, {2007, 2008}, false},  {11, {2018, 2019}, true}, {12, {2019, 2020}, false},
        {13, {0, 0}, false},       {-1, {0, 0}, false},      {65547, {0, 0}, false},
    };
    for (const auto& p : pripady) {
        EXPECT_EQ(core::skolniRokZeSeznamu(p.index, dnes), p.rok) << "index " << p.index;
        EXPECT_EQ(core::jeAktualniSkolniRok(p.index, dnes), p.aktualni) << "index " << p.index;
    }
    // Outside the list the key is "00", so year-bound queries find nothing.
    const SkolniRok mimo = core::skolniRokZeSeznamu(13, dnes);
    EXPECT_EQ(core::srok(mimo.skolniRokOd, mimo.skolniRokDo), QStringLiteral("00"));

    // Later, the current year moves on.
    EXPECT_TRUE(core::jeAktualniSkolniRok(17, QDate(2024, 9, 2)));
    EXPECT_FALSE(core::jeAktualniSkolniRok(11, QDate(2024, 9, 2)));
}

// The Czech public holidays of a school year; Good Friday and Easter Monday checked against
// Easter dates from a published table (early, late and ordinary years).
TEST(SkolniRokTest, StatniSvatkySVelikonocemi)
{
    const struct {
        int od;
        const char *velkyPatek, *velikonocniPondeli;
    } pripady[] = {
        {2007, "2008-03-21", "2008-03-24"}, {2010, "2011-04-22", "2011-04-25"}, {2018, "2019-04-19", "2019-04-22"},
        {2023, "2024-03-29", "2024-04-01"}, {2024, "2025-04-18", "2025-04-21"}, {2026, "2027-03-26", "2027-03-29"},
        {2027, "2028-04-14", "2028-04-17"}, {2034, "2035-03-23", "2035-03-26"}, {2037, "2038-04-23", "2038-04-26"},
        {2040, "2041-04-19", "2041-04-22"},
    };
    // Thirteen dates are expected in calendar order. The two Easter holidays sit between 1 January
    // and 1 May, so the list stays sorted.
    for (const auto& c : pripady) {
        const int od = c.od, po = c.od + 1;
        EXPECT_EQ(core::statniSvatky({od, po}),
                  (QList<QDate>{QDate(od, 9, 28), QDate(od, 10, 28), QDate(od, 11, 17), QDate(od, 12, 24), QDate(od, 12, 25),
                                QDate(od, 12, 26), QDate(po, 1, 1), QDate::fromString(QString::fromLatin1(c.velkyPatek), Qt::ISODate),
                                QDate::fromString(QString::fromLatin1(c.velikonocniPondeli), Qt::ISODate), QDate(po, 5, 1),
                                QDate(po, 5, 8), QDate(po, 7, 5), QDate(po, 7, 6)}))
            << "school year " << od << "-" << po;
    }
}

// Serving days of a month: weekends left out unless the canteen cooks then, a holiday only once
// (24.-26.12.2027 are Friday to Sunday), a leap February.
TEST(SkolniRokTest, DnyVydejeMesice)
{
    const QList<QDate> svatky = core::statniSvatky({2027, 2028});
    const struct {
        int rok, mesic;
        bool vikend, seSvatky;
        int dny;
    } pripady[] = {
        {2027, 9, false, true, 21},  {2027, 9, true, true, 29},  {2027, 9, false, false, 22},
        {2027, 12, false, true, 22}, {2027, 12, true, true, 28}, {2028, 7, false, true, 19},
        {2028, 7, true, true, 29},   {2028, 2, false, true, 21}, {2028, 2, true, true, 29},
    };
    for (const auto& c : pripady)
        EXPECT_EQ(core::dnyVydeje(c.rok, c.mesic, c.vikend, c.seSvatky ? svatky : QList<QDate>{}), c.dny)
            << c.mesic << "/" << c.rok << (c.vikend ? " with weekends" : "") << (c.seSvatky ? "" : " without holidays");
}

TEST(DatovyModelTest, PriznakCteny)
{
    struct Pripad {
        QString ulozeno;
        bool nastaven;
    };
    // A flag counts as set only when the stored text has a character other than a space. NULL,
    // empty and all-space values all read as cleared, and "T " is set.
    const Pripad pripady[] = {
        {QString(), false}, // NULL
        {QStringLiteral(""), false},
        {QStringLiteral(" "), false}, // cleared flag as written
        {QStringLiteral("  "), false},
        {QStringLiteral("Z"), true},
        {QStringLiteral("B"), true},
        {QStringLiteral("T "), true},
    };
    for (const auto& p : pripady) {
        EXPECT_EQ(core::priznakNastaven(p.ulozeno), p.nastaven) << '"' << p.ulozeno.toStdString() << '"';
    }
    // The read text loses only its trailing spaces, so " a " keeps its leading space. A lone space
    // reads back as a null string.
    EXPECT_EQ(core::prectenyText(QStringLiteral(" ")), QString());
    EXPECT_EQ(core::prectenyText(QStringLiteral(" a ")), QStringLiteral(" a"));
}

TEST(DatovyModelTest, ZapisPriznaku)
{
    // Setting a flag writes its letter. Clearing it writes a single space, which priznakNastaven
    // reads as unset.
    EXPECT_EQ(core::zapisPriznaku(true, u'Z'), QStringLiteral("Z"));
    EXPECT_EQ(core::zapisPriznaku(false, u'Z'), QStringLiteral(" "));
    // A written flag reads back as what was meant.
    EXPECT_TRUE(core::priznakNastaven(core::zapisPriznaku(true, u'B')));
    EXPECT_FALSE(core::priznakNastaven(core::zapisPriznaku(false, u'B')));
}

TEST(DatovyModelTest, NazvySloupcuDne)
{
    EXPECT_EQ(core::sloupecOdhlasky(1), QStringLiteral("den1"));
    EXPECT_EQ(core::sloupecOdhlasky(31), QStringLiteral("den31"));
    EXPECT_EQ(core::sloupecObjednavky(9), QStringLiteral("jidlo9"));
    EXPECT_EQ(core::sloupecObjednavky(10), QStringLiteral("jidlo10"));
    // Day numbers outside the range, such as 0, 32 or negative ones, throw std::out_of_range
    // instead of producing a column name.
    for (int spatny : {0, 32, -1, 100}) {
        EXPECT_THROW(core::sloupecOdhlasky(spatny), std::out_of_range) << spatny;
        EXPECT_THROW(core::sloupecObjednavky(spatny), std::out_of_range) << spatny;
    }
}

} // namespace
