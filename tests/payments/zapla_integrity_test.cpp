// Payment entry with a symbol that two diners share (one pupil number given twice in a class):
// nobody is picked, both are named, nothing is booked.
#include "tests/payments/zapla.h"

using namespace billingtest;

namespace {

TEST_F(ZaplaTest, ASymbolOfTwoDinersLoadsNobodyAndNamesBoth)
{
    zak(8, "Nováková Jana", "5A", 7, "H");
    mesic(8, 3, 1, "25.00");
    platba(1, 3, 1, "420.00", "0", "");
    platba(8, 3, 1, "300.00", "0", "");
    platform::ScriptedAnswers boxy;
    boxy.expectContains("Variabilní symbol 190310507 má více strávníků: Novák Jan (5A, id 1), Nováková Jana (5A, id 8). "
                        "Nelze poznat, kdo platil, nic nebylo načteno.");
    boxy.expectContains("Není načten žádný strávník");
    zapla([&](TFzapla &f) {
        vs(f, "190310507");
        EXPECT_EQ(f.Tag, 0);
        EXPECT_EQ(stav(f), "||5A|07|3/2019|0,00|0,00|31.3.2019");
        f.suiNumberEditUhrazeno->setText("420,00");
        platform::clickButton(f, "Zapsat");

        // Chosen by the search, the payer's month is booked as usual.
        hledani.ids = {8};
        platform::clickButton(f, "?");
        EXPECT_EQ(f.Tag, 8);
        f.suiNumberEditUhrazeno->setText("300,00");
        f.DateEdit1->setDate(QDate(2019, 4, 10));
        platform::clickButton(f, "Zapsat");
    });
    EXPECT_EQ(boxy.pending(), 0);
    EXPECT_EQ(uhrady(1, 3).value(0), "1|0.00|");
    EXPECT_EQ(uhrady(8, 3).value(0), "1|300.00|2019-04-10");
}

}  // namespace
