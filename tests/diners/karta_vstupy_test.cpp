// What the diner card refuses before anything is written: chips, groups, accounts and bank
// codes the meal terminals or the bank files cannot carry; and the months of a meal kind
// added after the diner.
#include "billing/porce.h"
#include "billing/ulohy.h"
#include "diners/tfctecka.h"
#include "diners/tfkarta.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/billing/skola.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace billingtest;

namespace {

// Diner 1 of class 5A, group 2, paying cash, with every month of meal kind 1 and no row of
// kind 2 (the school added it later).
class KartaVstupyTest : public SkolaTest {
protected:
    KartaVstupyTest() : za(conn) {}

    void SetUp() override
    {
        SkolaTest::SetUp();
        zak(1, QStringLiteral("Novák Jan"), QStringLiteral("5A"));
        conn.exec(QStringLiteral("UPDATE zaci SET karta='AB12CD34'"));
        for (int m = 1; m <= 12; ++m)
            mesic(1, m, 1);
        za.setSql(QStringLiteral("select * from zaci where srok='20182019'"));
        ctx.ZQueryZa = &za;
    }

    QString radekZaka()
    {
        return hodnota(QStringLiteral("select concat_ws('|', skupina, karta, ucet, kod_banky) from zaci where id=1"));
    }

    // Opens diner 1's card with the window active, so leaving a field runs its check.
    void karta(const std::function<void(TFkarta &)> &drive)
    {
        platform::ModalDriver driver([&](QDialog &d) {
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            drive(static_cast<TFkarta &>(d));
        });
        TFkarta::otevri(ctx, 1);
        EXPECT_EQ(driver.shown(), QStringList({"Karta strávníka"}));
    }
    static QLineEdit &edit(TFkarta &k, const char *sloupec)
    {
        return platform::child<QLineEdit>(k, QStringLiteral("suiDBEdit") + QLatin1String(sloupec));
    }
    // Typed as the clerk types it.
    static void napis(TFkarta &k, const char *sloupec, const QString &text)
    {
        platform::setLineEdit(k, QStringLiteral("suiDBEdit") + QLatin1String(sloupec), text);
    }
    static void presun(QWidget &z, QWidget &na)
    {
        z.setFocus();
        na.setFocus();
        QCoreApplication::processEvents();
    }

    db::Query za;
};

TEST_F(KartaVstupyTest, ZapsatRefusesWhatTheTerminalsOrTheBankCannotTake)
{
    struct Pripad {
        const char *pole;     // the field typed into; it gets the focus back
        const char *hodnota;
        const char *zprava;   // start of the message
    };
    const Pripad pripady[] = {
        {"karta", "SHORT1", "Čip „SHORT1“ nemá 8 znaků. Opravte jej"},
        {"karta", "AB 2CD34", "Čip „AB 2CD34“ obsahuje mezeru"},
        {"skupina", "A", "Skupina „A“ není celé číslo"},
        {"skupina", "02", "Skupina „02“ není celé číslo"},
        {"ucet", "123 4567890", "Účet „123 4567890“ nemá správný tvar. Napište H (hotově), * (složenka), F"},
        {"ucet", "1234567890123456", "Účet „1234567890123456“ nemá správný tvar"},
        {"ucet", "1234567890/0100", "Účet „1234567890/0100“ nemá správný tvar"},
        {"ucet", "h", "Účet „h“ nemá správný tvar"},
        // An account number needs its four-digit bank code.
        {"ucet", "2000145399", "Chybný kod banky! K číslu účtu 2000145399 patří kód banky ze 4 číslic, „“"},
        {"kod_banky", "080", "Chybný kod banky!"},
    };
    const QString predtim = radekZaka();
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.hodnota);
        platform::ScriptedAnswers answers;
        answers.expectContains(QString::fromUtf8(p.zprava));
        karta([&](TFkarta &k) {
            // The code is typed first: beside a number it is checked only with the account.
            if (QLatin1String(p.pole) == QLatin1String("kod_banky"))
                napis(k, "ucet", QStringLiteral("2000145399"));
            napis(k, p.pole, QString::fromUtf8(p.hodnota));
            k.suiButton1->click();
            QCoreApplication::processEvents();
            EXPECT_TRUE(k.isVisible());
            EXPECT_TRUE(k.suiButton1->isEnabled());
            const QString zamereno = k.focusWidget() ? k.focusWidget()->objectName() : QString();
            const QString ocekavane = QStringLiteral("suiDBEdit")
                                      + (QLatin1String(p.hodnota) == QLatin1String("2000145399")
                                             ? QStringLiteral("kod_banky")
                                             : QLatin1String(p.pole));
            EXPECT_EQ(zamereno, ocekavane);
        });
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_TRUE(answers.shown().value(0).text.startsWith(QString::fromUtf8(p.zprava)))
            << answers.shown().value(0).text.toStdString();
    }
    EXPECT_EQ(radekZaka(), predtim) << "nothing written";
    EXPECT_EQ(hodnota(QStringLiteral("select count(*) from jidlo where id=1")), "12");
}

