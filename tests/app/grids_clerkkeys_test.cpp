// Grids with buttons, the history and the folder field by keyboard alone.
#include "admin/tfsvatky.h"
#include "admin/tfzaloha.h"
#include "common/context.h"
#include "common/dbgrid.h"
#include "common/directoryedit.h"
#include "common/formular.h"
#include "common/querymodel.h"
#include "common/tridy.h"
#include "diners/tfhistorie.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/keyboard.h"
#include "platform/widgets/modal.h"
#include "platform/print/report.h"
#include "tests/common/tridy_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace testsupport;

namespace {

// Two holidays and two classes of school year 2026-2027; one diner's history of two changes.
class GridKeysTest : public TridyFixture {
protected:
    // The Enter behaviour is installed on the application before any dialog opens. The year holds
    // holidays 28.10 and 24.12, classes 5A and 6B, and two changes for diner id 1.
    void SetUp() override
    {
        platform::enterPressesFocusedButton(*qApp);
        zalozRok(1, QStringLiteral(
                        "INSERT INTO dni (srok, pocetjidel) VALUES ('20262027', 1);"
                        "INSERT INTO svatky (srok, mesic, den) VALUES ('20262027', 10, 28), ('20262027', 12, 24);"
                        "INSERT INTO ceny (srok, trida, OZNACENI, sazba, skupina) VALUES"
                        " ('20262027','5A','pátá A',31.50,'2'), ('20262027','6B','šestá B',33.00,'3');"
                        "INSERT INTO zmeny (id, datum, jidlo, obj_p, obj_n, datcas, odkud, zapis) VALUES"
                        " (1,'2026-10-06','1','1','0','3.10.2026 7:15:02','T','3.10.2026 7:20:00'),"
                        " (1,'2026-10-07','1','0','1','4.10.2026 9:40:11','I','4.10.2026 9:45:00');"));
    }

