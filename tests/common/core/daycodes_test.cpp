/*
 * Tests the core day-code helpers that turn a day's cancellation code (odhlaska) and order code
 * (objednavka) into what is stored, sent to a meal terminal, shown in grids and read back. Each
 * test feeds a table of cases to one function and prints the inputs on failure. Covered are blank
 * detection, order normalisation, merging a terminal's reported character, the day sent to a
 * terminal, VAT and portion lookups, class overview and online marks, and the month grid's column
 * colors, headers, weekend and holiday tokens and cell toggling.
 */
#include "common/core/daycodes.h"

#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using core::KodyDne;
using core::Odesilatel;

// Every code in these tables is ASCII or blank, so Latin-1 conversion suffices.
QString t(const char* s)
{
    return QString::fromLatin1(s);
}

TEST(KodyDneTest, PrazdnyKod)
{
    // Blank means empty or made only of spaces; a null QString counts too.
    for (const char* prazdny : {"", " ", "  "})
        EXPECT_TRUE(core::jePrazdny(t(prazdny))) << '"' << prazdny << '"';
    EXPECT_TRUE(core::jePrazdny(QString()));
    // Any non-space content is non-empty, including a multi-character string like "-z-".
    for (const char* kod : {"X", "S", "T", "i", "I", "0", "-z-"})
        EXPECT_FALSE(core::jePrazdny(t(kod))) << kod;
}

TEST(KodyDneTest, NormalizaceObjednavky)
{
    struct Pripad {
        const char* odhlaska;
        const char* objednavka;
        // Set for weekend positions of the window, where rule 2 is skipped.
        bool bezPravidla2;
        const char* vysledek;
    };
    // Rules run in order: any cancellation code gives "0"; otherwise, unless skipped, a blank or
    // "0" order becomes "1"; otherwise the order stays, e.g. "" with "2" stays "2" and "" with "0"
    // on a weekend stays "0".
    const Pripad pripady[] = {
        // rule 1: a cancelled day is not ordered
        {"S", "1", false, "0"},
        {"X", "2", false, "0"},
        {"i", " ", false, "0"},
        {"T", "", false, "0"},
        {"X", "A", false, "0"},
        {"X", "0", false, "0"},
        {"X", "1", true, "0"}, // rule 1 runs on weekend positions too
        // rule 2: a day that stands is ordered
        {"", "0", false, "1"},
        {" ", "0", false, "1"},
        {"", "", false, "1"},
        {" ", " ", false, "1"},
        // rule 2 skipped on weekend positions
        {"", "0", true, "0"},
        {" ", " ", true, " "},
        // rule 3: otherwise unchanged
        {"", "1", false, "1"},
        {"", "2", false, "2"},
        {" ", "A", false, "A"},
        {"", "F", true, "F"},
    };
    for (const auto& p : pripady)
        EXPECT_EQ(core::normalizujObjednavku(t(p.odhlaska), t(p.objednavka), p.bezPravidla2),
                  t(p.vysledek))
            << '"' << p.odhlaska << "\" \"" << p.objednavka << "\" skip=" << p.bezPravidla2;
}

TEST(KodyDneTest, VikendovePoziceOkna)
{
    // The window has 14 positions; only 6, 7, 13 and 14 are weekend positions.
    for (int p = 1; p <= 14; ++p)
        EXPECT_EQ(core::jeVikendovaPozice(p), p == 6 || p == 7 || p == 13 || p == 14) << p;
}

// Every old cancellation code against every kind of terminal character, on a normal day,
// a holiday and each weekend position of the window.
TEST(KodyDneTest, SlouceniSTerminalem)
{
    const char* stareKody[] = {"", " ", "X", "S", "T", "i", "I"};
    // The reason a day reported as not ordered ends up with, by its old code.
    const std::map<QString, QString> duvod{
        {t(""), t("T")}, {t(" "), t("T")}, {t("X"), t("X")}, {t("S"), t("S")},
        {t("T"), t("T")}, {t("i"), t("i")}, {t("I"), t("X")}};
    // '0', '*' and 'N' report the day as not ordered; any other character is taken as the order
    // itself.
    const char16_t znaky[] = {u'0', u'*', u'N', u'1', u'2', u'A'};
    const char* stareObjednavky[] = {"1", "0", " "};

    for (const char* stary : stareKody) {
        for (const char16_t znak : znaky) {
            for (const char* staraObj : stareObjednavky) {
                const KodyDne stare{t(stary), t(staraObj)};
                // Old order codes never matter: e.g. old "I" with '0' gives {"X","0"}, and old "S"
                // with '2' gives {" ","2"}.
                const bool neobjednano = znak == u'0' || znak == u'*' || znak == u'N';
                const KodyDne bezny = neobjednano ? KodyDne{duvod.at(t(stary)), t("0")}
                                                  : KodyDne{t(" "), QString(QChar(znak))};
                const auto popis = [&](int pozice, bool svatek) {
                    return "old \"" + std::string(stary) + "\"/\"" + staraObj + "\" char "
                        + char(znak) + " position " + std::to_string(pozice)
                        + (svatek ? " holiday" : "");
                };
                // Positions 1, 5, 8 and 12 are weekday positions, so these get the normal result.
                for (int pozice : {1, 5, 8, 12})
                    EXPECT_EQ(core::slucSTerminalem(stare, znak, false, pozice), bezny)
                        << popis(pozice, false);
                // A holiday or a weekend position is stored blank whatever was reported.
                const KodyDne prazdne{t(" "), t(" ")};
                // Position 3 is a weekday, so only the holiday flag blanks it; 7 codes × 6
                // characters × 3 orders gives 126 combinations.
                EXPECT_EQ(core::slucSTerminalem(stare, znak, true, 3), prazdne) << popis(3, true);
                for (int pozice : {6, 7, 13, 14})
                    EXPECT_EQ(core::slucSTerminalem(stare, znak, false, pozice), prazdne)
                        << popis(pozice, false);
            }
        }
    }
}

