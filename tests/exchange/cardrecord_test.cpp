/*
 * Tests the fixed-width text exchanged with the card terminal: the 70-character card record, the
 * 14-character names put into it, group characters, chip-swap rows and the request lines for
 * sending, receiving, stopping, starting and reading a card. A record is Q0001, an 8-character
 * chip, one group character, 14 day codes, 28 asterisks of filler and a 14-character name, in that
 * order. Reading takes only the chip and the day codes back out.
 */
#include "exchange/cardrecord.h"

#include "platform/base/inifile.h"
#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace terminal;

// Filler of n asterisks, used where a record carries no data.
QString hvezdicky(int n)
{
    return QString(n, u'*');
}

TEST(CardRecordTest, OknoZacinaPondelimTydne)
{
    // 2.3.2026 is a Monday.
    for (int den = 2; den <= 8; ++den)
        EXPECT_EQ(pondeliTydne(QDate(2026, 3, den)), QDate(2026, 3, 2)) << den;
    // A Sunday belongs to the week that started six days earlier.
    EXPECT_EQ(pondeliTydne(QDate(2026, 3, 1)), QDate(2026, 2, 23)); // a Sunday
    // Position 1 is the start date itself and position 14 is thirteen days later, across a month
    // boundary here.
    EXPECT_EQ(datumPozice(QDate(2026, 8, 31), 1), QDate(2026, 8, 31));
    EXPECT_EQ(datumPozice(QDate(2026, 8, 31), 14), QDate(2026, 9, 13));
}

TEST(CardRecordTest, ZnakSkupiny)
{
    const struct {
        const char* skupina;
        const char* znak;
    } pripady[] = {{"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"},
                   {"4", "4"}, {"5", "4"}, {"7", "4"}, {"9", "4"}};
    for (const auto& p : pripady)
        EXPECT_EQ(znakSkupiny(QString::fromLatin1(p.skupina)), QString::fromLatin1(p.znak))
            << p.skupina;
    for (const char* spatna : {"", " ", "a"})
        EXPECT_THROW(znakSkupiny(QString::fromLatin1(spatna)), platform::ConversionError)
            << '"' << spatna << '"';
}

// Diacritics are dropped where a plain letter exists, and both forms are cut or padded with blanks
// to 14. The send form capitalises each word, so NOVÁK becomes Novak, while the single-card form
// keeps the case and adds the first letter of a third word, as with M for Marie.
TEST(CardRecordTest, JmenaVZaznamech)
{
    const struct {
        QString jmeno;
        QString odeslani;
        QString jednaKarta;
    } pripady[] = {
        {QStringLiteral("NOVÁK Jan"), QStringLiteral("NovakJan      "),
         QStringLiteral("NOVAKJan      ")},
        {QStringLiteral("Šťastná Růžena Marie"), QStringLiteral("StastnaRuzena "),
         QStringLiteral("StastnaRuzenaM")},
        // one word: that word alone, filled to 14
        {QStringLiteral("Žofie"), QStringLiteral("Zofie         "),
         QStringLiteral("Zofie         ")},
        // words are separated by single blanks: the second word of "a  b" is empty
        {QStringLiteral("Novák  Jan"), QStringLiteral("Novak         "),
         QStringLiteral("NovakJan      ")},
        {QStringLiteral("Wolfeschlegelsteinová Ela"), QStringLiteral("Wolfeschlegels"),
         QStringLiteral("Wolfeschlegels")},
        // letters Windows-1250 has without a plain form stay
        {QStringLiteral("łucja kot"), QStringLiteral("ŁucjaKot      "),
         QStringLiteral("łucjakot      ")},
        {QString(), QString(14, u' '), QString(14, u' ')},
    };
    for (const auto& p : pripady) {
        EXPECT_EQ(jmenoOdeslani(p.jmeno), p.odeslani) << p.jmeno.toStdString();
        EXPECT_EQ(jmenoJedneKarty(p.jmeno), p.jednaKarta) << p.jmeno.toStdString();
    }
}

TEST(CardRecordTest, ZaznamKartyMaPevneRozlozeni)
{
    // A chip of 8, group 2, 14 day codes and a 14-character name give exactly 70 characters.
    const QString zaznam = zaznamKarty(QStringLiteral("0A1B2C3D"), QStringLiteral("2"),
                                       QStringLiteral("1102A**1111**0"),
                                       QStringLiteral("NovakJan      "));
    ASSERT_EQ(zaznam.size(), 70);
    EXPECT_EQ(zaznam.mid(0, 5), QStringLiteral("Q0001"));
    EXPECT_EQ(zaznam.mid(5, 8), QStringLiteral("0A1B2C3D"));
    EXPECT_EQ(zaznam.mid(13, 1), QStringLiteral("2"));
    EXPECT_EQ(zaznam.mid(14, 14), QStringLiteral("1102A**1111**0"));
    EXPECT_EQ(zaznam.mid(28, 28), hvezdicky(28));
    EXPECT_EQ(zaznam.mid(56), QStringLiteral("NovakJan      "));

    const auto precteny = prectiZaznamKarty(zaznam);
    ASSERT_TRUE(precteny);
    EXPECT_EQ(precteny->karta, QStringLiteral("0A1B2C3D"));
    EXPECT_EQ(precteny->dny, QStringLiteral("1102A**1111**0"));

    // A chip of another length would shift every field after it.
    for (const char* karta : {"", "1234567", "123456789"})
        EXPECT_THROW(zaznamKarty(QString::fromLatin1(karta), QStringLiteral("1"),
                                 QString(14, u'1'), QString()),
                     std::invalid_argument)
            << karta;
    EXPECT_THROW(zaznamKarty(QStringLiteral("12345678"), QStringLiteral("1"), QString(13, u'1'),
                             QString()),
                 std::invalid_argument);
}

