// The editable grids by keys: a row change waits for a refused value, a row without its
// required cells is refused in Czech and kept, Esc drops a new row never written, and a window
// with a row that cannot be written asks before it lets it go.
#include "admin/jidelnicek.h"
#include "admin/tfjidelnicek.h"
#include "admin/tfsvatky.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "common/tridy.h"
#include "dbf/dataset.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/admin/jidelnicek_fixture.h"
#include "tests/common/tridy_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/support/workingfolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;

namespace {

// One of the two lists: how it opens, its table and the columns typed into.
struct Okno {
    // Shown in SCOPED_TRACE so a failure names its window.
    const char *name;
    // Blocks while the window is shown modally; the test's work happens inside the ModalDriver
    // callback.
    std::function<void(common::ProgramContext &)> open;
    // SQL table whose row count proves that nothing was written.
    const char *table;
    QString number;   // a number column's title: where a refused value is typed
};

// Třídy opens through the form's menu entry; Svátky opens as a plain dialog.
const Okno kTridy = {"Třídy", [](common::ProgramContext &ctx) {
                         TFtridy form(ctx);
                         form.otevriZMenu();
                     },
                     "ceny", QStringLiteral("Sazba")};
const Okno kSvatky = {"Svátky", [](common::ProgramContext &ctx) { common::ukazDialog<TFsvatky>(ctx); }, "svatky",
                      QStringLiteral("Den")};

class GridRowsTest : public TridyFixture {
protected:
    // Each list starts with stored rows, so a new row inserted after the first one becomes row 1.
    void SetUp() override
    {
        zalozRok(2, QStringLiteral("INSERT INTO dni (srok, pocetjidel) VALUES ('20262027', 2);"
                                   "INSERT INTO ceny (srok, trida, sazba, skupina) VALUES"
                                   " ('20262027','5A',31.50,'2'), ('20262027','6B',33.00,'3');"
                                   "INSERT INTO svatky (srok, mesic, den) VALUES ('20262027', 10, 28), ('20262027', 12, 24);"));
    }

    // Kept as text for comparing before and after; tests also turn it into an int to compare with
    // the model's row count.
    QString rows(const Okno &o) { return text(QStringLiteral("select count(*) from %1").arg(QLatin1String(o.table))); }