TEST(KodyDneTest, DenOdeslanyDoTerminalu)
{
    struct Pripad {
        const char* popis;
        KodyDne kody;
        bool svatek;
        int pozice;
        bool zrusen;
        Odesilatel kdo;
        char16_t znak;
        KodyDne nove;
    };
    // From the terminal, weekends and holidays send '*' while the codes are still normalised (a
    // holiday on position 2 turns "0" into "1"); a cancelled month sends '*' from the terminal but
    // '0' from the cancellation screen, codes untouched; the screen blanks both codes on holidays
    // and weekends.
    const Pripad pripady[] = {
        {"pattern cancellation sent as 0", {t("S"), t("1")}, false, 2, false,
         Odesilatel::Terminal, u'0', {t("S"), t("0")}},
        {"same from the cancellation screen", {t("S"), t("1")}, false, 2, false,
         Odesilatel::OdhlaskaStravnika, u'0', {t("S"), t("0")}},
        {"Saturday keeps 0, sends *", {t(""), t("0")}, false, 6, false,
         Odesilatel::Terminal, u'*', {t(""), t("0")}},
        {"Sunday keeps a blank order", {t(" "), t(" ")}, false, 14, false,
         Odesilatel::Terminal, u'*', {t(" "), t(" ")}},
        {"weekend still applies rule 1", {t("X"), t("1")}, false, 13, false,
         Odesilatel::Terminal, u'*', {t("X"), t("0")}},
        {"weekday without codes ordered", {t(""), t("")}, false, 3, false,
         Odesilatel::Terminal, u'1', {t(""), t("1")}},
        {"menu code sent as it is", {t(""), t("B")}, false, 9, false,
         Odesilatel::Terminal, u'B', {t(""), t("B")}},
        {"holiday sends * but is normalised", {t(""), t("0")}, true, 2, false,
         Odesilatel::Terminal, u'*', {t(""), t("1")}},
        {"cancelled month sends * even when ordered", {t(""), t("1")}, false, 4, true,
         Odesilatel::Terminal, u'*', {t(""), t("1")}},
        {"cancelled month from the screen sends 0", {t(""), t("1")}, false, 4, true,
         Odesilatel::OdhlaskaStravnika, u'0', {t(""), t("1")}},
        {"screen blanks a holiday", {t("X"), t("0")}, true, 2, false,
         Odesilatel::OdhlaskaStravnika, u'*', {t(" "), t(" ")}},
        {"screen blanks a weekend", {t("X"), t("0")}, false, 7, false,
         Odesilatel::OdhlaskaStravnika, u'*', {t(" "), t(" ")}},
        {"screen weekday ordered", {t(" "), t("0")}, false, 1, false,
         Odesilatel::OdhlaskaStravnika, u'1', {t(" "), t("1")}},
    };
    for (const auto& p : pripady) {
        // den carries both the character to send and the possibly rewritten codes, and both are
        // checked.
        const auto den = core::denProTerminal(p.kody, p.svatek, p.pozice, p.zrusen, p.kdo);
        EXPECT_EQ(den.znak, QChar(p.znak)) << p.popis;
        EXPECT_EQ(den.kody, p.nove) << p.popis;
    }
}

