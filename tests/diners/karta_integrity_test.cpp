// The diner card by the clerk's keys: Tab takes the class before the pupil number, and a pupil
// number another diner of the class holds is never saved (it would share his variable symbol).
#include "tests/common/tridy_fixture.h"
#include "tests/diners/karta.h"

using namespace kartatest;

namespace {

// The card's school, and in 6B the pupil number 2 that Malá Eva holds in 5A.
class KartaCisloTest : public KartaTest {
protected:
    void SetUp() override
    {
        KartaTest::SetUp();
        school.run(QStringLiteral("INSERT INTO zaci (id, srok, jmeno, trida, skupina, cislo_zaka, ucet) VALUES"
                                  " (11, '20262027', 'Dvořák Petr', '6B', '3', 2, 'H');"));
    }
    static QLineEdit &edit(QWidget &k, const char *sloupec)
    {
        return platform::child<QLineEdit>(k, QStringLiteral("suiDBEdit") + QLatin1String(sloupec));
    }
    // Clicks into the field and types the text over what it holds.
    static void napis(QWidget &k, const char *sloupec, const QString &text)
    {
        QLineEdit &e = edit(k, sloupec);
        QTest::mouseClick(&e, Qt::LeftButton);
        QCoreApplication::processEvents();
        e.selectAll();
        QTest::keyClicks(&e, text);
    }
    static void tab(QWidget &k)
    {
        QTest::keyClick(k.focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    QString zaci() { return text("select group_concat(concat(id, ':', trida, '/', cislo_zaka) order by id, srok) from zaci"); }
};

TEST_F(KartaCisloTest, TabFromThePasswordReachesTheClassBeforeThePupilNumber)
{
    ukazKartu(0, [&](TFkarta &k) {
        QStringList cesta;
        QTest::mouseClick(&edit(k, "jmeno"), Qt::LeftButton);
        for (int i = 0; i < 20 && k.focusWidget() != &edit(k, "cislo_zaka"); ++i) {
            tab(k);
            cesta << k.focusWidget()->objectName();
        }
        EXPECT_EQ(cesta, QStringList({"suiDBEditulice", "suiDBEditpsc", "suiDBEditmesto", "suiDBDateEditdatumnaroz",
                                      "suiDBEdittelefon", "suiDBEditemail", "suiDBEditheslo", "suiButton9",
                                      "suiDBEdittrida", "suiButton3", "suiDBEditskupina", "suiButton4", "suiDBEditdph",
                                      "suiDBEditcislo_zaka"}));
        // On past the number the chip, the account and its bank code follow.
        QTest::keyClicks(&edit(k, "cislo_zaka"), QStringLiteral("3"));
        for (const char *dalsi : {"suiButton5", "suiDBEditkarta", "suiButton7", "suiDBEditucet", "suiDBEditkod_banky",
                                  "suiDBEditspec_symb"}) {
            tab(k);
            EXPECT_EQ(k.focusWidget()->objectName(), QString::fromLatin1(dalsi));
        }
        EXPECT_TRUE(platform::clickButton(k, QStringLiteral("Zpět")));
    });
}

// A number another diner of the class holds: refused when the class changes under it and again
// at "Zapsat", with the focus on the number and nothing stored.
TEST_F(KartaCisloTest, ANumberTakenInTheClassBeingSavedIsRefused)
{
    const struct {
        const char *what;
        int id;
        bool tabZTridy;   // the class left by Tab before "Zapsat"
        QStringList boxy;
    } pripady[] = {
        // New diner: the number typed first, the class (5A, where Malá Eva holds 2) after it.
        {"number before the class, straight to Zapsat", 0, false,
         {"Číslo 2 má ve třídě 5A už Malá Eva (id 8)"}},
        {"number before the class, class left by Tab", 0, true,
         {"Číslo 2 má ve třídě 5A už Malá Eva (id 8)", "Číslo 2 má ve třídě 5A už Malá Eva (id 8)"}},
        // Malá Eva (5A, 2) moves to 6B, where Dvořák Petr holds 2.
        {"class change of an existing diner", 8, true,
         {"Strávník přechází z třídy „5A“ do třídy „6B“", "Číslo 2 má ve třídě 6B už Dvořák Petr (id 11)",
          "Číslo 2 má ve třídě 6B už Dvořák Petr (id 11)"}},
    };
    const QString predtim = zaci();
    const QString jidla = text("select count(*) from jidlo");
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.what);
        platform::ScriptedAnswers answers;
        for (const QString &b : c.boxy)
            answers.expectContains(b, 2);
        ukazKartu(c.id, [&](TFkarta &k) {
            if (c.id == 0) {
                platform::setLineEdit(k, QStringLiteral("suiDBEditjmeno"), QStringLiteral("Nová Eva"));
                napis(k, "cislo_zaka", QStringLiteral("2"));
                napis(k, "trida", QStringLiteral("5A"));
            } else {
                napis(k, "trida", QStringLiteral("6B"));
            }
            if (c.tabZTridy) {
                tab(k);
                EXPECT_EQ(k.focusWidget(), &edit(k, "cislo_zaka"));
            }
            EXPECT_TRUE(platform::clickButton(k, QStringLiteral("Zapsat")));
            QCoreApplication::processEvents();
            EXPECT_TRUE(k.isVisible()) << "the card stays open to correct the number";
            EXPECT_TRUE(k.suiButton1->isEnabled());
            EXPECT_EQ(k.focusWidget(), &edit(k, "cislo_zaka"));
            EXPECT_TRUE(platform::clickButton(k, QStringLiteral("Zpět")));
        });
        EXPECT_EQ(answers.pending(), 0);
        for (const platform::ShownBox &b : answers.shown()) {
            if (b.text.contains(QStringLiteral("Číslo 2")))
                EXPECT_TRUE(b.text.startsWith(QStringLiteral("Toto číslo žáka již existuje!"))) << b.text.toStdString();
        }
        EXPECT_EQ(zaci(), predtim);
        EXPECT_EQ(text("select count(*) from jidlo"), jidla);
    }