    // Returns -1 when no header matches, which makes the ASSERT on the current column fail.
    static int column(const common::DbGrid &grid, const QString &title)
    {
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (grid.model()->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        return -1;
    }

    // Keys to whatever has the focus, as the clerk types them.
    static void pis(const QString &text)
    {
        // Each character goes through toLatin1, so only plain characters can be typed this way;
        // every text typed here is ASCII.
        for (QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }

    // The first row current, Insert: a new row after it, its first cell current.
    static common::DbGrid &novyRadek(QDialog &d)
    {
        // naBunce makes cell (0,0) current; Insert then opens a new row below it, so the new row
        // is row 1 and the query is in Insert state.
        common::DbGrid &grid = naBunce(d, 0, 0);
        QTest::keyClick(&grid, Qt::Key_Insert);
        EXPECT_EQ(grid.queryModel()->query().state(), db::Query::State::Insert);
        EXPECT_EQ(grid.currentIndex().row(), 1);
        return grid;
    }
};

TEST_F(GridRowsTest, ARowChangeWaitsForARefusedValue)
{
    // Each entry is one way of trying to leave the new row after a refused value has been typed
    // into its number cell.
    const struct {
        const char *name;
        std::function<void(common::DbGrid &, QDialog &)> leave;
    } keys[] = {
        {"Up", [](common::DbGrid &, QDialog &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); }},
        {"Down", [](common::DbGrid &, QDialog &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); }},
        {"PgDn", [](common::DbGrid &, QDialog &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown); }},
        {"PgUp", [](common::DbGrid &, QDialog &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp); }},
        {"a click on another row",
         [](common::DbGrid &grid, QDialog &) {
             // A click on row 0, the existing row above the new one.
             QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
         }},
        {"the navigator's new row",
         [](common::DbGrid &, QDialog &d) {
             // The navigator's insert button, which would also leave the current row.
             QPushButton &plus = platform::child<QPushButton>(d, QStringLiteral("nbInsert"));
             QTest::mouseClick(&plus, Qt::LeftButton);
         }},
    };
    // Each of the six ways is tried in both windows, twelve runs, each with its own answer script
    // and driver.
    for (const Okno *okno : {&kTridy, &kSvatky}) {
        for (const auto &k : keys) {
            SCOPED_TRACE(std::string(okno->name) + ", " + k.name);
            const QString before = rows(*okno);
            platform::ScriptedAnswers answers;
            // Exactly one refusal is expected, naming the title of that window's number column.
            answers.expect(QStringLiteral("„abc“ není číslo (sloupec %1).").arg(okno->number));
            QString kept;
            bool focusKept = false;
            int rowAfter = -1;
            bool dropped = false;
            platform::ModalDriver driver([&](QDialog &d) {
                common::DbGrid &grid = novyRadek(d);
                // In Svátky the new row starts in its number column. In Třídy two cells come
                // before Sazba and get text first, with Tab moving between them.
                if (okno == &kTridy) {
                    pis(QStringLiteral("9Z"));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    pis(QStringLiteral("Vylet"));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }
                ASSERT_EQ(grid.currentIndex().column(), column(grid, okno->number));
                pis(QStringLiteral("abc"));
                k.leave(grid, d);
                // Lets the refusal box and any queued row change run before the state is read.
                QCoreApplication::processEvents();
                // An editor still open with the typed text shows that the value was refused and
                // kept.
                QLineEdit *open = otevrenyEditor(grid);
                ASSERT_NE(open, nullptr) << "the value waits in its cell";
                kept = open->text();
                focusKept = QApplication::focusWidget() == open;
                rowAfter = grid.currentIndex().row();
                EXPECT_EQ(grid.queryModel()->query().state(), db::Query::State::Insert) << "the new row kept";
                // Esc gives the cell back, Esc again drops the new row never written.
                QTest::keyClick(open, Qt::Key_Escape);
                QTest::keyClick(&grid, Qt::Key_Escape);
                // Dropped means the model is no longer editing and its row count is back to the
                // table's count.
                dropped = !grid.queryModel()->isEditing() && grid.model()->rowCount() == before.toInt();
                d.close();
            });
            // Returns once the driver has closed the window.
            okno->open(ctx);
            EXPECT_EQ(driver.shown().size(), 1);
            EXPECT_EQ(kept, "abc");
            EXPECT_TRUE(focusKept);
            EXPECT_EQ(rowAfter, 1) << "the row did not change";
            EXPECT_TRUE(dropped);
            EXPECT_EQ(answers.pending(), 0);
            // A single box proves the value is refused once, not once for each key event that
            // tried to leave.
            EXPECT_EQ(answers.shown().size(), 1) << "told once";
            EXPECT_EQ(rows(*okno), before) << "nothing written";
        }
    }
}

