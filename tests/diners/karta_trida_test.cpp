// A class typed on the diner card takes the prices of its price row, as the class pick does.
#include "tests/diners/karta.h"

using namespace kartatest;

namespace {

// The card's school; a class is typed and the field left for the name, as the clerk does.
class KartaTridaTest : public KartaTest {
protected:
    static void napis(QWidget &k, const char *sloupec, const QString &hodnota)
    {
        platform::setLineEdit(k, QStringLiteral("suiDBEdit") + QLatin1String(sloupec), hodnota);
    }
    static void napisTridu(QWidget &k, const QString &trida)
    {
        auto &pole = platform::child<QLineEdit>(k, "suiDBEdittrida");
        pole.setFocus();
        platform::setLineEdit(k, "suiDBEdittrida", trida);
        platform::child<QLineEdit>(k, "suiDBEditjmeno").setFocus();
        QCoreApplication::processEvents();
    }
    static QStringList mesice(TFkarta &k, int druh)
    {
        QStringList ceny;
        for (int m = 1; m <= 12; ++m)
            ceny << k.suiNumberEdit(m, druh)->text();
        return ceny;
    }
};

TEST_F(KartaTridaTest, TypedClassOfANewDinerTakesItsPricesAndMonthRates)
{
    ukazKartu(0, [&](TFkarta &k) {
        napis(k, "jmeno", QStringLiteral("Nová Eva"));
        k.suiNumberEdit(9, 1)->setText(QStringLiteral("99,00"));
        napisTridu(k, QStringLiteral("6B"));
        EXPECT_EQ(pole(k, "skupina"), "3");
        EXPECT_EQ(pole(k, "dph"), "10");
        EXPECT_EQ(pole(k, "cena1"), "5,00");
        EXPECT_EQ(mesice(k, 1), QStringList(12, QStringLiteral("33,00"))) << "typed before: overwritten, as the pick does";
        EXPECT_EQ(mesice(k, 2), QStringList(12, QStringLiteral("13,00")));
        // Typed again after leaving the class, a month price stays what the clerk typed.
        k.suiNumberEdit(10, 1)->setText(QStringLiteral("20,00"));
        EXPECT_TRUE(platform::clickButton(k, QStringLiteral("Zapsat")));
    });
    EXPECT_EQ(text("select concat_ws('|', convert(trida using cp1250), convert(skupina using cp1250), dph, sazba, cena1)"
                   " from zaci where jmeno='Nová Eva'"),
              "6B|3|10|33.00|5.00");
    const QString id = text("select id from zaci where jmeno='Nová Eva'");
    EXPECT_EQ(text("select group_concat(distinct concat(jidlo, ':', sazba) order by jidlo, sazba) from jidlo where id=" + id),
              "1:20.00,1:33.00,2:13.00");
    EXPECT_EQ(text("select sazba from jidlo where jidlo=1 and mesic=10 and id=" + id), "20.00");
}

// A class without a price row of this school year (last year's does not count), typed on a
// new card or on an existing diner's, is refused; "Zapsat" refuses it too and stores nothing.
TEST_F(KartaTridaTest, TypedClassWithoutPriceRowIsRefusedAndNothingStored)
{
    school.run(QStringLiteral("INSERT INTO ceny (srok, trida, sazba, skupina, dph) VALUES ('20252026', '7C', 30, '4', 12);"));
    const QString jidla = text("select count(*) from jidlo");
    for (int id : {0, 7}) {
        SCOPED_TRACE(id);
        platform::ScriptedAnswers answers;
        answers.expectContains(QStringLiteral("Třída „7C“ nemá v tomto školním roce ceník"))
            .expectContains(QStringLiteral("Třída „7C“ nemá v tomto školním roce ceník"));
        const QString zaci = text("select count(*) from zaci");
        ukazKartu(id, [&](TFkarta &k) {
            napis(k, "jmeno", QStringLiteral("Nová Eva"));
            napis(k, "skupina", QStringLiteral("2"));
            napisTridu(k, QStringLiteral("7C"));
            QCoreApplication::processEvents();
            EXPECT_EQ(k.focusWidget(), &platform::child<QLineEdit>(k, "suiDBEdittrida"));
            EXPECT_EQ(pole(k, "trida"), "7C") << "left as typed, to be corrected";
            EXPECT_EQ(k.suiNumberEdit(9, 1)->text(), id == 0 ? "" : "39,00");
            EXPECT_TRUE(platform::clickButton(k, QStringLiteral("Zapsat")));
            EXPECT_TRUE(k.isVisible());
            EXPECT_TRUE(k.suiButton1->isEnabled());
            EXPECT_TRUE(platform::clickButton(k, QStringLiteral("Zpět")));
        });
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(text("select count(*) from zaci"), zaci);
        EXPECT_EQ(text("select concat(jmeno, '|', trida) from zaci where id=7 and srok='20262027'"), "Novák Jan|5A");
        EXPECT_EQ(text("select count(*) from jidlo"), jidla);
    }
}

// An existing diner moving to another class: the clerk decides whether the new class's
// prices replace the diner's month rates.
TEST_F(KartaTridaTest, ClassChangeOfAnExistingDinerAsksBeforeRewritingMonthRates)
{
    const struct {
        int odpoved;   // 1 "Převzít", 2 "Ponechat ceny"
        const char *ulozeno;
        QString rijen;
    } pripady[] = {
        {1, "6B|3|10|33.00", "33.00"},
        {2, "6B|2|0|0.00", "40.00"},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.odpoved);
        platform::ScriptedAnswers answers;
        answers.expect(QStringLiteral("Strávník přechází z třídy „5A“ do třídy „6B“. Převzít skupinu, DPH a ceny třídy 6B"
                                      " a přepsat jimi ceny všech měsíců?"),
                       c.odpoved);
        ukazKartu(7, [&](TFkarta &k) {
            napisTridu(k, QStringLiteral("6B"));
            // Asked once: leaving the class again or saving asks nothing more.
            napisTridu(k, QStringLiteral("6B"));
            EXPECT_TRUE(platform::clickButton(k, QStringLiteral("Zapsat")));
        });
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(answers.shown().value(0).icon, platform::DotazIcon::Question);
        EXPECT_EQ(answers.shown().value(0).defaultAnswer, 2);   // Enter keeps the month rates
        EXPECT_EQ(text("select concat_ws('|', convert(trida using cp1250), convert(skupina using cp1250), dph, sazba)"
                       " from zaci where id=7 and srok='20262027'"),
                  QLatin1String(c.ulozeno));
        EXPECT_EQ(text("select sazba from jidlo where id=7 and srok='20262027' and jidlo=1 and mesic=10"), c.rijen);
        school.run(QStringLiteral("UPDATE zaci SET trida='5A', skupina='2', dph=0, sazba=0 WHERE id=7 AND srok='20262027';"
                                  "UPDATE jidlo SET sazba=30+mesic WHERE id=7 AND srok='20262027' AND jidlo=1;"));
    }
}

}  // namespace