TEST(CardRecordTest, CteniZaznamu)
{
    const QString dny = QStringLiteral("10N*A**20BE**0");
    // The terminal's own positions 2..5, 14 and 29..70 are not used.
    const auto zaznam = prectiZaznamKarty(QStringLiteral("Q9999ABCDEFGH7") + dny);
    ASSERT_TRUE(zaznam);
    EXPECT_EQ(zaznam->karta, QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(zaznam->dny, dny);

    // An empty line, a line that is not a record, a lowercase q and a line one day code short are
    // all rejected.
    for (const QString& radek : {QString(), QStringLiteral("O11"),
                                 QStringLiteral("q0001ABCDEFGH1") + dny,
                                 QStringLiteral("Q0001ABCDEFGH1") + dny.left(13)})
        EXPECT_FALSE(prectiZaznamKarty(radek)) << radek.toStdString();
}

TEST(CardRecordTest, VymenaCipu)
{
    const QString stary = QStringLiteral("Q0001OLDCHIP13") + QStringLiteral("1100A**0111**1")
        + QStringLiteral("abcdefghijklmnopqrstuvwxyzAB") + QStringLiteral("NovakJan      ");
    ASSERT_EQ(stary.size(), 70);

    // The cancelled row keeps the first 14 characters (prefix, chip and group) and replaces the
    // rest with 42 asterisks and CipZrusen padded to 14; a line shorter than that throws.
    const QString zrusena = radekStareKarty(stary);
    EXPECT_EQ(zrusena, QStringLiteral("Q0001OLDCHIP13") + hvezdicky(42)
                           + QStringLiteral("CipZrusen     "));
    EXPECT_EQ(zrusena.size(), 70);
    EXPECT_THROW(radekStareKarty(QStringLiteral("Q0001")), std::invalid_argument);

    // The new chip keeps the old record's days; without an old record it orders every
    // weekday.
    EXPECT_EQ(zaznamNoveKarty(QStringLiteral("NEWCHIP1"), QStringLiteral("2"), stary,
                              QStringLiteral("NovakJan")),
              QStringLiteral("Q0001NEWCHIP12") + stary.mid(14, 42)
                  + QStringLiteral("NovakJan      "));
    // Without an old record the days are 1 on every weekday and an asterisk on each weekend day
    // over the two weeks.
    EXPECT_EQ(zaznamNoveKarty(QStringLiteral("NEWCHIP1"), QStringLiteral("4"), QString(),
                              QStringLiteral("NovakJan")),
              QStringLiteral("Q0001NEWCHIP14") + QStringLiteral("11111**11111**") + hvezdicky(28)
                  + QStringLiteral("NovakJan      "));

    EXPECT_EQ(pozadavekZmenyKarty(zrusena, QStringLiteral("Q-new")),
              QStringList({zrusena, QStringLiteral("Q-new")}));
    // With no old row, the change request holds only the new record.
    EXPECT_EQ(pozadavekZmenyKarty(QString(), QStringLiteral("Q-new")),
              QStringList{QStringLiteral("Q-new")});
}

TEST(CardRecordTest, PozadavekPlnehoOdeslani)
{
    QStringList zaznamy;
    for (int i = 0; i < 120; ++i)
        zaznamy << zaznamKarty(QStringLiteral("%1").arg(i, 8, 10, QChar(u'0')),
                               QStringLiteral("1"), QString(14, u'1'), QStringLiteral("X"));
    // A Sunday's send opens the window on the Monday six days before.
    const QDate pondeli = pondeliTydne(QDate(2026, 3, 8));
    // 120 records plus five framing lines give 125: O00, which is also the stop request, then C,
    // two W lines with the Mondays of the two weeks as yyyyMMdd, the records, and O11, which is
    // also the start request.
    const QStringList radky = pozadavekOdeslani(pondeli, zaznamy);
    ASSERT_EQ(radky.size(), 125);
    EXPECT_EQ(radky.mid(0, 4), QStringList({QStringLiteral("O00"), QStringLiteral("C"),
                                            QStringLiteral("W1120260302"),
                                            QStringLiteral("W2120260309")}));
    EXPECT_EQ(radky.mid(4, 120), zaznamy);
    EXPECT_EQ(radky.last(), QStringLiteral("O11"));

    EXPECT_EQ(pozadavekPrijmu(), QStringList{QStringLiteral("Y")});
    EXPECT_EQ(pozadavekStop(), QStringList{QStringLiteral("O00")});
    EXPECT_EQ(pozadavekStart(), QStringList{QStringLiteral("O11")});
    // A card read is P0001 followed by the 8-character chip.
    EXPECT_EQ(pozadavekCteniKarty(QStringLiteral("0A1B2C3D")),
              QStringList{QStringLiteral("P00010A1B2C3D")});
}

} // namespace
