#include "common/core/karta.h"
#include "common/core/ucty.h"

#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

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

TEST(VstupyTest, ChipAndGroup)
{
    struct Pripad {
        const char* text;
        const char* chyba;   // start of the message; "" when it will do
    };
    const Pripad cipy[] = {
        {"", ""},
        {"AB12CD34", ""},
        {"SHORT1", "Čip „SHORT1“ nemá 8 znaků. Opravte jej"},
        {"AB12CD345", "Čip „AB12CD345“ nemá 8 znaků"},
        {"AB12 D34", "Čip „AB12 D34“ obsahuje mezeru"},
    };
    for (const Pripad& c : cipy) {
        const QString chyba = core::chybaCipu(QString::fromUtf8(c.text));
        EXPECT_TRUE(*c.chyba ? chyba.startsWith(QString::fromUtf8(c.chyba)) : chyba.isEmpty()) << c.text << chyba.toStdString();
    }
    // A chip typed by hand reads as the reader's would.
    EXPECT_EQ(core::cipJakoZeCtecky(QStringLiteral("ab+ěščřž")), QStringLiteral("AB123456"));

    const Pripad skupiny[] = {
        {"0", ""},
        {"3", ""},
        {"12", ""},
        {"A", "Skupina „A“ není celé číslo. Napište číslo skupiny"},
        {"", "Skupina „“ není"},
        {"02", "Skupina „02“"},     // "02" is below 4 and would take two places of the record
        {"-1", "Skupina „-1“"},
        {" 2", "Skupina „ 2“"},
        {"1234567890", "Skupina"},  // no whole number of the terminal's
    };
    for (const Pripad& s : skupiny) {
        const QString chyba = core::chybaSkupiny(QString::fromUtf8(s.text));
        EXPECT_TRUE(*s.chyba ? chyba.startsWith(QString::fromUtf8(s.chyba)) : chyba.isEmpty()) << s.text << chyba.toStdString();
    }
}

TEST(VstupyTest, SchoolRecord)
{
    for (const char* dobry : {"", "1234567890", "19-2000145399"})
        EXPECT_EQ(core::chybaSbernehoUctu(QLatin1String(dobry)), QString()) << dobry;
    // Hostile values the savings-bank file name would be built from.
    for (const char* spatny : {"a\\..\\..\\12", "x/../../.12", "12345678.90", "1234 567890", "H"})
        EXPECT_TRUE(core::chybaSbernehoUctu(QLatin1String(spatny)).startsWith(QStringLiteral("Sběrný účet „")))
            << spatny;

    for (const char* dobry : {"", "SL0001", "slož01"})
        EXPECT_EQ(core::chybaSouboruSlozenky(QString::fromUtf8(dobry)), QString()) << dobry;
    for (const char* spatny : {"..\\x", "a/b", "SL 01", "SL*", "SL.001"})
        EXPECT_TRUE(core::chybaSouboruSlozenky(QString::fromUtf8(spatny))
                        .startsWith(QStringLiteral("Číslo souboru složenky „")))
            << spatny;
}

} // namespace