TEST(KodyDneTest, CteniOdhlasekAObjednavek)
{
    // Any non-blank cancellation code cancels the day.
    for (const char* kod : {"X", "S", "T", "i", "I"})
        EXPECT_TRUE(core::denOdhlasen(t(kod))) << kod;
    // A blank code never cancels.
    for (const char* kod : {"", " "})
        EXPECT_FALSE(core::denOdhlasen(t(kod))) << '"' << kod << '"';
    // An online cancellation written back by the class month grid still counts.
    EXPECT_TRUE(core::denOdhlasen(core::kodZMrizkyTridy(core::kodDoMrizkyTridy(t("i")))));

    using core::SazbaDph;
    // Only uppercase A–C give the base rate and D–F the reduced one; lowercase, digits, blank and
    // later letters give none.
    const std::pair<const char*, SazbaDph> dph[] = {
        {"A", SazbaDph::Zakladni}, {"B", SazbaDph::Zakladni}, {"C", SazbaDph::Zakladni},
        {"D", SazbaDph::Snizena},  {"E", SazbaDph::Snizena},  {"F", SazbaDph::Snizena},
        {"1", SazbaDph::Zadna},    {"0", SazbaDph::Zadna},    {"", SazbaDph::Zadna},
        {" ", SazbaDph::Zadna},    {"a", SazbaDph::Zadna},    {"G", SazbaDph::Zadna}};
    for (const auto& [kod, sazba] : dph)
        EXPECT_EQ(core::sazbaDph(t(kod)), sazba) << '"' << kod << '"';

    using Druh = core::Porce::Druh;
    // Digits 1–3 are ordered portions; A/D, B/E and C/F are issued-and-ordered 1, 2 and 3;
    // anything else, "4" included, equals a default Porce.
    const std::pair<const char*, core::Porce> porce[] = {
        {"1", {Druh::Objednano, 1}},        {"2", {Druh::Objednano, 2}},
        {"3", {Druh::Objednano, 3}},        {"A", {Druh::VydanoAObjednano, 1}},
        {"D", {Druh::VydanoAObjednano, 1}}, {"B", {Druh::VydanoAObjednano, 2}},
        {"E", {Druh::VydanoAObjednano, 2}}, {"C", {Druh::VydanoAObjednano, 3}},
        {"F", {Druh::VydanoAObjednano, 3}}, {"0", {}},
        {"4", {}},                          {"", {}},
        {" ", {}},                          {"N", {}}};
    for (const auto& [kod, vysledek] : porce)
        EXPECT_EQ(core::porceZObjednavky(t(kod)), vysledek) << '"' << kod << '"';
}

TEST(KodyDneTest, ZnakPrehleduTridy)
{
    struct Pripad {
        const char* odhlaska;
        const char* objednavka;
        bool sObjednavkou;
        char16_t znak;
    };
    // A cancellation code is shown as it is; otherwise the order is shown only when sObjednavkou
    // is set and the order is non-blank; else '-'.
    const Pripad pripady[] = {
        {"X", "1", true, u'X'},  {"i", "", false, u'i'}, {" ", "2", true, u'2'},
        {"", "2", false, u'-'},  {"", " ", true, u'-'},  {" ", "", false, u'-'},
    };
    for (const auto& p : pripady)
        EXPECT_EQ(core::znakPrehledu(t(p.odhlaska), t(p.objednavka), p.sObjednavkou),
                  QChar(p.znak))
            << '"' << p.odhlaska << "\" \"" << p.objednavka << '"';
}

TEST(KodyDneTest, OnlineZnackyAStav)
{
    struct Znacka {
        bool svatek, vikend, varime, zrusen;
        const char* znacka;
    };
    // A cancelled month gives "Z" over everything; a weekend without cooking gives "N" even on a
    // holiday; otherwise a holiday gives "S"; else "".
    const Znacka znacky[] = {
        {false, false, false, false, ""},
        {true, false, false, false, "S"},
        {false, true, false, false, "N"},
        {false, true, true, false, ""},  // cooking on weekends
        {true, true, false, false, "N"}, // a holiday on a Saturday
        {true, true, true, false, "S"},
        {false, false, false, true, "Z"},
        {true, true, false, true, "Z"},
    };
    for (const auto& z : znacky)
        EXPECT_EQ(core::znackaDneOnline(z.svatek, z.vikend, z.varime, z.zrusen), t(z.znacka))
            << z.svatek << z.vikend << z.varime << z.zrusen;

    // A cancelled day reads "0"; otherwise a blank order reads "1" and any other order is returned
    // as it is, "0" included.
    const std::tuple<const char*, const char*, const char*> stavy[] = {
        {"X", "1", "0"}, {"i", "", "0"}, {"", "", "1"},  {" ", " ", "1"},
        {"", "0", "0"},  {"", "2", "2"}, {" ", "D", "D"},
    };
    for (const auto& [odhl, obj, stav] : stavy)
        EXPECT_EQ(core::stavMinulehoDne(t(odhl), t(obj)), t(stav))
            << '"' << odhl << "\" \"" << obj << '"';
}

