/*
 * Drives the main window's menu dialogs through modal drivers to check their date fields. One test
 * types a date into each dialog as a clerk would, in forms such as bare digits, d.M.yyyy and a
 * two-digit year, and reads back the date the database stored. The other sets a wide date in every
 * visible date field and checks that it fits without scrolling. The fixture seeds one school year
 * with two diners in two classes. Dialogs are answered as they open: the search by name, the
 * resident class list by picking a row, and the rest by typing and pressing the button that
 * writes.
 */
#include "common/dateedit.h"
#include "common/dbgrid.h"
#include "common/tridy.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/support/hledani.h"
#include "tests/support/qstring_print.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A school of two classes on 12 December 2026: Novák Jan (5A) pays by invoice, Malá Eva (6B)
// in cash; both have December's meal row.
class TypedDatesTest : public MainWindowTest {
protected:
    // Seeds the year 20262027 with one meal, a price of 31.50 in group 2 for classes 5A and 6B,
    // diner 5 in 5A paying by invoice ('F'), diner 6 in 6B paying cash ('H'), and December 2026
    // meal rows of 500.00 and 300.00.
    TypedDatesTest()
    {
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, vikend) VALUES ('20262027', 1, 0);"
            "INSERT INTO banka (nazev, ico) VALUES ('ZŠ', '');"
            "INSERT INTO ceny (srok, trida, sazba, skupina) VALUES ('20262027', '5A', 31.50, '2'),"
            " ('20262027', '6B', 31.50, '2');"
            "INSERT INTO zaci (id, srok, jmeno, trida, skupina, cislo_zaka, ucet) VALUES"
            " (5, '20262027', 'Novák Jan', '5A', '2', 1, 'F'), (6, '20262027', 'Malá Eva', '6B', '2', 1, 'H');"
            "INSERT INTO jidlo (srok, id, mesic, rok, jidlo, castka) VALUES"
            " ('20262027', 5, 12, 2026, 1, 500.00), ('20262027', 6, 12, 2026, 1, 300.00);"));
    }

    // Returns the query's first value as text, so the dates below are compared in the server's
    // yyyy-MM-dd form.
    QString text(const QString &sql) { return firstValue(conn, sql); }

    // Types into the date field as the clerk does and leaves it with Tab.
    static void napis(QDialog &d, const char *field, const QString &typed)
    {
        d.activateWindow();
        // Keys sent before the dialog is active may not reach the focused edit; a failed ASSERT
        // here returns only from this helper.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto &edit = platform::child<common::DateEdit>(d, QLatin1String(field));
        edit.setFocus();
        // Selecting all first makes the typed text replace the field's current date instead of
        // being inserted into it.
        edit.selectAll();
        QTest::keyClicks(&edit, typed);
        // The date is left with Tab, as a clerk leaves it; the check below confirms that focus
        // really moved on.
        QTest::keyClick(&edit, Qt::Key_Tab);
        EXPECT_FALSE(edit.hasFocus()) << field << " left";
    }
    // Picks the class in the resident class list.
    static void trida(TFtridy &tridy, const QString &nazev)
    {
        // locate moves the grid's current row onto the class; the row is then selected explicitly,
        // with ClearAndSelect, so exactly that class is picked when the list is accepted.
        ASSERT_TRUE(tridy.ZQueryTr().locate(QStringLiteral("trida"), {nazev}));
        const QModelIndex radek = tridy.DBGrid1()->currentIndex();
        tridy.DBGrid1()->selectionModel()->select(radek, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        tridy.accept();
    }
};

