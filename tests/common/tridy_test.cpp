/*
 * Checks the ways TFtridy shows the class list and what each leaves behind: otevriZMenu for
 * editing, vyberTridy for several classes, and vyberTridu and vyberProKartu for one. Each show
 * runs a ModalDriver callback while the form is modal. While shown, the form's Tag names the mode,
 * and the query's read-only flag and the grid's multi-select follow that mode. After it closes,
 * the tests expect Tag Idle, the query inactive and both flags cleared. The fixture opens
 * 2026-2027 with two meals, a calendar row naming prices 1, 2 and 7, three classes of that year
 * and one of the year before. Menu-mode edits and deletions are checked against the database
 * afterwards.
 */
#include "common/tridy.h"

#include "common/context.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/common/tridy_fixture.h"
#include "tests/support/modelcheck.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>

using namespace testsupport;

namespace {

class TridyTest : public TridyFixture {
protected:
    // The 2025-2026 class "9Z" must never show in the 2026-2027 list. It is also the only class of
    // a year with no dni row.
    void SetUp() override
    {
        // "5" and "5A" tell a quoted IN list from a bare one.
        zalozRok(2, QStringLiteral(
                        "INSERT INTO dni (srok, pocetjidel, cena1, cena2, cena7) VALUES ('20262027', 2, 'Svačina', 'Pitný režim', 'Výlet');"
                        "INSERT INTO ceny (srok, trida, OZNACENI, sazba, sazba2, skupina, vars, dph) VALUES"
                        " ('20262027','5','pátá',30.00,12.00,'2','005',15),"
                        " ('20262027','5A','pátá A',31.50,12.50,'2','051',15),"
                        " ('20262027','6B','šestá B',33.00,13.00,'3','062',15),"
                        " ('20252026','9Z','loňská',29.00,0,'4','099',15);"));
    }