TEST_F(KartaVstupyTest, GoodFormsAreSavedAndAChipTypedByHandReadsAsTheReaders)
{
    struct Pripad {
        const char *skupina, *karta, *ucet, *kod;
        const char *ulozeno;
    };
    const Pripad pripady[] = {
        {"2", "ab12+ěšč", "H", "", "2|AB121234|H|"},
        {"0", "", "*", "", "0||*|"},
        {"7", "AB12CD34", "F", "0100", "7|AB12CD34|F|0100"},
        {"3", "AB12CD34", "19-2000145399", "0800", "3|AB12CD34|19-2000145399|0800"},
        {"3", "AB12CD34", "123456-1234567890", "2010", "3|AB12CD34|123456-1234567890|2010"},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.ulozeno);
        karta([&](TFkarta &k) {
            napis(k, "skupina", QLatin1String(p.skupina));
            napis(k, "karta", QString::fromUtf8(p.karta));
            napis(k, "ucet", QLatin1String(p.ucet));
            napis(k, "kod_banky", QLatin1String(p.kod));
            k.suiButton1->click();
            EXPECT_FALSE(k.isVisible());
        });
        EXPECT_EQ(radekZaka(), QLatin1String(p.ulozeno));
    }
}

TEST_F(KartaVstupyTest, LeavingAFieldChecksItAndAFailedWeightedCheckIsTheClerksChoice)
{
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Čip „SHORT1“ nemá 8 znaků"))
        .expectContains(QStringLiteral("Účet „123 4567890“ nemá správný tvar"))
        .expectContains(QStringLiteral("Číslo účtu 1234567890 neprošlo kontrolou českých čísel účtů"), 2)
        .expectContains(QStringLiteral("Číslo účtu 1234567890 neprošlo kontrolou"), 1)
        .expectContains(QStringLiteral("Chybný kod banky! K číslu účtu 1234567890"));
    karta([&](TFkarta &k) {
        QLineEdit &jmeno = edit(k, "jmeno");
        QLineEdit &cip = edit(k, "karta");
        QLineEdit &ucet = edit(k, "ucet");
        QLineEdit &kod = edit(k, "kod_banky");

        napis(k, "karta", QStringLiteral("SHORT1"));
        presun(cip, jmeno);
        EXPECT_EQ(k.focusWidget(), &cip);
        napis(k, "karta", QStringLiteral("AB12CD34"));
        presun(cip, jmeno);
        EXPECT_EQ(k.focusWidget(), &jmeno);

        napis(k, "ucet", QStringLiteral("123 4567890"));
        presun(ucet, jmeno);
        EXPECT_EQ(k.focusWidget(), &ucet);
        // A number of the right form that fails the weighted check: "Opravit", then "Ponechat".
        napis(k, "ucet", QStringLiteral("1234567890"));
        presun(ucet, jmeno);
        EXPECT_EQ(k.focusWidget(), &ucet);
        presun(ucet, jmeno);
        EXPECT_EQ(k.focusWidget(), &jmeno);
        // A good number asks nothing; its bank code must then be four digits.
        napis(k, "ucet", QStringLiteral("19-2000145399"));
        presun(ucet, jmeno);
        napis(k, "ucet", QStringLiteral("1234567890"));
        napis(k, "kod_banky", QStringLiteral("08x0"));
        presun(kod, jmeno);
        EXPECT_EQ(k.focusWidget(), &kod);
        // Towards "Zpět" the account is not checked.
        napis(k, "ucet", QStringLiteral("x"));
        presun(ucet, *k.suiButton2);
    });
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.shown().value(2).buttons, QStringList({"Ponechat", "Opravit"}));
    EXPECT_EQ(radekZaka(), "2|AB12CD34|H|") << "nothing written without Zapsat";
}

// Older data the card now refuses: changing only the street is refused with the field named,
// and "Zpět" then leaves the card without a further message and without writing.
TEST_F(KartaVstupyTest, AStoredBadAccountIsNamedAndZpetLeavesWithoutWriting)
{
    struct Pripad {
        const char *ucet, *kod;
        const char *pole;    // focused after Zapsat
        const char *zprava;
    };
    const Pripad pripady[] = {
        {"2000145399", "", "kod_banky", "Chybný kod banky! K číslu účtu 2000145399"},
        {"123 4567890", "0100", "ucet", "Účet „123 4567890“ nemá správný tvar"},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.ucet);
        conn.exec(db::sql(conn, QStringLiteral("UPDATE zaci SET ucet=?, kod_banky=?, ulice='Stará 1' WHERE id=1"),
                          QString::fromUtf8(p.ucet), QString::fromUtf8(p.kod)));
        const QString predtim = radekZaka();
        platform::ScriptedAnswers answers;
        answers.expectContains(QString::fromUtf8(p.zprava));
        karta([&](TFkarta &k) {
            napis(k, "ulice", QStringLiteral("Nová 2"));
            k.suiButton1->click();
            QCoreApplication::processEvents();
            QLineEdit &pole = edit(k, p.pole);
            EXPECT_EQ(k.focusWidget(), &pole);
            presun(pole, *k.suiButton2);
            k.suiButton2->click();
            EXPECT_FALSE(k.isVisible());
        });
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(radekZaka(), predtim);
        EXPECT_EQ(hodnota(QStringLiteral("select ulice from zaci where id=1")), "Stará 1");
    }
}