TEST_F(TypedDatesTest, EveryDialogWritesTheTypedDate)
{
    HlavniOkno okno;
    TForm1 &f = okno.f;
    // Every step below needs the school year loaded.
    ASSERT_TRUE(f.yearReady());

    // The card's date of birth.
    platform::ModalDriver karta([&](QDialog &d) {
        // The card first opens the search, which is answered by name; any other dialog is the card
        // itself.
        if (d.windowTitle() == QStringLiteral("Hledat"))
            return hledej(d, QStringLiteral("Novák Jan"));
        // The six digits are taken as ddMMyy: 15, 03, 19 becomes 15.3.2019 and is stored as
        // 2019-03-15, as checked below.
        napis(d, "suiDBDateEditdatumnaroz", QStringLiteral("150319"));
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
    });
    f.menuItem(QStringLiteral("Oprava1"))->trigger();
    EXPECT_EQ(karta.shown(), QStringList({"Hledat", "Karta strávníka"}));
    EXPECT_EQ(text("select datumnaroz from zaci where id=5"), "2019-03-15");

    // The school-year calendar's date.
    platform::ModalDriver denik([&](QDialog &d) {
        napis(d, "suiDBDateEdit1", QStringLiteral("1.9.2026"));
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
    });
    f.menuItem(QStringLiteral("Denk1"))->trigger();
    EXPECT_EQ(denik.shown(), QStringList({"Deník"}));
    EXPECT_EQ(text("select DATUM from dni where srok='20262027'"), "2026-09-01");

    // A class cancelled from Monday to Tuesday: the start is copied into "Datum do".
    platform::ModalDriver odhlaska([&](QDialog &d) {
        // The class list is a resident dialog, so it is recognised by its address rather than by
        // its title.
        if (&d == &okno.tridy)
            return trida(okno.tridy, QStringLiteral("5A"));
        // "S" opens the class list answered above, before any date is typed.
        EXPECT_TRUE(platform::clickButton(d, "S"));
        napis(d, "DateEdit1", QStringLiteral("14.12.2026"));
        // Typing the start date copies it into the end field.
        EXPECT_EQ(platform::child<common::DateEdit>(d, "DateEdit2").text(), "14.12.2026");
        // The two-digit year 26 is taken as 2026.
        napis(d, "DateEdit2", QStringLiteral("15.12.26"));
        EXPECT_TRUE(platform::clickButton(d, "Odhlásit"));
    });
    f.menuItem(QStringLiteral("dy2"))->trigger();
    EXPECT_EQ(odhlaska.shown(), QStringList({"Odhláška třídy", "Seznam tříd"}));
    // Days 13 to 16 read "|X|X|": day 13 empty, days 14 and 15 marked X, day 16 empty, so exactly
    // Monday and Tuesday are cancelled.
    EXPECT_EQ(text("select concat(den13, '|', den14, '|', den15, '|', den16) from jidlo where id=5 and mesic=12"), "|X|X|");

    // One diner's payment.
    platform::ModalDriver uhrada([&](QDialog &d) {
        if (d.windowTitle() == QStringLiteral("Hledat"))
            return hledej(d, QStringLiteral("Malá Eva"));
        // "?" opens the search, which is why the payment dialog is listed before "Hledat".
        EXPECT_TRUE(platform::clickButton(d, "?"));
        // The amount is typed with a decimal comma and stored as 300.00.
        platform::setLineEdit(d, "suiNumberEditUhrazeno", "300,00");
        napis(d, "DateEdit1", QStringLiteral("11.12.2026"));
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
    });
    f.menuItem(QStringLiteral("Zpishrady1"))->trigger();
    EXPECT_EQ(uhrada.shown(), QStringList({"Zápis zaplacení", "Hledat"}));
    EXPECT_EQ(text("select concat(uhrazeno, ' ', dat_uhrady) from jidlo where id=6 and mesic=12"), "300.00 2026-12-11");

    // A class of invoice payers.
    platform::ModalDriver faktury([&](QDialog &d) {
        if (&d == &okno.tridy)
            return trida(okno.tridy, QStringLiteral("5A"));
        // "?" opens the class list, and "Načíst" loads the class's invoice payers before the
        // amount and date are typed.
        EXPECT_TRUE(platform::clickButton(d, "?"));
        EXPECT_TRUE(platform::clickButton(d, "Načíst"));
        platform::setLineEdit(d, "suiNumberEditUhrazeno", "500,00");
        napis(d, "DateEdit1", QStringLiteral("10.12.2026"));
        EXPECT_TRUE(platform::clickButton(d, "Zapsat"));
    });
    f.menuItem(QStringLiteral("Uhradafaktur1"))->trigger();
    EXPECT_EQ(faktury.shown(), QStringList({"Zápis zaplacení faktury", "Seznam tříd"}));
    EXPECT_EQ(text("select concat(uhrazeno, ' ', dat_uhrady) from jidlo where id=5 and mesic=12"), "500.00 2026-12-10");
}

// Where the dialog shows it, the widest date of its field stands whole, not scrolled under the
// calendar button.
TEST_F(TypedDatesTest, EveryDateFieldShowsAWholeDate)
{
    HlavniOkno okno;
    TForm1 &f = okno.f;
    ASSERT_TRUE(f.yearReady());
    platform::ScriptedAnswers boxes([](const QString &) {});
    QStringList checked;
    platform::ModalDriver driver([&](QDialog &d) {
        for (common::DateEdit *edit : d.findChildren<common::DateEdit *>()) {
            if (!edit->isVisible())
                continue;
            // 28.12.2026 has a two-digit day and month, so it is among the longest texts a date
            // field shows.
            edit->setDate(QDate(2026, 12, 28));
            const QString shown = edit->text();
            const int shownWidth = edit->fontMetrics().horizontalAdvance(shown);
            // The cursor at the start, then at the end: the text scrolls only when it does not fit.
            edit->setCursorPosition(0);
            // grab() paints the edit, and QLineEdit works out its horizontal scroll while
            // painting, so the cursor rectangle read next matches what is shown.
            edit->grab();
            const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
            edit->setCursorPosition(int(shown.size()));
            edit->grab();
            const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
            // If the text fits, the cursor travels its full advance; if it scrolls, the distance
            // is shorter. For example, a 62 px date in a field with 50 px free gives end - start
            // of at most 50.
            EXPECT_GE(end - start, shownWidth) << d.windowTitle().toStdString() << ' ' << edit->objectName().toStdString()
                                               << " shows \"" << shown.toStdString() << "\" in " << edit->width() << " px";
            // Only visible fields are recorded, in the order the dialogs open and findChildren
            // lists them.
            checked << edit->objectName();
        }
        // Each dialog is rejected, so this test writes nothing.
        d.reject();
    });
    for (const char *item : {"Zaloen1", "Denk1", "dy2", "Zpishrady1", "Uhradafaktur1", "Poetporc1", "Skupiny1"})
        f.menuItem(QLatin1String(item))->trigger();
    // Nine fields across the seven menu items; DateEdit1 repeats because several dialogs name
    // their field alike.
    EXPECT_EQ(checked, QStringList({"suiDBDateEditdatumnaroz", "suiDBDateEdit1", "DateEdit1", "DateEdit2", "DateEdit1",
                                    "DateEdit1", "DateEdit1", "DateEdit2", "DateEdit1"}));
}

}  // namespace