    // A free number in the class being saved passes.
    ukazKartu(0, [&](TFkarta &k) {
        platform::setLineEdit(k, QStringLiteral("suiDBEditjmeno"), QStringLiteral("Nová Eva"));
        napis(k, "cislo_zaka", QStringLiteral("3"));
        napis(k, "trida", QStringLiteral("5A"));
        EXPECT_TRUE(platform::clickButton(k, QStringLiteral("Zapsat")));
    });
    EXPECT_EQ(text("select concat(trida, '/', cislo_zaka) from zaci where jmeno='Nová Eva'"), "5A/3");
}

// The class taken from the class list ("?") is checked the same way.
TEST_F(KartaCisloTest, AClassPickedFromTheListChecksTheNumberToo)
{
    const QString predtim = zaci();
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Číslo 2 má ve třídě 6B už Dvořák Petr (id 11)"))
        .expectContains(QStringLiteral("Číslo 2 má ve třídě 6B už Dvořák Petr (id 11)"));
    platform::ModalDriver driver([&](QDialog &d) {
        if (d.windowTitle() == QStringLiteral("Seznam tříd")) {
            testsupport::vyberTridu(d, QStringLiteral("6B"));
            return;
        }
        aktivuj(d);
        platform::child<QPushButton>(d, QStringLiteral("suiButton3")).click();
        EXPECT_EQ(edit(d, "trida").text(), QStringLiteral("6B"));
        EXPECT_TRUE(platform::clickButton(d, QStringLiteral("Zapsat")));
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(platform::clickButton(d, QStringLiteral("Zpět")));
    });
    TFkarta::otevri(ctx, 8);   // Malá Eva, 5A, number 2
    EXPECT_EQ(driver.shown(), QStringList({"Karta strávníka", "Seznam tříd"}));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(zaci(), predtim);
}

}  // namespace
