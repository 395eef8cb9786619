/*
 * Drives the main window and its dialogs by keys on a school with one diner, Malá Eva in 6B, group
 * 2, with a December charge of 300.00. The tests check that every menu title and every item
 * carries a letter of its own and that Alt+letter and F10 open the menus. They also check that Tab
 * in the payment entry reaches the paid amount past the shown values, that Enter on "Zapsat"
 * stores the payment, and that the card's delete question defaults to "Zpět" and leaves the diner
 * in place.
 */
#include "app/tform1.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/keyboard.h"
#include "platform/widgets/modal.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/support/hledani.h"
#include "tests/support/qstring_print.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A school of one class with one diner on 12 December 2026, the program's keys in place.
class KlavesniceTest : public MainWindowTest {
protected:
    KlavesniceTest()
    {
        // Set before any window exists; the payment test depends on it when it presses Return on
        // "Zapsat".
        platform::enterPressesFocusedButton(*qApp);
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, vikend) VALUES ('20262027', 1, 0);"
            "INSERT INTO banka (nazev, ico) VALUES ('ZŠ', '');"
            "INSERT INTO ceny (srok, trida, sazba, skupina) VALUES ('20262027', '6B', 31.50, '2');"
            "INSERT INTO zaci (id, srok, jmeno, trida, skupina, cislo_zaka) VALUES (6, '20262027', 'Malá Eva', '6B', '2', 1);"
            "INSERT INTO jidlo (srok, id, mesic, rok, jidlo, castka) VALUES ('20262027', 6, 12, 2026, 1, 300.00);"));
    }

    // Reads a query's result as text, so the checks compare strings such as "300.00" and "1".
    QString text(const QString &sql) { return firstValue(conn, sql); }

    // QTest key clicks go to the active window, hence the wait. An ASSERT inside a void helper
    // returns only from the helper: the failure is recorded, but the calling test goes on.
    static void aktivni(QWidget &w)
    {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

// The letter "&" marks, as Alt+letter or a letter in the open menu would pick it.
QChar mnemonic(const QString &text)
{
    // mnemonic() gives Alt plus the marked key, or an empty sequence when there is no "&". For
    // example, "&Karta" gives Alt+K, so key() is 'K'; an empty sequence gives key 0 and so a null
    // QChar.
    const int key = QKeySequence::mnemonic(text)[0].key();
    return key ? QChar(key) : QChar();
}

TEST_F(KlavesniceTest, EveryMenuAndItemHasItsOwnLetterAndAltOrF10OpensTheMenu)
{
    HlavniOkno okno;
    TForm1 &f = okno.f;
    QMenuBar *bar = f.menuBar();
    QSet<QChar> titles;
    // Titles must differ across the whole bar, while items only need to differ within their own
    // menu; an item may share a title's letter.
    for (QAction *menu : bar->actions()) {
        const QChar t = mnemonic(menu->text());
        EXPECT_FALSE(t.isNull()) << menu->text().toStdString();
        EXPECT_FALSE(titles.contains(t)) << menu->text().toStdString() << " shares its letter";
        titles << t;
        QSet<QChar> items;
        for (QAction *item : menu->menu()->actions()) {
            if (item->isSeparator())
                continue;
            const QChar i = mnemonic(item->text());
            EXPECT_FALSE(i.isNull()) << item->text().toStdString();
            EXPECT_FALSE(items.contains(i)) << item->text().toStdString() << " shares its letter";
            items << i;
        }
    }
    EXPECT_EQ(titles.size(), 7);

    f.show();
    aktivni(f);
    // Alt+O, then S: "Odhláška" → "Strávníka".
    platform::ModalDriver driver([&](QDialog &d) { EXPECT_TRUE(d.isVisible()); });
    QTest::keyClick(&f, Qt::Key_O, Qt::AltModifier);
    // The first associated object of the item "Strvnka1" is the menu that holds it, which Alt+O is
    // expected to open.
    QMenu *odhlaska = f.menuItem(QStringLiteral("Strvnka1"))->associatedObjects().isEmpty()
                          ? nullptr
                          : qobject_cast<QMenu *>(f.menuItem(QStringLiteral("Strvnka1"))->associatedObjects().constFirst());
    ASSERT_NE(odhlaska, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return odhlaska->isVisible(); })) << "Alt+O opens its menu";
    // S picks the item marked S in the open menu; the item shows its dialog and the menu closes.
    QTest::keyClick(odhlaska, Qt::Key_S);
    EXPECT_EQ(driver.shown(), QStringList({"Odhláška strávníka"}));
    EXPECT_FALSE(odhlaska->isVisible());

    // F10 opens the first menu; Escape closes it again.
    aktivni(f);
    QTest::keyClick(&f, Qt::Key_F10);
    // F10 activates the menu bar on its first action and opens that menu.
    QMenu *karta = bar->actions().constFirst()->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return karta->isVisible(); })) << "F10 opens \"Karta\"";
    EXPECT_EQ(bar->activeAction(), bar->actions().constFirst());
    QTest::keyClick(karta, Qt::Key_Escape);
    EXPECT_FALSE(karta->isVisible());
    // Still one dialog: neither F10 nor Escape opened another.
    EXPECT_EQ(driver.shown().size(), 1);
}

