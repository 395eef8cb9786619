/*
 * Tests the payment entry dialog TFzapla through the ZaplaTest helpers. platba and mesic seed meal
 * rows, zapla opens the dialog and hands it to a callback, vs types a variable symbol, and stav
 * joins the visible fields with "|". While a diner is loaded, f.Tag is 1, and it goes back to 0
 * once the form is cleared. "Zapsat" stores the paid amount and date in the jidlo row, which
 * uhrady and hodnota read back, and any message box must be declared first in ScriptedAnswers.
 */
#include "tests/payments/zapla.h"

using namespace billingtest;

namespace {

TEST_F(ZaplaTest, TheMonthOwesEveryKindAndThePaymentGoesToKindOne)
{
    // Diner 1 owes 420.00 + 105.00 = 525.00 for March over two meal kinds. Kind 1 already has
    // 100.00 paid on 2 April, the date the form then shows.
    platba(1, 3, 1, "420.00", "100.00", "2019-04-02");
    platba(1, 3, 2, "105.00", "33.00", "2019-04-03");
    platform::ScriptedAnswers boxy;
    // Expected for the last "Zapsat", pressed with nothing loaded.
    boxy.expectContains("Není načten žádný strávník");
    zapla([&](TFzapla &f) {
        // On show nothing is loaded, the period is 3/2019 and the date is 31.3.2019.
        EXPECT_EQ(stav(f), "||||3/2019|0,00|0,00|31.3.2019") << "empty on show, the current month";
        vs(f, "190310507");
        EXPECT_EQ(f.Tag, 1);
        EXPECT_EQ(stav(f), "Novák Jan|1|5A|7|3/2019|525,00|100,00|2.4.2019");
        EXPECT_EQ(f.EditULICE->text(), "Dlouhá 1");
        EXPECT_EQ(f.EditPSC->text() + " " + f.EditMESTO->text(), "60200 Brno");
        EXPECT_EQ(f.EditUCET->text(), "H");
        EXPECT_EQ(f.EditSS->text(), "77");

        // Paying 525,00 writes the whole sum to kind 1, and kind 2 keeps its own 33.00.
        f.suiNumberEditUhrazeno->setText("525,00");
        f.DateEdit1->setDate(QDate(2019, 4, 10));
        platform::clickButton(f, "Zapsat");
        EXPECT_EQ(stav(f), "||||3/2019|0,00|0,00|31.3.2019") << "ready for the next symbol";
        EXPECT_EQ(f.suiEditVS->text(), "");
        EXPECT_EQ(f.Tag, 0);
        EXPECT_EQ(uhrady(1, 3), QStringList({"1|525.00|2019-04-10", "2|33.00|2019-04-03"}));
        // A second "Zapsat" after the clear only shows the "nothing loaded" box and writes
        // nothing.
        platform::clickButton(f, "Zapsat");
    });
    EXPECT_EQ(boxy.pending(), 0);
    EXPECT_EQ(uhrady(1, 3), QStringList({"1|525.00|2019-04-10", "2|33.00|2019-04-03"}));
}

// A symbol reads as year, month, a three-digit class code and a two-digit pupil number. For
// example, 190310507 gives 3/2019 and pupil 7 of 5A, and a leading 9 marks a one-time advance. A
// symbol outside the school year, or of the wrong shape, shows one box and clears the form.
TEST_F(ZaplaTest, TheSymbolIsDecodedWithItsSchoolYear)
{
    // October 2018 and January 2019 rows for diner 1, so symbols of both halves of the school year
    // find an amount.
    mesic(1, 10, 1, "25.00", {}, {}, "", "0", "550.00");
    mesic(1, 1, 1, "25.00", {}, {}, "", "0", "500.00");
    struct Pripad {
        QString vs;
        QString stav;
        QString zprava;   // the box shown, empty: none
    };
    const QList<Pripad> pripady = {
        {"181010507", "Novák Jan|1|5A|7|10/2018|550,00|0,00|31.3.2019", ""},
        {"190110507", "Novák Jan|1|5A|7|1/2019|500,00|0,00|31.3.2019", ""},
        {"190310511", "Dvořák Petr|2|5A|11|3/2019|0,00|0,00|31.3.2019", ""},
        {"9190310502", "Beneš Ivan|5|5A|2|3/2019|0,00|0,00|31.3.2019", ""},           // one-time advance
        {"190301101", "Malý Tomáš|6|11|1|3/2019|0,00|0,00|31.3.2019", ""},
        {"190310599", "||5A|99|3/2019|0,00|0,00|31.3.2019", ""},                      // no such pupil
        {"190399907", "|||07|3/2019|0,00|0,00|31.3.2019", ""},                        // no such class
        {"191010507", "||||3/2019|0,00|0,00|31.3.2019", "jiného školního roku"},      // October 2019
        {"180310507", "||||3/2019|0,00|0,00|31.3.2019", "jiného školního roku"},      // March 2018
        {"8190310507", "||||3/2019|0,00|0,00|31.3.2019", "není variabilní symbol"},
        {"19x310507", "||||3/2019|0,00|0,00|31.3.2019", "není variabilní symbol"},
        {"19131050", "||||3/2019|0,00|0,00|31.3.2019", "není variabilní symbol"},
        {"191310507", "||||3/2019|0,00|0,00|31.3.2019", "není variabilní symbol"},    // month 13
    };
    for (const Pripad &c : pripady) {
        platform::ScriptedAnswers boxy;
        if (!c.zprava.isEmpty())
            boxy.expectContains(c.zprava);
        zapla([&](TFzapla &f) {
            // The period is set to 4 first, so a decoded symbol is seen to set its own period.
            f.obdobi->suiSpinEdit1->setValue(4);
            // Loads a diner first, so each refused symbol is shown to clear what was loaded.
            vs(f, "190310507");   // something loaded that a refused symbol clears
            vs(f, c.vs);
            EXPECT_EQ(stav(f), c.stav) << c.vs.toStdString();
        });
        EXPECT_EQ(boxy.pending(), 0) << c.vs.toStdString();
        // A box appears exactly when the case names one.
        EXPECT_EQ(boxy.shown().size(), c.zprava.isEmpty() ? 0 : 1) << c.vs.toStdString();
    }
}

// Nothing may be written for a month in which the loaded diner has no row, nor after a change of
// period has cleared the form.
TEST_F(ZaplaTest, NothingIsWrittenWithoutTheLoadedDinersMonth)
{
    platba(1, 3, 1, "475.00", "0", "");
    platform::ScriptedAnswers boxy;
    boxy.expectContains("není číslo v korunách a haléřích");
    boxy.expectContains("nemá za období 4/2019 řádek stravného");
    boxy.expectContains("Není načten žádný strávník");
    // The search dialog returns id 1, then 0 (cancelled), then 1.
    hledani.ids = {1, 0, 1};
    zapla([&](TFzapla &f) {
        // The diner search; a cancelled one keeps what is loaded.
        platform::clickButton(f, "?");
        EXPECT_EQ(stav(f), "Novák Jan|1|5A|7|3/2019|475,00|0,00|31.3.2019");
        platform::clickButton(f, "?");
        EXPECT_EQ(f.Tag, 1);

        // Three decimal places are refused, and the diner stays loaded for a correction.
        f.suiNumberEditUhrazeno->setText("4,755");
        platform::clickButton(f, "Zapsat");
        EXPECT_EQ(f.Tag, 1) << "the amount can be corrected";

        // A month without the diner's row.
        f.obdobi->suiSpinEdit1->setValue(4);
        EXPECT_EQ(f.Tag, 0) << "another month clears what was loaded";
        // The search loads the diner with 4/2019 and nothing owed. "Zapsat" then gives the "no row
        // for 4/2019" box.
        platform::clickButton(f, "?");
        EXPECT_EQ(stav(f), "Novák Jan|1|5A|7|4/2019|0,00|0,00|31.3.2019");
        f.suiNumberEditUhrazeno->setText("100");
        platform::clickButton(f, "Zapsat");

        vs(f, "190310507");
        f.suiNumberEditUhrazeno->setText("475");
        // Changing the period after loading clears the form, so this "Zapsat" shows "nothing
        // loaded".
        f.obdobi->suiSpinEdit1->setValue(5);
        EXPECT_EQ(stav(f), "||||5/2019|0,00|0,00|31.3.2019");
        platform::clickButton(f, "Zapsat");
    });
    EXPECT_EQ(boxy.pending(), 0);
    // No jidlo row gained a paid amount or a payment date.
    EXPECT_EQ(hodnota("select count(*) from jidlo where uhrazeno<>0 or dat_uhrady is not null"), "0");
}

// The road of the month's bill: the settlement bills March, one payment is entered by its
// symbol, and the non-payer list of March no longer shows that diner.
TEST_F(ZaplaTest, APaidBillLeavesTheNonPayerList)
{
    // Runs the non-payer settlement for March 2019 over all classes with payment types "S*HBF",
    // then lists each resulting disketa row as id|castka|uhrazeno.
    const auto neplatici = [this] {
        disketa.rezim = billing::rvNeplatici;
        disketa.idZaka = 0;
        disketa.filtrTrid.clear();
        disketa.typyPlateb = "S*HBF";
        disketa.mesicVypoctu = 3;
        disketa.rokVypoctu = 2019;
        platform::ModalDriver driver([](QDialog &) {});
        EXPECT_TRUE(disketa.vypocti());
        QStringList out;
        for (const auto &r : radky("select id, castka, uhrazeno from disketa order by id"))
            out << r["id"] + "|" + r["castka"] + "|" + r["uhrazeno"];
        return out;
    };

    // The settlement generates March's bills first.
    ukaz([&](TFvyucto &f) {
        f.obdobi->suiSpinEdit1->setValue(3);
        platform::clickButton(f, "Generuj");
        EXPECT_EQ(tiskova(f), QStringList({"Tisk", "xls"}));
    });
    const QStringList predtim = {"1|675.00|0.00", "2|800.00|0.00", "3|650.00|0.00", "4|585.00|0.00",
                                 "5|400.00|0.00", "6|400.00|0.00", "7|650.00|0.00"};
    EXPECT_EQ(neplatici(), predtim);

    zapla([&](TFzapla &f) {
        vs(f, "190310507");
        // The amount field groups digits with a no-break space, which is turned into a plain space
        // before comparing.
        EXPECT_EQ(f.suiNumberEditCastka->text().replace(QChar(0xA0), ' '), "675,00");
        f.suiNumberEditUhrazeno->setText("675,00");
        platform::clickButton(f, "Zapsat");
        // Dvořák pays less than billed: he stays.
        vs(f, "190310511");
        f.suiNumberEditUhrazeno->setText("799,99");
        platform::clickButton(f, "Zapsat");
    });
    // Diner 1, paid in full, leaves the list. Diner 2 paid 799.99 of 800.00 and stays.
    EXPECT_EQ(neplatici(), QStringList({"2|800.00|799.99", "3|650.00|0.00", "4|585.00|0.00", "5|400.00|0.00", "6|400.00|0.00",
                                        "7|650.00|0.00"}));
}

}  // namespace
