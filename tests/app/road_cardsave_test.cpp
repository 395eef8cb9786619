/*
 * Takes the diner card through the main window's menu in three dependent steps that must run in
 * order. Creating a diner picks a class and types every field, and searching for it reopens the
 * card, which must show each value in its display form. Deleting it must remove its rows while the
 * card number stays in karty. kPole pairs what is typed with what comes back, and vyplnKartu and
 * expectKartaJakoNapsana use the same widgets. The fixture seeds one class with two meal kinds and
 * a diner with id 5, and the test expects the new diner to get id 6.
 */
#include "app/tform1.h"
#include "app/wiring.h"
#include "common/dbcontrols.h"
#include "common/dbgrid.h"
#include "common/tridy.h"
#include "diners/tfkarta.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/app/mainwindow_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace testsupport;

namespace {

// What the clerk types into the card's edits, and how the card shows it again.
const struct {
    // The column name; "suiDBEdit" plus this name gives the edit's object name.
    const char *sloupec;
    const char *napsano;
    // Differs from what was typed for money fields, which come back with two decimals and a comma:
    // "300" shows as "300,00" and "200,5" as "200,50".
    const char *zobrazeno;
} kPole[] = {
    {"jmeno", "Nový Adam", "Nový Adam"},   {"ulice", "Dlouhá 12", "Dlouhá 12"}, {"psc", "602 00", "602 00"},
    {"mesto", "Brno", "Brno"},             {"telefon", "777123456", "777123456"},
    {"email", "adam@skola.cz", "adam@skola.cz"}, {"heslo", "9876", "9876"}, {"dph", "21", "21"},
    {"cislo_zaka", "7", "7"},              {"karta", "ABCD1234", "ABCD1234"},   {"ucet", "123456789", "123456789"},
    {"kod_banky", "0800", "0800"},         {"spec_symb", "55", "55"},           {"jr_zaloha", "200,5", "200,50"},
    {"pzal", "300", "300,00"},             {"cena1", "4,25", "4,25"},           {"cena7", "1", "1,00"},
};

// The main window on a school of its own with two meal kinds, the menu wired as at start.
class CestaKartyTest : public MainWindowTest {
protected:
    CestaKartyTest()
    {
        // The ceny row gives class 5A the rates 31.50 and 12.50 for the two meals. Every month not
        // typed over shows these on the card.
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, vikend) VALUES ('20262027', 2, 1);"
            "INSERT INTO banka (nazev, ico) VALUES ('ZŠ', '');"
            "INSERT INTO ceny (srok, trida, sazba, sazba2, skupina, dph, cena1) VALUES"
            " ('20262027', '5A', 31.50, 12.50, '2', 15, 4.00);"
            "INSERT INTO zaci (id, srok, jmeno, trida) VALUES (5, '20262027', 'Novák Jan', '5A');"));
    }

    // The query's first value as text, used for ids and counts below.
    QString text(const QString &sql) { return firstValue(conn, sql); }
};

// Types every value of a new diner into the card.
void vyplnKartu(QDialog &d)
{
    auto &k = static_cast<TFkarta &>(d);
    // Opens the class list from inside the card; the driver answers it, and the card then shows
    // class 5A and group 2.
    platform::child<QPushButton>(d, "suiButton3").click();
    for (const auto &p : kPole)
        platform::setLineEdit(d, QStringLiteral("suiDBEdit") + QLatin1String(p.sloupec), QString::fromUtf8(p.napsano));
    platform::child<common::DateEdit>(d, "suiDBDateEditdatumnaroz").setDate(QDate(2015, 4, 3));
    platform::child<QSpinBox>(d, "suiDBSpinEditjrz_mesic").setValue(6);
    platform::child<QCheckBox>(d, "suiDBCheckBoxblokace").setChecked(true);
    // Month 10 of meal 1 and month 2 of meal 2 get their own prices. The other months keep the
    // class rates, which the check goes through for all twelve.
    k.suiNumberEdit(10, 1)->setText("30");
    k.suiNumberEdit(2, 2)->setText("11,75");
    // One cancelled month (8 of meal 1) and two permanent boxes (5 of meal 1, 9 of meal 2). Every
    // other box must stay clear.
    k.zrusenBox(8, 1)->setChecked(true);
    k.trvaleBox(5, 1)->setChecked(true);
    k.trvaleBox(9, 2)->setChecked(true);
}

