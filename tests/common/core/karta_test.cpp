/*
 * Checks the card helpers: how a reader's scan becomes a chip code, how the lowest free diner
 * number is chosen, and which bank-code lengths pass. Each case table is run in one loop, and the
 * scanned text goes with any failure.
 */
#include "common/core/karta.h"

#include "tests/support/qstring_print.h"

#include <gtest/gtest.h>

namespace {

TEST(KartaTest, CipZeSkenu)
{
    struct Pripad {
        const char* sken;
        const char* cip;
    };
    // Only characters 4 to 11 of the scan are kept. For "001a1b2c3d4e5f" that is "a1b2c3d4", which
    // becomes "A1B2C3D4". A scan of three characters or fewer gives an empty chip.
    const Pripad pripady[] = {
        // The top-row keys 1..8 of the Czech layout, unshifted and as capitals.
        {"xyz+ěščřžýá", "12345678"},
        {"XYZ+ĚŠČŘŽÝÁ", "12345678"},
        {"000íé", "90"},
        // Letters a..z in upper case; other letters stay as typed.
        {"001a1b2c3d4e5f", "A1B2C3D4"},
        {"000ňa", "ňA"},
        // Characters 4..11 only.
        {"0001234567890", "12345678"},
        {"abc1234567", "1234567"},
        {"abcd", "D"},
        {"abc", ""},
        {"", ""},
    };
    for (const Pripad& p : pripady)
        EXPECT_EQ(core::cipZeSkenu(QString::fromUtf8(p.sken)), QString::fromUtf8(p.cip)) << p.sken;
}

TEST(KartaTest, VolneCisloZaka)
{
    // The result is the lowest number from 1 up that is not taken. Zero in the set takes no place,
    // so {0, 2} still gives 1.
    EXPECT_EQ(core::volneCisloZaka({1, 2, 4}), 3);
    EXPECT_EQ(core::volneCisloZaka({}), 1);
    EXPECT_EQ(core::volneCisloZaka({0, 2}), 1);
    QSet<int> plna;
    for (int i = 1; i <= 98; ++i)
        plna.insert(i);
    // With 1 to 98 taken the answer is 99. Once 99 is taken as well, no number is left and the
    // result is nullopt.
    EXPECT_EQ(core::volneCisloZaka(plna), 99);
    plna.insert(99);
    EXPECT_EQ(core::volneCisloZaka(plna), std::nullopt);
}

TEST(KartaTest, KodBanky)
{
    for (const char* dobry : {"", "0800", "2010"})
        EXPECT_TRUE(core::kodBankyPlatny(QLatin1String(dobry))) << dobry;
    for (const char* spatny : {"080", "08000", "1"})
        EXPECT_FALSE(core::kodBankyPlatny(QLatin1String(spatny))) << spatny;
}

} // namespace
