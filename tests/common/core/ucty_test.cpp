#include "common/core/karta.h"
#include "common/core/ucty.h"

#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// What the card, the school record and the bank files refuse, and with which message.
TEST(VstupyTest, DinerAccountAndBankCode)
{
    struct Pripad {
        const char* ucet;
        const char* kod;
        const char* chybaUctu;   // start of the message; "" when the account will do
        const char* chybaKodu;
        const char* proBanku;    // what the bank file says; "" when the row can go
    };
    const Pripad pripady[] = {
        {"H", "", "", "", "účet „H“ není číslo účtu"},
        {"*", "", "", "", "účet „*“ není číslo účtu"},
        {"F", "0100", "", "", "účet „F“ není číslo účtu"},
        {"F", "010", "", "Chybný kod banky!", "účet „F“"},
        {"19-2000145399", "0800", "", "", ""},
        {"123456-1234567890", "0100", "", "", ""},
        {"1", "0100", "", "", ""},
        {"123456789", "", "", "Chybný kod banky! K číslu účtu 123456789 patří", "kód banky „“ nemá 4 číslice"},
        {"123456789", "080", "", "Chybný kod banky! K číslu", "kód banky „080“ nemá 4 číslice"},
        {"123456789", "08a0", "", "Chybný kod banky! K číslu", "kód banky „08a0“"},
        // A blank moves every later field of the bank's line.
        {"123 4567890", "0100", "Účet „123 4567890“ nemá správný tvar. Napište H (hotově)", "Chybný kod banky!",
         "účet „123 4567890“"},
        {"1234567890123456", "0100", "Účet „1234567890123456“ nemá správný tvar", "Chybný", "účet"},
        {"1234567-123", "0100", "Účet „1234567-123“", "Chybný", "účet"},
        {"1234567890/0100", "", "Účet „1234567890/0100“", "", "účet"},
        {"-123", "0100", "Účet", "Chybný", "účet"},
        {"12-", "0100", "Účet", "Chybný", "účet"},
        {"1-2-3", "0100", "Účet", "Chybný", "účet"},
        {"h", "", "Účet „h“", "", "účet"},
        {"", "", "", "", "účet „“"},   // no payment type: no file takes the diner
        {"HH", "", "Účet", "", "účet"},
    };
    const auto zacina = [](const QString& text, const char* zacatek) {
        return *zacatek ? text.startsWith(QString::fromUtf8(zacatek)) : text.isEmpty();
    };
    for (const Pripad& p : pripady) {
        const QString ucet = QString::fromUtf8(p.ucet);
        const QString kod = QString::fromUtf8(p.kod);
        EXPECT_PRED2(zacina, core::chybaUctu(ucet), p.chybaUctu) << p.ucet;
        if (*p.chybaUctu == 0)
            EXPECT_PRED2(zacina, core::chybaKoduBanky(ucet, kod), p.chybaKodu) << p.ucet << "/" << p.kod;
        EXPECT_PRED2(zacina, core::chybaUctuProBanku(ucet, kod), p.proBanku) << p.ucet << "/" << p.kod;
    }
}

TEST(VstupyTest, WeightedCheckOfAccountNumbers)
{
    for (const char* dobry : {"19-2000145399", "2000145399", "000019-2000145399", "0"})
        EXPECT_TRUE(core::vahyUctuSedi(QLatin1String(dobry))) << dobry;
    for (const char* spatny : {"19-2000145398", "18-2000145399", "1234567890"})
        EXPECT_FALSE(core::vahyUctuSedi(QLatin1String(spatny))) << spatny;
}

// A check over its texts: the start of its message for each, "" where the text will do.
struct Kontrola {
    const char* nazev;
    QString (*chyba)(const QString&);
    std::vector<std::pair<const char*, const char*>> pripady;
};

void over(const Kontrola& k)
{
    for (const auto& [text, zacatek] : k.pripady) {
        const QString chyba = k.chyba(QString::fromUtf8(text));
        EXPECT_TRUE(*zacatek ? chyba.startsWith(QString::fromUtf8(zacatek)) : chyba.isEmpty())
            << k.nazev << ": " << text << " " << chyba.toStdString();
    }
}

TEST(VstupyTest, ChipAndGroup)
{
    over({"chip",
          core::chybaCipu,
          {
              {"", ""},
              {"AB12CD34", ""},
              {"SHORT1", "Čip „SHORT1“ nemá 8 znaků. Opravte jej"},
              {"AB12CD345", "Čip „AB12CD345“ nemá 8 znaků"},
              {"AB12 D34", "Čip „AB12 D34“ obsahuje mezeru"},
          }});
    // A chip typed by hand reads as the reader's would.
    EXPECT_EQ(core::cipJakoZeCtecky(QStringLiteral("ab+ěščřž")), QStringLiteral("AB123456"));

    over({"group",
          core::chybaSkupiny,
          {
              {"0", ""},
              {"3", ""},
              {"12", ""},
              {"A", "Skupina „A“ není celé číslo. Napište číslo skupiny"},
              {"", "Skupina „“ není"},
              {"02", "Skupina „02“"},     // "02" is below 4 and would take two places of the record
              {"-1", "Skupina „-1“"},
              {" 2", "Skupina „ 2“"},
              {"1234567890", "Skupina"},  // no whole number of the terminal's
          }});
}

TEST(VstupyTest, SchoolRecord)
{
    // Hostile values the savings-bank file name would be built from.
    const char* sberny = "Sběrný účet „";
    over({"collecting account",
          core::chybaSbernehoUctu,
          {{"", ""}, {"1234567890", ""}, {"19-2000145399", ""}, {"a\\..\\..\\12", sberny}, {"x/../../.12", sberny},
           {"12345678.90", sberny}, {"1234 567890", sberny}, {"H", sberny}}});

    const char* slozenka = "Číslo souboru složenky „";
    over({"postal file number",
          core::chybaSouboruSlozenky,
          {{"", ""}, {"SL0001", ""}, {"slož01", ""}, {"..\\x", slozenka}, {"a/b", slozenka}, {"SL 01", slozenka},
           {"SL*", slozenka}, {"SL.001", slozenka}}});
}

} // namespace
