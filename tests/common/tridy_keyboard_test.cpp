/*
 * Checks how the class list TFtridy answers the keyboard in its pick modes and in its menu mode,
 * over three classes of one school year. In each test a ModalDriver callback runs while the form
 * is shown modally and drives it with QTest keys. The pick method called after the callback
 * returns what was chosen once the form has closed. In the pick modes, typed text moves the cursor
 * to a matching class instead of editing, Enter picks and Tab leaves the grid for OK. In the menu
 * mode, typing opens a cell editor, Enter closes nothing and deleting asks first.
 */
#include "common/tridy.h"

#include "common/context.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/common/tridy_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {

// Three classes of school year 2026-2027.
class TridyKlavesyTest : public TridyFixture {
protected:
    void SetUp() override
    {
        // "5" and "5A" share a first character, so typing "5" while on row 0 must move on to "5A"
        // rather than stay put.
        zalozRok(1, QStringLiteral(
                        "INSERT INTO dni (srok, pocetjidel) VALUES ('20262027', 1);"
                        "INSERT INTO ceny (srok, trida, OZNACENI, sazba, skupina) VALUES"
                        " ('20262027','5','pátá',30.00,'2'), ('20262027','5A','pátá A',31.50,'2'), ('20262027','6B','šestá B',33.00,'3');"));
        // Each key a search of its own: no test waits out the pause between typed keys.
        QApplication::setKeyboardInputInterval(0);
    }

    // Every class as code=name in class order, so one string comparison tells whether any row was
    // changed, added or removed.
    QString tridy() { return text(QStringLiteral("select group_concat(concat(trida,'=',oznaceni) order by trida) from ceny")); }

    static bool edituje(common::DbGrid &grid) { return otevrenyEditor(grid) != nullptr; }
    // Reads column 0 of the current row, so the class code is found whichever column the cursor is
    // in.
    static QString current(common::DbGrid &grid) { return grid.model()->index(grid.currentIndex().row(), 0).data().toString(); }
};

TEST_F(TridyKlavesyTest, APickFindsByTypingEditsNothingAndEnterPicks)
{
    const QString pred = tridy();
    TFtridy form(ctx);
    // Typed text, where it lands; then Enter. The card's pick and the plain pick alike.
    const struct {
        const char *name;
        bool karta;
        int column;
        QString typed;
        QString found;
    } cases[] = {
        {"a digit from the first row", false, 0, QStringLiteral("6"), QStringLiteral("6B")},
        {"the next class of that digit", true, 0, QStringLiteral("5"), QStringLiteral("5A")},
        {"typed in another column", false, 1, QStringLiteral("6"), QStringLiteral("6B")},
        {"no class of that letter", true, 2, QStringLiteral("x"), QStringLiteral("5")},
    };
    // Worked through the table: from row "5", typing "6" lands on "6B". Typing "5" moves past the
    // current "5" to "5A". Typing in column 1 still searches the class codes. "x" matches nothing
    // and leaves the cursor on "5".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::ModalDriver driver([&](QDialog &) {
            common::DbGrid &grid = naBunce(form, 0, c.column);
            QTest::keyClicks(&grid, c.typed);
            EXPECT_FALSE(edituje(grid)) << "nothing is edited";
            EXPECT_FALSE(grid.queryModel()->isEditing());
            EXPECT_EQ(current(grid), c.found);
            QTest::keyClick(&grid, Qt::Key_Return);
            EXPECT_FALSE(form.isVisible()) << "Enter picks";
        });
        QString picked;
        if (c.karta) {
            EXPECT_TRUE(form.vyberProKartu([&](db::Query &q) { picked = q.field(QStringLiteral("trida")).asString(); }));
        } else {
            picked = form.zvolTridu().value_or(QStringLiteral("<none>"));
        }
        EXPECT_EQ(picked, c.found);
        EXPECT_EQ(driver.shown().size(), 1);
    }
    EXPECT_EQ(tridy(), pred);

    // Several classes: Enter confirms the rows selected.
    platform::ModalDriver vice([&](QDialog &) {
        common::DbGrid &grid = naBunce(form, 0);
        grid.clearSelection();   // moving there from the code picked the first row
        grid.selectRow(1);
        QTest::keyClick(&grid, Qt::Key_Return);
    });
    // Only row 1 is left selected, so the confirmed text is that row's class, "5A".
    const common::VybraneTridy v = form.vyberTridy();
    EXPECT_TRUE(v.potvrzeno);
    EXPECT_EQ(v.text, "5A");
}

TEST_F(TridyKlavesyTest, TabLeavesThePickersGridForOk)
{
    TFtridy form(ctx);
    platform::ModalDriver driver([&](QDialog &) {
        common::DbGrid &grid = naBunce(form, 1, 1);
        // From row 1, column 1, Tab must move focus out of the grid to OK. Space on the focused
        // button then confirms row 1, "5A".
        QTest::keyClick(&grid, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &platform::buttonByText(form, QStringLiteral("OK")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    });
    EXPECT_EQ(form.zvolTridu(), std::optional<QString>(QStringLiteral("5A")));
    EXPECT_EQ(driver.shown().size(), 1);
}

TEST_F(TridyKlavesyTest, TheMenusListStillEditsByTypingAndAsksBeforeDeletingWithZpetFirst)
{
    TFtridy form(ctx);
    platform::ScriptedAnswers answers;
    // The delete question is answered with its second button, so the row stays and the final check
    // still sees three classes.
    answers.expect(QStringLiteral("Smazat záznam?"), 2);
    platform::ModalDriver driver([&](QDialog &) {
        common::DbGrid &grid = naBunce(form, 2, 1);
        // The first typed key both opens the editor and becomes its first character. So "s"
        // followed by "esta trida" stores "sesta trida" on row 2, "6B".
        QTest::keyClicks(&grid, QStringLiteral("s"));
        EXPECT_TRUE(edituje(grid)) << "typing edits the cell";
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("esta trida"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(grid.currentIndex().column(), 2) << "Tab moves to the next cell";
        QTest::keyClick(&grid, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible()) << "Enter picks nothing here";
        form.findChild<QPushButton *>(QStringLiteral("nbDelete"))->click();
        platform::clickButton(form, QStringLiteral("OK"));
    });
    form.otevriZMenu();
    EXPECT_EQ(driver.shown().size(), 1);
    ASSERT_EQ(answers.shown().size(), 1);
    const platform::ShownBox &otazka = answers.shown().constFirst();
    // defaultAnswer counts buttons from 1, so index defaultAnswer - 1 names the default button,
    // which must be "Zpět".
    EXPECT_EQ(otazka.buttons.value(otazka.defaultAnswer - 1), "Zpět");
    EXPECT_EQ(tridy(), "5=pátá,5A=pátá A,6B=sesta trida");
}

}  // namespace