TEST(MrizkaDniTest, BarvySloupcu)
{
    // No flag gives no color; the second flag is the holiday one, as its value wins when both are
    // set.
    EXPECT_EQ(core::barvaSloupce(false, false), std::nullopt);
    EXPECT_EQ(core::barvaSloupce(true, false), 255);
    EXPECT_EQ(core::barvaSloupce(false, true), 9042049);
    EXPECT_EQ(core::barvaSloupce(true, true), 9042049); // the holiday wins
}

TEST(MrizkaDniTest, ZahlaviDne)
{
    // 27 September 2019 is a Friday: weekdays show the day number over ".9", while Saturday and
    // Sunday show "So"/"Ne" with an empty month line.
    const QDate patek(2019, 9, 27), sobota(2019, 9, 28), nedele(2019, 9, 29);
    EXPECT_EQ(core::zahlaviDen(patek), t("27"));
    EXPECT_EQ(core::zahlaviMesic(patek), t(".9"));
    EXPECT_EQ(core::zahlaviDen(sobota), t("So"));
    EXPECT_EQ(core::zahlaviMesic(sobota), QString());
    EXPECT_EQ(core::zahlaviDen(nedele), t("Ne"));
    EXPECT_EQ(core::zahlaviMesic(nedele), QString());
}

// September 2019 starts on a Sunday; the 28th (a Saturday) is a holiday.
class ZnackyZari : public ::testing::Test {
protected:
    void SetUp() override
    {
        QList<QDate> dny;
        for (int d = 1; d <= 30; ++d)
            dny << QDate(2019, 9, d);
        // The predicate makes only the 28th a holiday, so the 28th is both a weekend day and a
        // holiday.
        znacky = core::oznacSloupce(dny, [](const QDate& d) { return d.day() == 28; });
    }
    core::ZnackySloupcu znacky;
};

TEST_F(ZnackyZari, TokenyVikenduASvatku)
{
    // Weekend days are written as "s<day>n" in day order, starting with Sunday the 1st; holidays
    // as "a<day>b", so the 28th appears in both strings.
    EXPECT_EQ(znacky.sloupceVikendu, t("s1ns7ns8ns14ns15ns21ns22ns28ns29n"));
    EXPECT_EQ(znacky.sloupceSvatku, t("a28b"));
    for (int d = 1; d <= 30; ++d) {
        const bool vikend = QDate(2019, 9, d).dayOfWeek() >= 6;
        EXPECT_EQ(core::jeVikendovySloupec(znacky, d), vikend) << d; // "s1n" is not "s11n"
        EXPECT_EQ(core::jeSvatecniSloupec(znacky, d), d == 28) << d;  // "a2b" is not "a28b"
    }
}

TEST_F(ZnackyZari, PrepinaniBunek)
{
    // A weekday cell toggles whatever its code; day 11 is a Wednesday.
    EXPECT_TRUE(core::bunkaSePrepina(znacky, 2, t("X")));
    EXPECT_TRUE(core::bunkaSePrepina(znacky, 2, t(" ")));
    EXPECT_TRUE(core::bunkaSePrepina(znacky, 11, t("")));
    EXPECT_FALSE(core::bunkaSePrepina(znacky, 1, t("X")));  // Sunday
    EXPECT_FALSE(core::bunkaSePrepina(znacky, 7, t(" ")));  // Saturday
    EXPECT_FALSE(core::bunkaSePrepina(znacky, 28, t(" "))); // holiday
    // A month cancelled as a whole: no cell toggles.
    for (int d = 1; d <= 30; ++d)
        EXPECT_FALSE(core::bunkaSePrepina(znacky, d, core::zrusenyMesic)) << d;
}

TEST(MrizkaDniTest, MrizkaTridyMaleAVelkeKody)
{
    // Codes show in lowercase, both "I" and "i" as "i", and blanks as empty.
    const std::pair<const char*, const char*> zobrazeni[] = {
        {"X", "x"}, {"S", "s"}, {"T", "t"}, {"i", "i"}, {"I", "i"}, {" ", ""}, {"", ""}};
    for (const auto& [kod, bunka] : zobrazeni)
        EXPECT_EQ(core::kodDoMrizkyTridy(t(kod)), t(bunka)) << '"' << kod << '"';

    // Reading back uppercases, so an "i" written through the grid returns as "I", which still
    // counts as a cancellation.
    const std::pair<const char*, const char*> zapis[] = {
        {"x", "X"}, {"X", "X"}, {"i", "I"}, {"s", "S"}, {" ", ""}, {"", ""}};
    for (const auto& [bunka, kod] : zapis)
        EXPECT_EQ(core::kodZMrizkyTridy(t(bunka)), t(kod)) << '"' << bunka << '"';
}

} // namespace
