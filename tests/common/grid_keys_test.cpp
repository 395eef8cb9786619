// A typed value a grid's column cannot take, refused by the warning box and kept in its cell with
// the focus, whatever key or button asked for it; corrected, it is stored.
#include "common/dbgrid.h"
#include "common/tridy.h"
#include "platform/widgets/dotaz.h"
#include "tests/common/tridy_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {

// One year with two classes, 5A and 6B, each with a stored Sazba; the test types into 5A's rate.
class GridKeysTest : public TridyFixture {
protected:
    void SetUp() override
    {
        zalozRok(2, QStringLiteral("INSERT INTO dni (srok, pocetjidel) VALUES ('20262027', 2);"
                                   "INSERT INTO ceny (srok, trida, sazba, sazba2, skupina) VALUES"
                                   " ('20262027','5A',31.50,12.50,'2'), ('20262027','6B',33.00,13.00,'3');"));
    }
    // Finds a column by its header title so the test does not depend on column order; gives -1
    // when no title matches.
    static int column(const common::DbGrid &grid, const QString &title)
    {
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (grid.model()->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        return -1;
    }
};

TEST_F(GridKeysTest, ARefusedValueStaysInItsCellWithTheWarningIcon)
{
    const struct {
        const char *name;
        std::function<void(common::DbGrid &, QDialog &)> leave;
    } cases[] = {
        {"Enter", [](common::DbGrid &, QDialog &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        {"Tab", [](common::DbGrid &, QDialog &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
        {"Ctrl+Tab",
         [](common::DbGrid &, QDialog &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier); }},
        {"down arrow", [](common::DbGrid &, QDialog &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); }},
        // The focus leaving the editor refuses it once; the new current cell asks again without a
        // second box.
        {"a click on another row",
         [](common::DbGrid &grid, QDialog &) {
             // Picks whichever row is not current, so the click always moves to a different row.
             const QModelIndex other = grid.model()->index(grid.currentIndex().row() == 0 ? 1 : 0, 0);
             QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(other).center());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedAnswers answers;
        // Only one answer is scripted, and the size check after the loop requires exactly one box
        // whatever key or click left the cell.
        answers.expect(QStringLiteral("„abc“ není číslo (sloupec Sazba)."));
        TFtridy form(ctx);
        QString kept;
        bool focusKept = false;
        platform::ModalDriver driver([&](QDialog &d) {
            common::DbGrid &grid = naBunce(d, 0, 0);
            const int sazba = column(grid, QStringLiteral("Sazba"));
            ASSERT_GE(sazba, 0);
            int row = 0;
            // Looks up the 5A row instead of assuming the row order.
            while (row < grid.model()->rowCount() && grid.model()->index(row, 0).data().toString() != "5A")
                ++row;
            // A persistent index stays valid across the model changes that refusing and restoring
            // the value may cause.
            const QPersistentModelIndex cell = grid.model()->index(row, sazba);
            grid.setCurrentIndex(cell);
            QTest::keyClick(&grid, Qt::Key_F2);
            QLineEdit *editor = otevrenyEditor(grid);
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("abc"));
            c.leave(grid, d);
            // Runs queued events so any editor closing or reopening triggered by the key or click
            // has happened before the checks.
            QCoreApplication::processEvents();
            QLineEdit *open = otevrenyEditor(grid);
            // Recorded before the ASSERT, so the checks after the modal loop still report the text
            // and focus when no editor is open.
            kept = open ? open->text() : QString();
            focusKept = open && QApplication::focusWidget() == open;
            ASSERT_NE(open, nullptr);
            // Esc gives the stored value back; corrected, the value is taken and the row saved.
            QTest::keyClick(open, Qt::Key_Escape);
            EXPECT_EQ(otevrenyEditor(grid), nullptr);
            grid.setFocus();
            grid.setCurrentIndex(cell);
            QTest::keyClick(&grid, Qt::Key_F2);
            open = otevrenyEditor(grid);
            ASSERT_NE(open, nullptr);
            // The stored 31.50 is edited with a decimal comma, and the corrected 34,20 reaches the
            // database as 34.20.
            EXPECT_EQ(open->text(), "31,50") << "the stored value";
            open->selectAll();
            QTest::keyClicks(open, QStringLiteral("34,20"));
            QTest::keyClick(open, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(otevrenyEditor(grid), nullptr);
            // The check-mark button closes the form, which the stored value checked after the loop
            // depends on.
            EXPECT_TRUE(platform::clickButton(d, QStringLiteral("\u2713")));
        });
        form.otevriZMenu();
        EXPECT_EQ(driver.shown(), kSeznamTrid);
        EXPECT_EQ(kept, "abc");
        EXPECT_TRUE(focusKept);
        ASSERT_EQ(answers.shown().size(), 1) << "told once";
        EXPECT_EQ(answers.shown()[0].icon, platform::DotazIcon::Warning);
        EXPECT_EQ(text(QStringLiteral("select sazba from ceny where trida='5A'")), "34.20");
        // Puts the rate back, because the next case again expects 31,50 in the editor.
        school.run(QStringLiteral("UPDATE ceny SET sazba=31.50 WHERE trida='5A';"));
    }
}

}  // namespace