TEST_F(KlavesniceTest, PaymentEntryTabsPastTheShownValuesAndEnterOnZapsatWrites)
{
    HlavniOkno okno;
    QStringList cesta;
    // The payment dialog shows first and its "?" opens "Hledat" over it, hence the order in
    // shown(). The same handler runs for "Hledat", where hledej picks Malá Eva before her name is
    // checked.
    platform::ModalDriver uhrada([&](QDialog &d) {
        if (d.windowTitle() == QStringLiteral("Hledat"))
            return hledej(d, QStringLiteral("Malá Eva"));
        EXPECT_TRUE(platform::clickButton(d, "?"));
        EXPECT_EQ(platform::child<QLineEdit>(d, "EditJMENO").text(), "Malá Eva");
        aktivni(d);
        auto &vs = platform::child<QLineEdit>(d, "suiEditVS");
        vs.setFocus();
        auto &zaplaceno = platform::child<QLineEdit>(d, "suiNumberEditUhrazeno");
        // At most ten presses, stopping if focus leaves every widget, so a broken tab order fails
        // with the recorded path rather than looping. "-" marks a press after which nothing had
        // focus.
        for (int i = 0; i < 10 && QApplication::focusWidget() && QApplication::focusWidget() != &zaplaceno; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            cesta << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("-"));
        }
        ASSERT_EQ(QApplication::focusWidget(), &zaplaceno) << cesta.join(u' ').toStdString();
        // From the variable symbol field exactly three presses: the spin box, one button, then the
        // paid amount.
        EXPECT_EQ(cesta, QStringList({"suiSpinEdit1", "suiButton4", "suiNumberEditUhrazeno"}));
        zaplaceno.selectAll();
        // A decimal comma is typed; the query at the end expects 300.00 stored.
        QTest::keyClicks(&zaplaceno, QStringLiteral("300,00"));
        auto &zapsat = static_cast<QPushButton &>(platform::buttonByText(d, QStringLiteral("Zapsat")));
        for (int i = 0; i < 5 && QApplication::focusWidget() && QApplication::focusWidget() != &zapsat; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &zapsat);
        // Return on the focused "Zapsat" must write the payment, as set up in the fixture
        // constructor.
        QTest::keyClick(&zapsat, Qt::Key_Return);
    });
    okno.f.menuItem(QStringLiteral("Zpishrady1"))->trigger();
    EXPECT_EQ(uhrada.shown(), QStringList({"Zápis zaplacení", "Hledat"}));
    EXPECT_EQ(text("select uhrazeno from jidlo where id=6 and mesic=12"), "300.00") << "Enter on \"Zapsat\" wrote";
}

TEST_F(KlavesniceTest, TheCardsDeleteQuestionOffersZpetToEnter)
{
    HlavniOkno okno;
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Opravdu smazat strávníka Malá Eva ?"), 2);
    platform::ModalDriver oprava([&](QDialog &d) {
        if (d.windowTitle() == QStringLiteral("Hledat"))
            return hledej(d, QStringLiteral("Malá Eva"));
        EXPECT_TRUE(platform::clickButton(d, "Smazat"));
    });
    okno.f.menuItem(QStringLiteral("Oprava1"))->trigger();
    EXPECT_EQ(oprava.shown(), QStringList({"Hledat", "Karta strávníka"}));
    ASSERT_EQ(answers.shown().size(), 1);
    const platform::ShownBox &otazka = answers.shown().constFirst();
    // defaultAnswer counts from 1, so minus one indexes buttons. value() yields an empty string
    // when that index is out of range, which fails the comparison instead of crashing.
    EXPECT_EQ(otazka.buttons.value(otazka.defaultAnswer - 1), "Zpět");
    // After the question, the row with id 6 is still there: the diner was not deleted.
    EXPECT_EQ(text("select count(*) from zaci where id=6"), "1");
}

}  // namespace