    qint64 count(const QString &sql) { return firstNumber(conn, sql); }
};

QString trida(const common::QueryModel &m, int row)
{
    return m.data(m.index(row, 0)).toString();
}

TEST_F(TridyTest, ShowSizesTheWindowAndColumnsByTheSchoolYear)
{
    struct Case {
        qint16 meals;
        int width;
        QList<bool> rateColumnsShown;   // "Sazba 2" .. "Sazba 6"
    };
    // Rate columns 13..17 are "Sazba 2" .. "Sazba 6", and one shows per meal beyond the first: 3
    // meals show columns 13 and 14. The minimum widths grow by 50 for each shown column: 784 + 2 ×
    // 50 = 884 and 784 + 5 × 50 = 1034.
    const QList<Case> cases = {
        {1, 784, {false, false, false, false, false}},
        {3, 884, {true, true, false, false, false}},
        {6, 1034, {true, true, true, true, true}},
    };
    // One form serves every case, and ctx is changed after the form is built. So each show must
    // size itself from the context anew.
    TFtridy form(ctx);
    for (const Case &c : cases) {
        ctx.pocetjidel = c.meals;
        platform::ModalDriver driver([&](QDialog &) {
            EXPECT_GE(form.width(), c.width) << c.meals << ": wider only where the columns need it";
            QList<bool> shown;
            for (int col = 13; col <= 17; ++col)
                shown << !form.DBGrid1()->isColumnHidden(col);
            EXPECT_EQ(shown, c.rateColumnsShown) << c.meals;
            EXPECT_EQ(form.Tag, TFtridy::ZMenu);
        });
        form.otevriZMenu();
        EXPECT_EQ(driver.shown(), kSeznamTrid) << c.meals;
    }

    // Back at the fixture's two meals. Price columns 6..12 take their titles from the calendar
    // row's cena1..cena7, with "Cena n" where no title is set.
    platform::ModalDriver driver([&](QDialog &) {
        const common::QueryModel &m = *form.DBGrid1()->queryModel();
        EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Třída");
        EXPECT_EQ(m.headerData(5, Qt::Horizontal).toString(), "dph");   // the name the server reports
        EXPECT_EQ(m.headerData(6, Qt::Horizontal).toString(), "Svačina");
        EXPECT_EQ(m.headerData(8, Qt::Horizontal).toString(), "Cena 3");   // unnamed in the calendar row
        EXPECT_EQ(m.headerData(12, Qt::Horizontal).toString(), "Výlet");
        EXPECT_EQ(m.headerData(14, Qt::Horizontal).toString(), "Sazba 3");
        EXPECT_EQ(form.DBGrid1()->columnWidth(1), 70);
        EXPECT_EQ(form.DBGrid1()->columnWidth(8), 65);
        // Only this year's classes, by class.
        ASSERT_EQ(m.rowCount(), 3);
        EXPECT_EQ(trida(m, 0), "5");
        EXPECT_EQ(trida(m, 2), "6B");
        // Row 1 is "5A", and its rate 31.50 is shown with a decimal comma.
        EXPECT_EQ(m.data(m.index(1, 2)).toString(), "31,50");
    });
    form.otevriZMenu();
    EXPECT_EQ(driver.shown(), kSeznamTrid);
    // A menu show returns the form to Idle once it closes.
    EXPECT_EQ(form.Tag, TFtridy::Idle);
    EXPECT_FALSE(form.ZQueryTr().isActive()) << "the menu mode closes its query";

    // A year without a calendar row titles the other prices by their numbers.
    ctx.srok = QStringLiteral("20252026");
    // With the year switched to 2025-2026, which has no dni row, the same column falls back to a
    // numbered title and only "9Z" is listed.
    platform::ModalDriver noCalendar([&](QDialog &) {
        const common::QueryModel &m = *form.DBGrid1()->queryModel();
        EXPECT_EQ(m.headerData(6, Qt::Horizontal).toString(), "Cena 1");
        ASSERT_EQ(m.rowCount(), 1);
        EXPECT_EQ(trida(m, 0), "9Z");
    });
    form.otevriZMenu();
    EXPECT_EQ(noCalendar.shown(), kSeznamTrid);
}

TEST_F(TridyTest, SeveralClassesFollowTheListOrderAndGoIntoSqlQuoted)
{
    TFtridy form(ctx);
    {
        // OK with no row selected confirms an empty pick whose text and SQL list are both empty
        // strings.
        platform::ModalDriver nothing([&](QDialog &) {
            EXPECT_EQ(form.Tag, TFtridy::ViceTrid);
            EXPECT_TRUE(form.DBGrid1()->multiSelect());
            EXPECT_TRUE(form.ZQueryTr().isReadOnly());
            EXPECT_TRUE(form.DBGrid1()->selectedRowNumbers().isEmpty()) << "showing selects nothing";
            platform::clickButton(form, "OK");
        });
        const common::VybraneTridy none = form.vyberTridy();
        EXPECT_EQ(nothing.shown(), kSeznamTrid);
        EXPECT_TRUE(none.isEmpty());
        EXPECT_EQ(none.text, QString());
        EXPECT_EQ(none.sqlList, QString());
    }

    platform::ModalDriver pick([&](QDialog &) {
        QItemSelectionModel *sel = form.DBGrid1()->selectionModel();
        const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        // Rows are selected in reverse list order, yet the result lists the classes in the grid's
        // order.
        sel->select(form.DBGrid1()->model()->index(2, 0), rows);   // "6B" first
        sel->select(form.DBGrid1()->model()->index(0, 0), rows);   // then "5"
    });
    const common::VybraneTridy v = form.vyberTridy();
    EXPECT_EQ(pick.shown(), kSeznamTrid);
    EXPECT_EQ(v.tridy, QStringList({"5", "6B"}));
    EXPECT_EQ(v.text, "5,6B");
    // A bare "5" would also match "5A" on the server.
    EXPECT_EQ(count("select count(*) from ceny where trida in (" + v.sqlList + ")"), 2);

    // Closing the multi pick restores the form: Idle, single selection, and the query closed and
    // writable again.
    EXPECT_EQ(form.Tag, TFtridy::Idle);
    EXPECT_FALSE(form.DBGrid1()->multiSelect());
    EXPECT_FALSE(form.ZQueryTr().isActive());
    EXPECT_FALSE(form.ZQueryTr().isReadOnly());
}

TEST_F(TridyTest, ClassCodeWithAQuoteStaysOneValue)
{
    // The double-quoted literal puts an apostrophe into the class code. Row 1 then holds "5'A",
    // sorted between "5" and "5A".
    school.run(QStringLiteral("INSERT INTO ceny (srok, trida) VALUES ('20262027', \"5'A\");"));
    TFtridy form(ctx);
    platform::ModalDriver pick([&](QDialog &) {
        form.DBGrid1()->selectionModel()->select(form.DBGrid1()->model()->index(1, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    });
    const common::VybraneTridy v = form.vyberTridy();
    EXPECT_EQ(pick.shown(), kSeznamTrid);
    ASSERT_EQ(v.tridy, QStringList({"5'A"}));
    // One matching row shows the apostrophe stayed inside a single quoted value of the IN list.
    EXPECT_EQ(count("select count(*) from ceny where trida in (" + v.sqlList + ")"), 1);
}

TEST_F(TridyTest, SinglePickHandsOverTheCurrentRowHoweverItCloses)
{
    TFtridy form(ctx);
    platform::ModalDriver driver([&](QDialog &) {
        EXPECT_EQ(form.Tag, TFtridy::JednaTrida);
        EXPECT_TRUE(form.ZQueryTr().isReadOnly());
        // In the single pick no cell is editable.
        EXPECT_FALSE(form.DBGrid1()->queryModel()->flags(form.DBGrid1()->model()->index(0, 0))
                     & Qt::ItemIsEditable);
        form.DBGrid1()->setCurrentIndex(form.DBGrid1()->model()->index(1, 0));
        // left open: closed by its close box
    });
    platform::Money sazba;
    // The reader is called with the query on the picked row, "5A", whose rate 31.50 equals
    // Money(3150).
    const QString picked = form.vyberTridu([&](db::Query &q) { sazba = q.field("sazba").asMoney(); });
    EXPECT_EQ(picked, "5A");
    EXPECT_EQ(sazba, platform::Money(3150));
    EXPECT_EQ(form.Tag, TFtridy::Idle);
    EXPECT_FALSE(form.ZQueryTr().isActive());
    EXPECT_FALSE(form.ZQueryTr().isReadOnly());
    EXPECT_EQ(driver.shown(), kSeznamTrid);

    // An empty list hands over nothing and does not call the reader.
    ctx.srok = QStringLiteral("20242025");
    // 2024-2025 holds no classes, so the list shows empty. The pick returns an empty string
    // without calling the reader.
    platform::ModalDriver empty([](QDialog &) {});
    bool read = false;
    EXPECT_EQ(form.vyberTridu([&](db::Query &) { read = true; }), QString());
    EXPECT_EQ(empty.shown(), kSeznamTrid);
    EXPECT_FALSE(read);
}

TEST_F(TridyTest, DinerCardTakesTheRowOnlyOnOk)
{
    TFtridy form(ctx);
    bool read = false;
    // The reader runs only for a confirmed pick, and it checks that it sees row 2, "6B", of group
    // "3".
    auto reader = [&](db::Query &q) {
        read = true;
        EXPECT_EQ(q.field("skupina").asString(), "3");
    };
    {
        platform::ModalDriver closeBox([&](QDialog &) {
            EXPECT_TRUE(form.ZQueryTr().isReadOnly()) << "a pick never changes the list, the card's neither";
            form.DBGrid1()->setCurrentIndex(form.DBGrid1()->model()->index(2, 0));
        });
        // Closed by its close box, the card's pick returns false and the reader is not called.
        EXPECT_FALSE(form.vyberProKartu(reader));
        EXPECT_EQ(closeBox.shown(), kSeznamTrid);
        EXPECT_FALSE(read);
        EXPECT_FALSE(form.ZQueryTr().isActive());
    }
    platform::ModalDriver doubleClick([&](QDialog &) {
        const QModelIndex row = form.DBGrid1()->model()->index(2, 0);
        form.DBGrid1()->setCurrentIndex(row);
        emit form.DBGrid1()->doubleClicked(row);   // acts as "OK"
    });
    // Confirmed by the double-click, vyberProKartu calls the reader and returns true.
    EXPECT_TRUE(form.vyberProKartu(reader));
    EXPECT_EQ(doubleClick.shown(), kSeznamTrid);
    EXPECT_TRUE(read);
    EXPECT_EQ(form.Tag, TFtridy::Idle);
    EXPECT_FALSE(form.ZQueryTr().isActive());
}

TEST_F(TridyTest, MenuEditingWritesRowsOfTheCurrentYear)
{
    TFtridy form(ctx);
    platform::ScriptedAnswers answers;
    // The scripted answers are used in this order, one per message box raised by the callback
    // below. pending() at the end checks that all four were shown.
    answers.expectContains("není číslo")                      // a rate that is no number
        .expectContains("Takový záznam už existuje")          // a class that exists already
        .expect("Smazat záznam?", 2)                          // not deleted
        .expect("Smazat záznam?", 1);
    platform::ModalDriver driver([&](QDialog &) {
        common::DbGrid &grid = *form.DBGrid1();
        common::QueryModel &m = *grid.queryModel();
        ModelCheck check(&m);
        QPushButton *post = form.findChild<QPushButton *>("nbPost");
        // Posting is enabled only while a row has unposted changes.
        ASSERT_FALSE(post->isEnabled());

        // A new class: srok comes from the school year, not from the clerk.
        form.findChild<QPushButton *>("nbInsert")->click();
        ASSERT_EQ(m.rowCount(), 4);
        // The new row becomes current, so fresh is its index for the edits below.
        const int fresh = m.currentRow();
        EXPECT_TRUE(post->isEnabled());
        EXPECT_TRUE(m.setData(m.index(fresh, 0), "7C"));
        // "12,x" is refused by setData and raises the first scripted message. The decimal-comma
        // form "34,20" is accepted and stored as 34.20.
        EXPECT_FALSE(m.setData(m.index(fresh, 2), "12,x"));
        EXPECT_TRUE(m.setData(m.index(fresh, 2), "34,20"));
        post->click();
        EXPECT_FALSE(post->isEnabled());
        EXPECT_EQ(m.data(m.index(fresh, 2)).toString(), "34,20");

        // Changing a row that exists: its key stays in this year as well.
        EXPECT_TRUE(m.setData(m.index(0, 1), "pátá bez písmene"));
        // The name typed into row 0 is posted by this move alone, with no click on post.
        EXPECT_TRUE(m.moveTo(1));   // leaving the row posts it

        // A second "7C" fails on the server: the error is shown and the new row stays unposted.
        form.findChild<QPushButton *>("nbInsert")->click();
        EXPECT_TRUE(m.setData(m.index(m.currentRow(), 0), "7C"));
        post->click();
        // The duplicate's server error is the second scripted message. The row stays in edit until
        // Cancel drops it, leaving four rows.
        EXPECT_TRUE(m.isEditing());
        form.findChild<QPushButton *>("nbCancel")->click();
        EXPECT_FALSE(m.isEditing());
        EXPECT_EQ(m.rowCount(), 4);

        // The row of "5A" is found by its code rather than assumed to be at a fixed index.
        int row5A = 0;
        while (row5A < m.rowCount() && trida(m, row5A) != "5A")
            ++row5A;
        ASSERT_TRUE(m.moveTo(row5A));
        // The first delete is answered with button 2 and keeps the row; the second is answered
        // with button 1 and removes it.
        form.findChild<QPushButton *>("nbDelete")->click();
        EXPECT_EQ(m.rowCount(), 4);
        form.findChild<QPushButton *>("nbDelete")->click();
        EXPECT_EQ(m.rowCount(), 3);
    });
    form.otevriZMenu();
    EXPECT_EQ(driver.shown(), kSeznamTrid);
    EXPECT_EQ(answers.pending(), 0);

    EXPECT_EQ(count("select count(*) from ceny where srok='20262027' and trida='7C' and sazba=34.20"), 1);
    EXPECT_EQ(count("select count(*) from ceny where srok='20262027' and OZNACENI='pátá bez písmene'"), 1);
    EXPECT_EQ(count("select count(*) from ceny where trida='5A'"), 0);
    // Four rows in all: the four inserted by SetUp, plus "7C", less "5A".
    EXPECT_EQ(count("select count(*) from ceny"), 4);
}

}  // namespace