// An account number stored without its bank code: after "Zapsat" names the code, the clerk may
// go to the account and make the diner pay cash instead.
TEST_F(KartaVstupyTest, AfterTheBankCodeIsNamedTheAccountCanBeChangedInstead)
{
    conn.exec(QStringLiteral("UPDATE zaci SET ucet='2000145399', kod_banky='' WHERE id=1"));
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Chybný kod banky! K číslu účtu 2000145399"));
    karta([&](TFkarta &k) {
        k.suiButton1->click();
        QCoreApplication::processEvents();
        QLineEdit &kod = edit(k, "kod_banky");
        QLineEdit &ucet = edit(k, "ucet");
        EXPECT_EQ(k.focusWidget(), &kod);
        presun(kod, ucet);
        EXPECT_EQ(k.focusWidget(), &ucet);
        napis(k, "ucet", QStringLiteral("H"));
        k.suiButton1->click();
        EXPECT_FALSE(k.isVisible());
    });
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(radekZaka(), "2|AB12CD34|H|");
}

// A stored chip the terminals cannot take: from the chip field the clerk goes to the reader
// button "Č", as its message says, and the chip read replaces it.
TEST_F(KartaVstupyTest, FromABadChipTheReaderButtonReadsANewOne)
{
    conn.exec(QStringLiteral("UPDATE zaci SET karta='SHORT1' WHERE id=1"));
    platform::ModalDriver driver([&](QDialog &d) {
        if (auto *ctecka = qobject_cast<TFctecka *>(&d)) {
            ctecka->suiEdit1->setText(QStringLiteral("000+ěščřžý9"));
            ctecka->suiEdit1Exit();
            return;
        }
        auto &k = static_cast<TFkarta &>(d);
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto &cist = platform::child<QPushButton>(d, "suiButton7");
        presun(edit(k, "karta"), cist);
        cist.click();
        EXPECT_EQ(edit(k, "karta").text(), "12345679");
        k.suiButton1->click();
        EXPECT_FALSE(k.isVisible());
    });
    TFkarta::otevri(ctx, 1);
    EXPECT_EQ(driver.shown(), QStringList({"Karta strávníka", "Čtečka"}));
    EXPECT_EQ(radekZaka(), "2|12345679|H|");
}

TEST_F(KartaVstupyTest, MonthsOfALaterMealKindWithoutPricesAreCreatedCancelled)
{
    karta([&](TFkarta &k) {
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(k.suiNumberEdit(m, 2)->text(), QString()) << m;
        k.suiButton1->click();
        EXPECT_FALSE(k.isVisible());
    });
    EXPECT_EQ(hodnota(QStringLiteral("select concat(count(*), '|', min(zrusen), max(zrusen), '|', max(sazba))"
                                     " from jidlo where id=1 and jidlo=2")),
              "12|ZZ|0.00");
    EXPECT_EQ(hodnota(QStringLiteral("select count(*) from jidlo where id=1 and jidlo=1 and zrusen='Z'")), "0");

    // Tuesday 5 March 2019: the day's portions count kind 1 only.
    p.rezim = billing::rvPorceSkupiny;
    p.datumOd = p.datumDo = QDateTime(QDate(2019, 3, 5), QTime(0, 0));
    spust(billing::vychoziUlohy());
    EXPECT_EQ(hodnota(QStringLiteral("select group_concat(jidlo, ':', pocet order by jidlo) from disketa")), "1:1");

    // With a price typed on the tab, the months are made as typed.
    conn.exec(QStringLiteral("DELETE FROM jidlo WHERE jidlo=2"));
    karta([&](TFkarta &k) {
        k.suiNumberEdit(3, 2)->setText(QStringLiteral("12,50"));
        k.zrusenBox(4, 2)->setChecked(true);
        k.suiButton1->click();
    });
    EXPECT_EQ(hodnota(QStringLiteral("select group_concat(mesic, ':', sazba, ':', zrusen order by mesic) from jidlo"
                                     " where id=1 and jidlo=2 and mesic in (2,3,4)")),
              "2:0.00:,3:12.50:,4:0.00:Z");
}

} // namespace