// The card shows every value as typed by vyplnKartu.
void expectKartaJakoNapsana(QDialog &d)
{
    auto &k = static_cast<TFkarta &>(d);
    // Tag is expected to equal 6, the id the new diner gets.
    EXPECT_EQ(k.Tag, 6);
    for (const auto &p : kPole)
        EXPECT_EQ(platform::child<QLineEdit>(d, QStringLiteral("suiDBEdit") + QLatin1String(p.sloupec)).text(),
                  QString::fromUtf8(p.zobrazeno))
            << p.sloupec;
    EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEdittrida").text(), "5A");
    EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditskupina").text(), "2");
    EXPECT_EQ(platform::child<common::DateEdit>(d, "suiDBDateEditdatumnaroz").date(), QDate(2015, 4, 3));
    EXPECT_EQ(platform::child<QSpinBox>(d, "suiDBSpinEditjrz_mesic").value(), 6);
    EXPECT_TRUE(platform::child<QCheckBox>(d, "suiDBCheckBoxblokace").isChecked());
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(k.suiNumberEdit(m, 1)->text(), m == 10 ? "30,00" : "31,50") << m;
        EXPECT_EQ(k.suiNumberEdit(m, 2)->text(), m == 2 ? "11,75" : "12,50") << m;
        EXPECT_EQ(k.zrusenBox(m, 1)->isChecked(), m == 8) << m;
        EXPECT_FALSE(k.zrusenBox(m, 2)->isChecked()) << m;
    }
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(k.trvaleBox(n, 1)->isChecked(), n == 5) << n;
        EXPECT_EQ(k.trvaleBox(n, 2)->isChecked(), n == 9) << n;
    }
    // puvodniKarta must hold the card number as loaded, the one that later stays in karty.
    EXPECT_EQ(k.puvodniKarta, "ABCD1234");
}

TEST_F(CestaKartyTest, NewDinerIsFoundWithEveryValueAndDeleted)
{
    HlavniOkno okno;
    TForm1 &f = okno.f;
    ASSERT_TRUE(f.yearReady());

    // "Založení": the class from the list, then every field typed.
    platform::ModalDriver zalozeni([&](QDialog &d) {
        // The same callback answers the class list opened from the card: it selects the first row,
        // confirms, and returns so the card steps do not run on it.
        if (d.windowTitle() == QStringLiteral("Seznam tříd")) {
            auto &seznam = static_cast<TFtridy &>(d);
            seznam.DBGrid1()->setCurrentIndex(seznam.DBGrid1()->model()->index(0, 0));
            EXPECT_TRUE(platform::clickButton(d, "OK"));
            return;
        }
        vyplnKartu(d);
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
    });
    f.menuItem(QStringLiteral("Zaloen1"))->trigger();
    // The card is recorded first because the class list opens while the card is already showing.
    EXPECT_EQ(zalozeni.shown(), QStringList({"Karta strávníka", "Seznam tříd"}));
    EXPECT_EQ(text("select id from zaci where jmeno='Nový Adam'"), "6");

    // "Oprava": the search finds the new diner, and the card shows what was typed.
    const auto najdi = [](QDialog &d) {
        // The search dialog: the name is typed as the template, then "převzít" takes the match
        // over.
        platform::setLineEdit(d, "edtemplate", "Nový Adam");
        EXPECT_TRUE(platform::clickButton(d, "převzít"));
    };
    platform::ModalDriver oprava([&](QDialog &d) {
        if (d.windowTitle() == QStringLiteral("Hledat"))
            return najdi(d);
        expectKartaJakoNapsana(d);
        EXPECT_TRUE(platform::clickButton(d, "Zpět"));
    });
    f.menuItem(QStringLiteral("Oprava1"))->trigger();
    EXPECT_EQ(oprava.shown(), QStringList({"Hledat", "Karta strávníka"}));

    // "Smazat" removes every row of the diner; the chip goes into the history.
    platform::ScriptedAnswers answers;
    // The confirmation must mention the diner by name; pending() == 0 later shows it was asked.
    answers.expectContains(QStringLiteral("Opravdu smazat strávníka Nový Adam ?"));
    platform::ModalDriver smazani([&](QDialog &d) {
        if (d.windowTitle() == QStringLiteral("Hledat"))
            return najdi(d);
        EXPECT_TRUE(platform::clickButton(d, "Smazat"));
    });
    f.menuItem(QStringLiteral("Oprava1"))->trigger();
    EXPECT_EQ(smazani.shown(), QStringList({"Hledat", "Karta strávníka"}));
    EXPECT_EQ(answers.pending(), 0);
    // Deletion must leave no row for id 6 in zaci, jidlo or neprit, while karty keeps the card
    // number. zaci is back to the one seeded diner.
    for (const char *tabulka : {"zaci", "jidlo", "neprit"})
        EXPECT_EQ(text(QStringLiteral("select count(*) from %1 where id=6").arg(tabulka)), "0") << tabulka;
    EXPECT_EQ(text("select karta from karty where id=6"), "ABCD1234");
    EXPECT_EQ(text("select count(*) from zaci"), "1");
}

}  // namespace