TEST_F(GridRowsTest, ARowWithoutItsRequiredCellIsRefusedInCzechAndKept)
{
    // Svátky gets only a day and lacks its month. Třídy gets a group after a Tab and lacks its
    // class code.
    const struct {
        const Okno *okno;
        QString typed;      // into the new row's cells from the first, Tab between them
        QString refusal;
    } cases[] = {
        {&kSvatky, QStringLiteral("14"), QStringLiteral("Vyplňte sloupec Měsíc: bez něj záznam nelze uložit. Nový záznam zahodíte klávesou Esc.")},
        {&kTridy, QStringLiteral("\tVylet"), QStringLiteral("Vyplňte sloupec Třída: bez něj záznam nelze uložit. Nový záznam zahodíte klávesou Esc.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.okno->name);
        const QString before = rows(*c.okno);
        platform::ScriptedAnswers answers;
        answers.expect(c.refusal);
        int rowAfter = -1;
        bool kept = false;
        bool dropped = false;
        bool closed = false;
        platform::ModalDriver driver([&](QDialog &d) {
            common::DbGrid &grid = novyRadek(d);
            const QStringList cells = c.typed.split(u'\t');
            for (qsizetype i = 0; i < cells.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                pis(cells[i]);
            }
            // Down tries to leave and write the row; the required-cell check refuses it, so the
            // row stays current.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCoreApplication::processEvents();
            // When an editor is still open it takes the first Esc; after that one Esc on the grid
            // drops the row and another closes the window.
            rowAfter = grid.currentIndex().row();
            kept = grid.queryModel()->query().state() == db::Query::State::Insert;
            // Esc on the new row drops it; Esc once more closes the window.
            if (QLineEdit *open = otevrenyEditor(grid))
                QTest::keyClick(open, Qt::Key_Escape);
            QTest::keyClick(&grid, Qt::Key_Escape);
            dropped = !grid.queryModel()->isEditing() && grid.model()->rowCount() == before.toInt();
            QTest::keyClick(&grid, Qt::Key_Escape);
            closed = !d.isVisible();
        });
        c.okno->open(ctx);
        EXPECT_EQ(driver.shown().size(), 1);
        EXPECT_EQ(rowAfter, 1) << "the row stays current";
        EXPECT_TRUE(kept);
        EXPECT_TRUE(dropped);
        EXPECT_TRUE(closed);
        EXPECT_EQ(answers.pending(), 0);
        ASSERT_EQ(answers.shown().size(), 1);
        // The refusal is shown as a warning box.
        EXPECT_EQ(answers.shown()[0].icon, platform::DotazIcon::Warning);
        EXPECT_EQ(rows(*c.okno), before) << "nothing written";
    }
}

// Closing the window (Alt+F4, its close box) with a row that cannot be written: "Zpět" keeps
// the window and the row, "Zahodit" drops the row and closes; nothing is written either way.
TEST_F(GridRowsTest, AWindowWithARowThatCannotBeWrittenAsksBeforeItCloses)
{
    const QString question = QStringLiteral("Rozepsaný záznam nelze uložit. Zahodit ho a zavřít okno?");
    const struct {
        const char *name;
        const Okno *okno;
        QString typed;         // into the new row's first cell; left in its cell with editor open
        bool editorOpen;
        QString refusal;
        QString ask;
    } cases[] = {
        {"a class without its code", &kTridy, QString(), false, QStringLiteral("Vyplňte sloupec Třída"), question},
        {"a holiday without its month", &kSvatky, QStringLiteral("14"), false, QStringLiteral("Vyplňte sloupec Měsíc"),
         question},
        {"a holiday's refused day in its cell", &kSvatky, QStringLiteral("abc"), true,
         QStringLiteral("„abc“ není číslo (sloupec Den)."), question},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = rows(*c.okno);
        platform::ScriptedAnswers answers;
        // Boxes in order: the refusal at the first close, then the question answered 2, which
        // keeps the window. Then the refusal again unless the editor case applies, and the
        // question answered 1, which discards the row and closes.
        answers.expectContains(c.refusal).expectContains(c.ask, 2);
        if (!c.editorOpen)
            answers.expectContains(c.refusal);   // a value in its cell is not told twice
        answers.expectContains(c.ask, 1);
        bool stayed = false;
        bool closed = false;
        platform::ModalDriver driver([&](QDialog &d) {
            common::DbGrid &grid = novyRadek(d);
            pis(c.typed);
            // Return ends editing of a typed value that is accepted. A refused value typed in the
            // editor case is left open in its editor.
            if (!c.typed.isEmpty() && !c.editorOpen)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // The first close is refused and the question is answered to stay.
            d.close();
            stayed = d.isVisible() && grid.queryModel()->isEditing() && (!c.editorOpen || otevrenyEditor(grid));
            // The second close gets the same question, this time answered to discard.
            d.close();
            closed = !d.isVisible();
        });
        c.okno->open(ctx);
        EXPECT_EQ(driver.shown().size(), 1);
        EXPECT_TRUE(stayed) << "\"Zpět\" keeps the window and the row";
        EXPECT_TRUE(closed) << "\"Zahodit\" closes it";
        EXPECT_EQ(answers.pending(), 0);
        // Every question box must offer exactly "Zahodit" and then "Zpět".
        for (const platform::ShownBox &b : answers.shown()) {
            if (b.text.startsWith(c.ask)) {
                EXPECT_EQ(b.buttons, QStringList({"Zahodit", "Zpět"}));
            }
        }
        EXPECT_EQ(rows(*c.okno), before) << "nothing written";
    }
}

// "Jídelníček" over its DBF tables: one week of two meal kinds.
class JidelnicekKeysTest : public JidelnicekFixture {
protected:
    JidelnicekKeysTest()
    {
        zapisTabulku(dir.filePath(QStringLiteral("SVATKY.DBF")), {{"DEN", 'N', 2}, {"MESIC", 'N', 2}}, {{"24", "12"}});
        // Seven days for meal kind 1, then seven for kind 2, so records 0 to 6 are kind 1 and 7 to
        // 13 are kind 2.
        QList<QStringList> rows;
        for (int c = 1; c <= 2; ++c)
            for (int i = 0; i < 7; ++i)
                rows << radekJidelnicku(QDate(2026, 12, 14).addDays(i), c, QStringLiteral("polévka"));
        zapisTabulku(dir.filePath(QStringLiteral("JIDELNIC.DBF")), kPoleJidelnicku, rows);
    }

    // Reads the whole table for one cell; the row is the record's position in a table walk.
    QString textA(int row) { return ctiTabulku(dir.filePath(QStringLiteral("JIDELNIC.DBF")), {"TEXT_A"})[row][0]; }
};

// The editor takes no more than the field's 100 characters; a longer text handed to the table
// is refused naming the width, never cut.
TEST_F(JidelnicekKeysTest, AMenuTextLongerThanItsFieldIsNeverCutSilently)
{
    // 120 characters, 60 'a' and then 60 'b', so a cut at 100 falls inside the 'b's.
    const QString dlouhy = QString(60, u'a') + QString(60, u'b');
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Text je pro sloupec TEXT_A příliš dlouhý: vejde se do něj nejvýše 100 znaků, zapsáno je "
                                  "120. Zkraťte ho."));
    TFjidelnicek f(ctx);
    int maxLength = 0;
    QString typed;
    bool refused = false;
    platform::ModalDriver driver([&](QDialog &d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        common::DbGrid &g = *f.DBGrid[1];
        g.setFocus();
        // F2 then opens the editor on row 8, column 3.
        g.setCurrentIndex(g.model()->index(8, 3));
        QTest::keyClick(&g, Qt::Key_F2);
        QLineEdit *e = otevrenyEditor(g);
        ASSERT_NE(e, nullptr);
        maxLength = e->maxLength();
        e->selectAll();
        // The typing replaces the selection; the editor's maxLength stops it after 100 characters.
        QTest::keyClicks(e, dlouhy);
        typed = e->text();
        // Return writes the 100 characters that were kept into record 8.
        QTest::keyClick(e, Qt::Key_Return);
        // setData goes around the editor's limit; the model must refuse the full 120 characters
        // for row 9, which raises the one expected box.
        refused = !g.model()->setData(g.model()->index(9, 3), dlouhy);
        d.reject();
    });
    platform::showModal(f);
    EXPECT_EQ(driver.shown(), QStringList({"Jídelníček"}));
    EXPECT_EQ(maxLength, 100);
    EXPECT_EQ(typed, dlouhy.left(100)) << "the editor stops at the field's width";
    EXPECT_EQ(textA(8), dlouhy.left(100));
    EXPECT_TRUE(refused);
    EXPECT_EQ(textA(9), "polévka") << "the row kept as it was";
    EXPECT_EQ(answers.pending(), 0);
}

}  // namespace