    // Focus checks read QApplication::focusWidget, which needs the window to be active. The wait
    // fails the test when activation does not happen.
    static void active(QWidget &w)
    {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static QWidget *focus() { return QApplication::focusWidget(); }
    // "-" stands for no focused widget, so comparisons and recorded paths never dereference null.
    static QString focusName() { return focus() ? focus()->objectName() : QStringLiteral("-"); }
    // Presses Tab until the button named name has the focus; the names passed on the way.
    static QStringList tabTo(const QString &name)
    {
        QStringList path;
        for (int i = 0; i < 12 && focusName() != name; ++i) {
            QTest::keyClick(focus(), Qt::Key_Tab);
            path << focusName();
        }
        return path;
    }
};

TEST_F(GridKeysTest, HolidaysInsertTypeAndTabOutToEveryButtonThenCtrlDeleteAsks)
{
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Smazat záznam?"), 1);
    platform::ModalDriver driver([&](QDialog &d) {
        // Insert appends after the two existing holidays, so the new row is 2 and opens for
        // editing.
        common::DbGrid &grid = naBunce(d, 1, 0);
        QTest::keyClick(&grid, Qt::Key_Insert);
        ASSERT_EQ(grid.model()->rowCount(), 3) << "Insert adds a row";
        EXPECT_TRUE(grid.queryModel()->isEditing());
        EXPECT_EQ(grid.currentIndex().row(), 2);
        // Typing "6" as the day and, after Tab, "4" as the month makes the row 6.4, which sorts
        // first by month in the check below.
        QTest::keyClicks(&grid, QStringLiteral("6"));
        QTest::keyClick(focus(), Qt::Key_Tab);
        EXPECT_EQ(grid.currentIndex().column(), 1) << "Tab moves to the month";
        QTest::keyClicks(focus(), QStringLiteral("4"));
        // The last cell: Tab leaves the grid, then on along the buttons to "Zpět".
        QTest::keyClick(focus(), Qt::Key_Tab);
        EXPECT_EQ(focusName(), "nbInsert");
        EXPECT_EQ(tabTo(QStringLiteral("suiButton2")),
                  QStringList({"nbDelete", "nbPost", "nbCancel", "suiButton1", "suiButton2"}));
        // Back to the tick, which writes the row.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(focus(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(focusName(), "nbPost");
        QTest::keyClick(focus(), Qt::Key_Space);
        EXPECT_EQ(text("select group_concat(concat(den,'.',mesic) order by mesic, den) from svatky"), "6.4,28.10,24.12");

        // Row 2 is the holiday just written. After Ctrl+Delete and the scripted answer it is gone,
        // while the box's default button is "Zpět".
        naBunce(d, 2, 1);
        EXPECT_EQ(grid.model()->index(2, 0).data().toString(), "6");
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    });
    common::ukazDialog<TFsvatky>(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Svátky"}));
    ASSERT_EQ(answers.shown().size(), 1) << "Ctrl+Delete asks first";
    const platform::ShownBox &otazka = answers.shown().constFirst();
    EXPECT_EQ(otazka.buttons.value(otazka.defaultAnswer - 1), "Zpět") << "Enter keeps the row";
    EXPECT_EQ(text("select group_concat(concat(den,'.',mesic) order by mesic, den) from svatky"), "28.10,24.12");
}

// Row and column -1 mean the last ones. Each case lands on a cell, optionally types into it,
// presses Tab with the modifiers and checks where the focus went.
TEST_F(GridKeysTest, TabMovesBetweenCellsAndLeavesAtTheEndsCtrlTabAlways)
{
    const struct {
        const char *name;
        bool tridy;        // "Servis → Třídy", else "Svátky"
        int row, column;   // -1: the last
        QString typed;     // typed into the cell first
        Qt::KeyboardModifiers mods;
        const char *focus;   // where the focus goes
    } cases[] = {
        {"Tab in the first cell", false, 0, 0, {}, Qt::NoModifier, "DBGrid1"},
        {"Tab in the last cell", false, -1, -1, {}, Qt::NoModifier, "nbInsert"},
        {"Tab in the last cell being typed into", false, -1, -1, QStringLiteral("25"), Qt::NoModifier, "nbInsert"},
        {"Shift+Tab in the first cell", false, 0, 0, {}, Qt::ShiftModifier, "suiButton2"},
        {"Shift+Tab in the last cell", false, -1, -1, {}, Qt::ShiftModifier, "DBGrid1"},
        {"Ctrl+Tab in the first cell", false, 0, 0, {}, Qt::ControlModifier, "nbInsert"},
        {"Ctrl+Tab in a cell being typed into", false, 0, 0, QStringLiteral("27"), Qt::ControlModifier, "nbInsert"},
        {"Ctrl+Shift+Tab in the last cell", false, -1, -1, {}, Qt::ControlModifier | Qt::ShiftModifier, "suiButton2"},
        {"classes: Tab in the last shown cell", true, -1, -1, {}, Qt::NoModifier, "nbInsert"},
        {"classes: Ctrl+Tab in the first cell", true, 0, 0, {}, Qt::ControlModifier, "nbInsert"},
        {"classes: Shift+Tab in the first cell", true, 0, 0, {}, Qt::ShiftModifier, "suiButton1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString cell;
        platform::ModalDriver driver([&](QDialog &d) {
            common::DbGrid &grid = naBunce(d, c.row, c.column);
            const QModelIndex start = grid.currentIndex();
            // Characters go one at a time to whatever has the focus, because the first key opens
            // an editor that then takes the rest.
            for (const QChar ch : c.typed)   // the first key opens the cell's editor
                QTest::keyClicks(focus(), QString(ch));
            QTest::keyClick(focus(), Qt::Key_Tab, c.mods);
            EXPECT_EQ(focusName(), c.focus);
            // When the focus stays in the grid, the current cell must have moved.
            if (focus() == &grid)
                EXPECT_NE(grid.currentIndex(), start) << "another cell";
            // start is read after the Tab, so this holds what the cell keeps once the editor has
            // closed.
            cell = start.data().toString();
        });
        // The classes dialog opens through its menu entry. There Shift+Tab from the first cell
        // reaches suiButton1 rather than suiButton2.
        if (c.tridy) {
            TFtridy form(ctx);
            form.otevriZMenu();
        } else {
            common::ukazDialog<TFsvatky>(ctx);
        }
        EXPECT_EQ(driver.shown().size(), 1);
        if (!c.typed.isEmpty())
            EXPECT_EQ(cell, c.typed) << "what was typed stays in its cell";
    }

    // From the classes' grid Tab goes on to "OK".
    platform::ModalDriver driver([&](QDialog &d) {
        naBunce(d, 0, 0);
        QTest::keyClick(focus(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabTo(QStringLiteral("suiButton1")).constLast(), "suiButton1");
    });
    TFtridy form(ctx);
    form.otevriZMenu();
    EXPECT_EQ(driver.shown(), QStringList({"Seznam tříd"}));
}

// Return and keypad Enter on diner 1's history print one report with that diner's two changes.
// Diner 2 has no changes, yet Enter still prints one report with zero rows.
TEST_F(GridKeysTest, EnterInTheHistoryPrintsItAsTheDoubleClickDoes)
{
    const struct {
        int id;
        Qt::Key key;
        qsizetype rows;
    } cases[] = {{1, Qt::Key_Return, 2}, {1, Qt::Key_Enter, 2}, {2, Qt::Key_Return, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        platform::ReportLog tisky;
        platform::ModalDriver driver([&](QDialog &d) {
            auto &h = static_cast<TFhistorie &>(d);
            active(h);
            EXPECT_EQ(focus(), h.suiDBGrid1());
            // Keypad Enter is sent with KeypadModifier, as a real keypad key would be.
            QTest::keyClick(h.suiDBGrid1(), c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        });
        TFhistorie h(ctx);
        h.nastavZaka(c.id);
        h.jmenoZaka = QStringLiteral("Adam Veselý");
        h.tridaZaka = QStringLiteral("5A");
        platform::showModal(h);
        EXPECT_EQ(driver.shown(), QStringList({"Historie"}));
        ASSERT_EQ(tisky.entries().size(), 1) << "Enter prints";
        EXPECT_EQ(tisky.entries()[0].templateName, "kartazh.pts");
        EXPECT_EQ(tisky.entries()[0].data.rows.size(), c.rows);
    }
}

// Both keys in the folder field must open a folder chooser after the backup dialog. The driver
// records both captions in the order they were shown.
TEST_F(GridKeysTest, F4OrAltDownOpensTheBackupsFolderChooser)
{
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } cases[] = {{"F4", Qt::Key_F4, Qt::NoModifier}, {"Alt+Down", Qt::Key_Down, Qt::AltModifier}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool chooser = false;
        platform::ModalDriver driver([&](QDialog &d) {
            // The chooser is only noted and not handled further, so the test depends only on it
            // being opened.
            if (qobject_cast<QFileDialog *>(&d)) {
                chooser = true;
                return;
            }
            active(d);
            auto &edit = platform::child<common::DirectoryEdit>(d, QStringLiteral("DirectoryEdit1"));
            EXPECT_EQ(focus(), &edit) << "the folder field has the focus first";
            QTest::keyClick(&edit, c.key, c.mods);
        });
        TFzaloha form;
        platform::showModal(form);
        EXPECT_TRUE(chooser);
        EXPECT_EQ(driver.shown(), QStringList({"Záloha dat", "Vyberte složku"}));
    }
}

}  // namespace
