/*
 * Tests the diner card TFkarta through its three entry points. zalozeni opens a new diner, oprava
 * opens the diner chosen by the stubbed search in hledani, and otevri opens a diner by id. Each
 * test drives the modal card through a ModalDriver callback and checks its fields, tabs and
 * buttons. Nested dialogs (the class list, the chip reader, a second card) come back through the
 * same callback and are told apart by type, title or Tag. Where the card must not write anything,
 * the test reads the database afterwards to confirm it.
 */
#include "tests/common/tridy_fixture.h"
#include "tests/diners/karta.h"

using namespace kartatest;
using namespace testsupport;

namespace {

TEST_F(KartaTest, NewDinerCardShowsItsDefaultsAndWritesNothing)
{
    const QString pred = text("select count(*) from zaci");
    platform::ModalDriver driver([&](QDialog &d) {
        auto &karta = static_cast<TFkarta &>(d);
        EXPECT_EQ(karta.Tag, 0);
        // The diner query is open only while the card is shown; after the card closes it is closed
        // again.
        EXPECT_TRUE(ctx.ZQueryZa->isActive());
        EXPECT_EQ(pole(d, "id"), "0");
        EXPECT_TRUE(platform::child<QLineEdit>(d, "suiDBEditid").isReadOnly());
        EXPECT_EQ(pole(d, "ucet"), "H");
        EXPECT_EQ(pole(d, "pzal"), "0,00");
        EXPECT_EQ(pole(d, "jr_zaloha"), "0,00");
        EXPECT_EQ(pole(d, "jmeno"), "");
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEdittrida").maxLength(), 3) << "what the column holds";
        EXPECT_EQ(platform::child<QSpinBox>(d, "suiDBSpinEditjrz_mesic").value(), 0);
        EXPECT_EQ(karta.puvodniKarta, QString());
        EXPECT_TRUE(karta.suiButton6->isHidden()) << "no \"Smazat\" for a new diner";
        EXPECT_TRUE(karta.suiButton1->isEnabled());
        // A new card starts an insert on ZTable2, and leaving through Zpět must drop it without
        // writing a row.
        EXPECT_EQ(karta.ZTable2.state(), db::Query::State::Insert);

        // Two meal kinds; no weekend cooking.
        QList<bool> taby;
        // The page control has six tabs, and only as many are visible as the year has meal kinds.
        for (int i = 0; i < 6; ++i)
            taby << karta.suiPageControl1->isTabVisible(i);
        EXPECT_EQ(taby, QList<bool>({true, true, false, false, false, false}));
        EXPECT_EQ(karta.suiPageControl1->tabText(1), " 2 ");
        for (int k = 1; k <= 2; ++k) {
            // The boxes in rows 6 and 7 of the pattern stay disabled for every visible kind, while
            // row 5 is enabled.
            EXPECT_FALSE(karta.trvaleBox(6, k)->isEnabled()) << k;
            EXPECT_FALSE(karta.trvaleBox(7, k)->isEnabled()) << k;
            EXPECT_TRUE(karta.trvaleBox(5, k)->isEnabled()) << k;
            // A new diner shows no monthly price for any visible kind.
            EXPECT_EQ(karta.suiNumberEdit(9, k)->text(), "") << k;
        }
        EXPECT_EQ(karta.trvaleBox(8, 1)->text(), "LT");
        // Captions of the other prices and tab colours from the calendar (Windows colours).
        EXPECT_EQ(platform::child<QLabel>(d, "suiLabelCena1").text(), "Mléko");
        EXPECT_EQ(platform::child<QLabel>(d, "suiLabelCena3").text(), "");
        EXPECT_EQ(karta.suiPageControl1->widget(0)->palette().color(QPalette::Window), QColor(255, 0, 0));
        EXPECT_EQ(karta.suiPageControl1->widget(1)->palette().color(QPalette::Window), QColor(0, 0, 255));
        EXPECT_FALSE(karta.platiOd->isChecked());
        EXPECT_EQ(karta.platiOdMesic->value(), 11);

        // The typed name must not reach zaci: the count checked after the dialog is the same as
        // before it opened.
        platform::setLineEdit(d, "suiDBEditjmeno", "Nový Adam");
        EXPECT_TRUE(platform::clickButton(d, "Zpět"));
    });
    TFkarta::zalozeni(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Karta strávníka"}));
    EXPECT_FALSE(ctx.ZQueryZa->isActive());
    EXPECT_EQ(text("select count(*) from zaci"), pred);
}

TEST_F(KartaTest, ExistingDinerShowsTheStoredValuesOnEveryTab)
{
    // The stubbed search returns diner 7, and the card's Tag then carries that id.
    hledani.id = 7;
    platform::ModalDriver driver([&](QDialog &d) {
        auto &karta = static_cast<TFkarta &>(d);
        EXPECT_EQ(karta.Tag, 7);
        EXPECT_EQ(pole(d, "id"), "7");
        EXPECT_EQ(pole(d, "jmeno"), "Novák Jan");
        EXPECT_EQ(pole(d, "ulice"), "Lipová 3");
        EXPECT_EQ(pole(d, "trida"), "5A");
        EXPECT_EQ(pole(d, "cislo_zaka"), "1");
        EXPECT_EQ(pole(d, "karta"), "AB12CD34");
        EXPECT_EQ(pole(d, "kod_banky"), "0800");
        EXPECT_EQ(pole(d, "pzal"), "450,00");
        EXPECT_EQ(pole(d, "heslo"), "4321");
        // The password field is masked.
        EXPECT_NE(platform::child<QLineEdit>(d, "suiDBEditheslo").echoMode(), QLineEdit::Normal);
        EXPECT_EQ(platform::child<common::DateEdit>(d, "suiDBDateEditdatumnaroz").date(), QDate(2015, 4, 3));
        EXPECT_TRUE(platform::child<QCheckBox>(d, "suiDBCheckBoxblokace").isChecked());
        EXPECT_EQ(karta.puvodniKarta, "AB12CD34");
        EXPECT_FALSE(karta.suiButton6->isHidden());

        // Kind 1: every month, July and August cancelled; the pattern Monday and even weeks.
        const int mesice[] = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8};
        for (int m : mesice) {
            // Each month's price for kind 1 is 30 plus the month number, so September shows 39,00
            // and January 31,00.
            EXPECT_EQ(karta.suiNumberEdit(m, 1)->text(), QStringLiteral("%1,00").arg(30 + m)) << m;
            EXPECT_EQ(karta.zrusenBox(m, 1)->isChecked(), m == 7 || m == 8) << m;
        }
        QList<bool> vzor;
        for (int n = 1; n <= 9; ++n)
            vzor << karta.trvaleBox(n, 1)->isChecked();
        // Box 1 and box 9 are checked and the rest are clear.
        EXPECT_EQ(vzor, QList<bool>({true, false, false, false, false, false, false, false, true}));
        // Kind 2 has rows for January and February only, and no pattern of this year:
        // the rest shows nothing, not another row's values.
        EXPECT_EQ(karta.suiNumberEdit(1, 2)->text(), "12,50");
        EXPECT_TRUE(karta.zrusenBox(2, 2)->isChecked());
        for (int m : {3, 9, 8}) {
            EXPECT_EQ(karta.suiNumberEdit(m, 2)->text(), "") << m;
            EXPECT_FALSE(karta.zrusenBox(m, 2)->isChecked()) << m;
        }
        for (int n = 1; n <= 9; ++n)
            EXPECT_FALSE(karta.trvaleBox(n, 2)->isChecked()) << n;

        // "X" and the clear button act on their own tab.
        platform::child<QPushButton>(d, "suiButtonOznac2").click();
        for (int m = 1; m <= 12; ++m)
            EXPECT_TRUE(karta.zrusenBox(m, 2)->isChecked()) << m;
        // The clear button for kind 1 unchecks only tab 1; tab 2 keeps the boxes that were just
        // checked.
        platform::child<QPushButton>(d, "suiButtonOdznac1").click();
        EXPECT_FALSE(karta.zrusenBox(7, 1)->isChecked());
        EXPECT_TRUE(karta.zrusenBox(5, 2)->isChecked()) << "the other tab keeps its boxes";
    });
    TFkarta::oprava(ctx);
    // oprava ran the diner search exactly once.
    EXPECT_EQ(hledani.hledano, 1);
    EXPECT_EQ(driver.shown(), QStringList({"Karta strávníka"}));
    // Clearing July's box on the form did not reach the jidlo row, which still holds Z.
    EXPECT_EQ(text("select zrusen from jidlo where id=7 and srok='20262027' and mesic=7 and jidlo=1"), "Z");

    // A cancelled search opens nothing.
    hledani.id = 0;
    // With no diner found, oprava must not show any dialog; this driver fails the test if one
    // appears.
    platform::ModalDriver none([](QDialog &) { ADD_FAILURE() << "no card without a diner"; });
    TFkarta::oprava(ctx);
    EXPECT_TRUE(none.shown().isEmpty());
}

TEST_F(KartaTest, ClassPickCopiesPricesAndRatesAndPricePickKeepsTheClass)
{
    hledani.id = 10;
    // With ok the class is confirmed through OK; without it the list is only moved to the class
    // and then closed by its close box.
    auto vyber = [&](QDialog &d, const char *trida, bool ok) {
        if (ok)
            testsupport::vyberTridu(d, QLatin1String(trida));
        else
            testsupport::naTridu(static_cast<TFtridy &>(d), QLatin1String(trida));
    };
    // Counts the class-list openings, so each opening gets the next planned pick.
    int pick = 0;
    platform::ModalDriver driver([&](QDialog &d) {
        if (d.windowTitle() == "Seznam tříd") {
            // Picks in order: 5A closed by its close box, 5A with OK, 6B's prices with OK.
            const int n = pick++;
            // n runs 0, 1, 2: 5A closed, then 5A with OK, then 6B with OK.
            vyber(d, n == 2 ? "6B" : "5A", n > 0);
            return;
        }
        auto &karta = static_cast<TFkarta &>(d);
        // This typed price shows whether a pick overwrote the months.
        karta.suiNumberEdit(9, 1)->setText("99,00");
        platform::child<QPushButton>(d, "suiButton3").click();
        EXPECT_EQ(pole(d, "trida"), "6B") << "closed without OK: nothing taken";
        // Closing the class list without OK leaves both the class and the typed 99,00 as they
        // were.
        EXPECT_EQ(karta.suiNumberEdit(9, 1)->text(), "99,00");

        platform::child<QPushButton>(d, "suiButton3").click();
        EXPECT_EQ(pole(d, "trida"), "5A");
        EXPECT_EQ(pole(d, "skupina"), "2");
        EXPECT_EQ(pole(d, "dph"), "15");
        EXPECT_EQ(pole(d, "cena1"), "4,00");
        EXPECT_EQ(pole(d, "cena7"), "7,50");
        // The rate Money(3150) is the 31,50 that now fills every month of kind 1.
        EXPECT_EQ(karta.ZTable2.field("sazba").asMoney(), platform::Money(3150));
        for (int m = 1; m <= 12; ++m) {
            EXPECT_EQ(karta.suiNumberEdit(m, 1)->text(), "31,50") << m;
            EXPECT_EQ(karta.suiNumberEdit(m, 2)->text(), "12,50") << m;
        }
        // Kind 3 is not in this year, so its cells stay empty.
        EXPECT_EQ(karta.suiNumberEdit(1, 3)->text(), "") << "a kind the year does not have";

        // The price pick takes 6B's group, VAT and prices, but the class field stays 5A.
        platform::child<QPushButton>(d, "suiButton4").click();
        EXPECT_EQ(pole(d, "trida"), "5A");
        EXPECT_EQ(pole(d, "skupina"), "3");
        EXPECT_EQ(pole(d, "dph"), "10");
        EXPECT_EQ(karta.suiNumberEdit(4, 2)->text(), "13,00");
        EXPECT_EQ(tridy.Tag, TFtridy::Idle);
    });
    TFkarta::oprava(ctx);
    EXPECT_EQ(driver.shown(),
              QStringList({"Karta strávníka", "Seznam tříd", "Seznam tříd", "Seznam tříd"}));
    // None of the picks was saved; the stored row still holds the diner's 6B and group 3.
    EXPECT_EQ(text("select concat(trida, '/', skupina) from zaci where id=10"), "6B/3") << "not saved";
}

TEST_F(KartaTest, PupilNumberProposalAndCheck)
{
    platform::ScriptedAnswers answers;
    // The three messages must appear in this order: a duplicate number, an empty number, a full
    // class.
    answers.expect(QStringLiteral("Toto číslo žáka již existuje!"))
        .expectContains(QStringLiteral("Není vyplněno číslo žáka"))
        .expect(QStringLiteral("Tato třída má 99 žáků!"));
    hledani.id = 8;   // Malá Eva, 5A, number 2
    platform::ModalDriver driver([&](QDialog &d) {
        auto &karta = static_cast<TFkarta &>(d);
        aktivuj(d);
        auto &cislo = platform::child<QLineEdit>(d, "suiDBEditcislo_zaka");
        auto &jmeno = platform::child<QLineEdit>(d, "suiDBEditjmeno");
        auto &volne = platform::child<QPushButton>(d, "suiButton5");

        // Her own number is no clash.
        presun(cislo, jmeno);
        EXPECT_EQ(answers.shown().size(), 0);

        // Number 1 is Novák's: refused, the focus comes back, the value stays as typed.
        platform::setLineEdit(d, "suiDBEditcislo_zaka", "1");
        presun(cislo, jmeno);
        EXPECT_EQ(d.focusWidget(), &cislo);
        EXPECT_EQ(cislo.text(), "1");
        // The duplicate check searches this year's pupils of the same class, leaving out the
        // diner's own id.
        EXPECT_EQ(platform::readTextLines(dir.filePath("a.txt")),
                  QStringList({"select * from zaci", " where cislo_zaka = 1", " and trida='5A'", " and id<>8",
                               " and srok='20262027'"}));

        // Towards "Zpět" or the proposal button nothing is checked.
        presun(cislo, *karta.suiButton2);
        presun(cislo, volne);
        EXPECT_EQ(answers.shown().size(), 1);

        // Proposal: 1, 2 and 4 are taken this year (last year's 3 does not count).
        volne.click();
        // With 1, 2 and 4 taken this year, the lowest free number is 3, and it is written into
        // ZTable2 as well.
        EXPECT_EQ(cislo.text(), "3");
        EXPECT_EQ(karta.ZTable2.field("cislo_zaka").asInteger(), 3);

        // An empty number is not sent to the server.
        platform::setLineEdit(d, "suiDBEditcislo_zaka", "");
        presun(cislo, jmeno);
        // An empty number gives a message without any duplicate query.
        EXPECT_EQ(answers.shown().size(), 2);

        // A full class.
        school.run(QStringLiteral("INSERT INTO zaci (id, srok, trida, cislo_zaka) "
                                  "SELECT 100 + seq, '20262027', '5A', seq FROM seq_1_to_99 WHERE seq NOT IN (1, 2, 4);"));
        // Closing the diner query makes the next proposal read the new rows.
        ctx.ZQueryZa->close();
        volne.click();
        // With no free number, the proposal shows the full-class message and clears the field.
        EXPECT_EQ(cislo.text(), "");
    });
    TFkarta::oprava(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Karta strávníka"}));
    EXPECT_EQ(answers.pending(), 0);
}

TEST_F(KartaTest, BankCodeMustBeEmptyOrFourCharacters)
{
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Chybný kod banky!"));
    platform::ModalDriver driver([&](QDialog &d) {
        aktivuj(d);
        auto &kod = platform::child<QLineEdit>(d, "suiDBEditkod_banky");
        auto &jmeno = platform::child<QLineEdit>(d, "suiDBEditjmeno");
        // The field takes at most four characters, so only shorter codes can fail the check.
        EXPECT_EQ(kod.maxLength(), 4);
        for (const char *dobry : {"", "0100"}) {
            platform::setLineEdit(d, "suiDBEditkod_banky", QLatin1String(dobry));
            presun(kod, jmeno);
            // An empty code or a four-character code lets the focus move on.
            EXPECT_EQ(d.focusWidget(), &jmeno) << dobry;
        }
        platform::setLineEdit(d, "suiDBEditkod_banky", "080");
        // A three-character code gives the error and takes the focus back.
        presun(kod, jmeno);
        EXPECT_EQ(d.focusWidget(), &kod);
    });
    TFkarta::zalozeni(ctx);
    EXPECT_EQ(answers.pending(), 0);
}

TEST_F(KartaTest, ChipFromTheReaderFillsTheCardWithoutSavingIt)
{
    hledani.id = 8;
    platform::ModalDriver driver([&](QDialog &d) {
        if (auto *ctecka = qobject_cast<TFctecka *>(&d)) {
            EXPECT_EQ(ctecka->cip, QString());
            // The reader dialog is driven directly: the test sets the text and calls its exit
            // handler instead of pressing Enter.
            ctecka->suiEdit1->setText("000+ěščřžý9");
            ctecka->suiEdit1Exit();
            return;
        }
        auto &karta = static_cast<TFkarta &>(d);
        EXPECT_EQ(pole(d, "karta"), "");
        platform::child<QPushButton>(d, "suiButton7").click();
        // The chip goes into the card's karta field, and puvodniKarta keeps the diner's empty
        // original.
        EXPECT_EQ(pole(d, "karta"), "12345679");
        EXPECT_EQ(karta.puvodniKarta, QString());
    });
    TFkarta::oprava(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Karta strávníka", "Čtečka"}));
    // The card was not saved, so the stored chip is still empty.
    EXPECT_EQ(text("select karta from zaci where id=8"), "");
}

TEST_F(KartaTest, TwoCardsOnTwoConnectionsKeepTheirOwnBuffers)
{
    db::Connection druhe(school.settings());
    db::Query druhyZa(druhe);
    druhyZa.setSql(QStringLiteral("select * from zaci where srok='20262027'"));
    // The copied context gets its own connection and diner query, so card 8 opens in a separate
    // session.
    common::ProgramContext druhy = ctx;
    druhy.ZConnection1 = &druhe;
    druhy.ZQueryZa = &druhyZa;

    platform::ModalDriver driver([&](QDialog &d) {
        auto &karta = static_cast<TFkarta &>(d);
        // Card 8 only edits its name; its dialog then closes without saving.
        if (karta.Tag == 8) {
            platform::setLineEdit(d, "suiDBEditjmeno", "Malá Eva Marie");
            return;
        }
        ASSERT_EQ(karta.Tag, 7);
        platform::setLineEdit(d, "suiDBEditulice", "Nová 1");
        // Another workstation opens a card meanwhile.
        TFkarta::otevri(druhy, 8);
        karta.ZTable2.cancel();
        karta.ZTable2.refresh();
        // After cancel and refresh, card 7 still sees only diner 7, so opening card 8 did not
        // replace card 7's rows.
        ASSERT_EQ(karta.ZTable2.recordCount(), 1);
        EXPECT_EQ(karta.ZTable2.field("id").asInteger(), 7);
        EXPECT_EQ(karta.ZTable2.field("jmeno").asString(), "Novák Jan");
    });
    TFkarta::otevri(ctx, 7);
    EXPECT_EQ(driver.shown(), QStringList({"Karta strávníka", "Karta strávníka"}));
    // Seen from a third session there is no buffer at all.
    db::Query tabulky(school.admin());
    tabulky.addSql(QStringLiteral("select count(*) from information_schema.tables where table_schema=? and table_name='pomzaci'"),
                   school.name());
    tabulky.open();
    EXPECT_EQ(tabulky.field(0).asInteger(), 0) << "no buffer that every workstation reads";
}

}  // namespace
