// A payment entered by hand carries the date it was paid; amount and date both cleared take
// the payment back.
#include "tests/payments/zapla.h"

using namespace billingtest;

namespace {

TEST_F(ZaplaTest, AnAmountWithoutItsDateIsRefusedAndNothingWritten)
{
    const QString bezData = QStringLiteral("nemá datum úhrady, nic nebylo zapsáno");
    const struct {
        const char *zaplaceno;
        QDate dne;                 // invalid: "Dne" cleared
        const char *zprava;        // part of the refusal; empty: written
        const char *ulozeno;       // the kind-1 row afterwards: paid|date
    } pripady[] = {
        {"525,00", QDate(), "nemá datum úhrady", "100.00|2019-04-02"},
        {"-20,00", QDate(), "nemá datum úhrady", "100.00|2019-04-02"},
        {"525,00", QDate(2019, 4, 10), "", "525.00|2019-04-10"},
        {"0,00", QDate(2019, 4, 11), "", "0.00|2019-04-11"},
        {"", QDate(2019, 4, 12), "není číslo", "0.00|2019-04-11"},
        // Both cleared, or the amount 0 without a date: the payment taken back.
        {"", QDate(), "", "0.00|"},
        {"0,00", QDate(), "", "0.00|"},
    };
    // The refusal texts are queued in table order, so the boxes must appear in that same order.
    platform::ScriptedAnswers boxy;
    for (const auto &c : pripady) {
        if (*c.zprava)
            boxy.expectContains(QString::fromUtf8(c.zprava));
    }
    // Starting state is 100.00 paid on 2019-04-02. The first two cases are refused and must leave
    // it untouched.
    platba(1, 3, 1, "525.00", "100.00", "2019-04-02");
    zapla([&](TFzapla &f) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        int zprav = 0;
        for (const auto &c : pripady) {
            SCOPED_TRACE(std::string(c.zaplaceno) + " " + c.dne.toString("d.M.yyyy").toStdString());
            // The symbol is entered again in each case, because a successful write sets Tag back
            // to 0.
            vs(f, "190310507");
            ASSERT_EQ(f.Tag, 1);
            f.suiNumberEditUhrazeno->setText(QString::fromUtf8(c.zaplaceno));
            f.DateEdit1->setDate(c.dne);
            // Focus is put on "Uhrazeno" before the click, so the check that a refusal moves focus
            // to "Dne" actually means something.
            f.suiNumberEditUhrazeno->setFocus();
            platform::clickButton(f, "Zapsat");
            // Lets work queued by the click finish before the database is read.
            QCoreApplication::processEvents();
            EXPECT_EQ(hodnota("select concat(uhrazeno, '|', ifnull(dat_uhrady, '')) from jidlo where id=1 and mesic=3"
                              " and jidlo=1"),
                      QLatin1String(c.ulozeno));
            if (*c.zprava) {
                ++zprav;
                EXPECT_EQ(boxy.shown().size(), zprav);
                EXPECT_EQ(f.Tag, 1) << "the diner stays loaded to be corrected";
                if (QString::fromUtf8(c.zprava) == QStringLiteral("nemá datum úhrady")) {
                    EXPECT_EQ(f.focusWidget(), f.DateEdit1);
                    EXPECT_TRUE(boxy.shown().last().text.contains(bezData)) << boxy.shown().last().text.toStdString();
                }
            } else {
                EXPECT_EQ(f.Tag, 0) << "written: ready for the next symbol";
            }
        }
    });
    EXPECT_EQ(boxy.pending(), 0);
    // The kind-2 row stays unpaid through every case.
    EXPECT_EQ(hodnota("select concat(uhrazeno, '|', ifnull(dat_uhrady, '')) from jidlo where id=1 and mesic=3 and jidlo=2"),
              "0.00|");
}

}  // namespace
