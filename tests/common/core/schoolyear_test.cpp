#include "common/core/datamodel.h"
#include "common/core/schoolyear.h"

#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using core::SkolniRok;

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
    const auto mesice = core::mesiceSkolnihoRoku(2018, 2019);
    const core::MesicRoku cekane[] = {{9, 2018}, {10, 2018}, {11, 2018}, {12, 2018},
                                      {1, 2019}, {2, 2019},  {3, 2019},  {4, 2019},
                                      {5, 2019}, {6, 2019},  {7, 2019},  {8, 2019}};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(mesice[i], cekane[i]) << "position " << i;
}

TEST(SkolniRokTest, ObdobiRadiPresPrelomRoku)
{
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

TEST(DatovyModelTest, PriznakCteny)
{
    struct Pripad {
        QString ulozeno;
        bool nastaven;
    };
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
    EXPECT_EQ(core::prectenyText(QStringLiteral(" ")), QString());
    EXPECT_EQ(core::prectenyText(QStringLiteral(" a ")), QStringLiteral(" a"));
}

TEST(DatovyModelTest, ZapisPriznaku)
{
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
    for (int spatny : {0, 32, -1, 100}) {
        EXPECT_THROW(core::sloupecOdhlasky(spatny), std::out_of_range) << spatny;
        EXPECT_THROW(core::sloupecObjednavky(spatny), std::out_of_range) << spatny;
    }
}

} // namespace
