/*
 * Tests the holiday list TFsvatky on a test school database, with the school year fixed to
 * 20262027 in the program context. The form's grid model is reached through DBGrid1 while the
 * dialog is modal, and its buttons are pressed from the ModalDriver callback. ScriptedAnswers
 * supplies the expected message boxes and records what was shown. Database state before and after
 * is set and checked with plain SQL.
 */
#include "admin/tfsvatky.h"

#include "common/formular.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QPushButton>

using namespace testsupport;

namespace {

class SvatkyTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        // Set before the form opens, because the list and new rows use this school year.
        ctx.srok = QStringLiteral("20262027");
        ctx.ZConnection1 = &conn;
    }

    QString text(const QString &sql) { return firstValue(conn, sql); }

    common::ProgramContext ctx;
};

TEST_F(SvatkyTest, KontrolaDneClearsTheHolidaysCancellationsOfThisYearOnly)
{
    // Diner 1 on kinds 1 and 2, diner 2 on kind 1, in October of this year; November and
    // last year's October hold the same day codes and must keep them.
    school.run(QStringLiteral(
        "INSERT INTO svatky (srok, mesic, den) VALUES ('20262027', 10, 28), ('20262027', 12, 24);"
        "INSERT INTO jidlo (id, srok, mesic, rok, jidlo, den27, den28, jidlo28) VALUES"
        " (1, '20262027', 10, 2026, 1, 'X', 'X', '0'),"
        " (1, '20262027', 10, 2026, 2, '', 'S', '0'),"
        " (2, '20262027', 10, 2026, 1, '', 'T', '2'),"
        " (3, '20262027', 10, 2026, 1, '', 'i', '0'),"
        " (1, '20262027', 11, 2026, 1, '', 'X', '0'),"
        " (1, '20252026', 10, 2025, 1, '', 'X', '0');"));
    // The answer is queued before the dialog opens, because Kontrola dne shows its message while
    // the form is still modal.
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Kontrola proběhla."));
    platform::ModalDriver driver([&](QDialog &d) {
        auto &form = static_cast<TFsvatky &>(d);
        const common::QueryModel &m = *form.DBGrid1()->queryModel();
        ASSERT_EQ(m.rowCount(), 2);
        EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Den");
        EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Měsíc");
        // Rows come ordered by month, so the 28 October holiday is row 0 and the 24 December one
        // is row 1.
        EXPECT_EQ(m.data(m.index(0, 0)).toString(), "28");   // by month, October first
        // Kontrola dne works on the current row, so selecting it picks day 28 of month 10.
        form.DBGrid1()->setCurrentIndex(m.index(0, 0));
        EXPECT_TRUE(platform::clickButton(form, "Kontrola dne"));
    });
    common::ukazDialog<TFsvatky>(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Svátky"}));
    // One info box captioned like the form confirms the check ran.
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0].caption, "Svátky");
    EXPECT_EQ(answers.shown()[0].icon, platform::DotazIcon::Info);

    // Every October row of this year, whether X, S, T or i, now has den28 cleared.
    EXPECT_EQ(text("select count(*) from jidlo where srok='20262027' and mesic=10 and den28<>''"), "0");
    // Ordered by id and kind, the four October rows give 0, 0, 2, 0, so the jidlo28 column is left
    // as it was.
    EXPECT_EQ(text("select group_concat(jidlo28 order by id, jidlo separator '') from jidlo"
                   " where srok='20262027' and mesic=10"),
              "0020");
    // Only the holiday's day column changes; day 27 keeps its X.
    EXPECT_EQ(text("select den27 from jidlo where srok='20262027' and id=1 and mesic=10 and jidlo=1"), "X");
    EXPECT_EQ(text("select den28 from jidlo where srok='20262027' and mesic=11"), "X");
    EXPECT_EQ(text("select den28 from jidlo where srok='20252026'"), "X");
}

TEST_F(SvatkyTest, NewHolidayGetsTheSchoolYearAndTheListShowsOnlyThisYear)
{
    school.run(QStringLiteral("INSERT INTO svatky (srok, mesic, den) VALUES ('20252026', 5, 1), ('20262027', 5, 8);"));
    platform::ModalDriver driver([&](QDialog &d) {
        auto &form = static_cast<TFsvatky &>(d);
        common::QueryModel &m = *form.DBGrid1()->queryModel();
        ASSERT_EQ(m.rowCount(), 1);
        // Editing is hidden on this form, so a holiday can only be added, not changed in place.
        EXPECT_TRUE(form.findChild<QPushButton *>("nbEdit")->isHidden());
        form.findChild<QPushButton *>("nbInsert")->click();
        const int row = m.currentRow();
        // The model takes the values as text: column 0 is the day, column 1 the month.
        EXPECT_TRUE(m.setData(m.index(row, 0), "17"));
        EXPECT_TRUE(m.setData(m.index(row, 1), "11"));
        form.findChild<QPushButton *>("nbPost")->click();
        // After nbPost the model has left editing, so the row has been posted before the dialog
        // closes.
        EXPECT_FALSE(m.isEditing());
        EXPECT_TRUE(platform::clickButton(form, "Zpět"));
    });
    common::ukazDialog<TFsvatky>(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Svátky"}));
    // The new row carries the context's school year although only day and month were entered.
    EXPECT_EQ(text("select srok from svatky where mesic=11 and den=17"), "20262027");
}

TEST_F(SvatkyTest, KontrolaDneOnAnEmptyListSaysSoAndChangesNothing)
{
    school.run(QStringLiteral("INSERT INTO jidlo (id, srok, mesic, rok, jidlo, den1) VALUES (1, '20262027', 10, 2026, 1, 'X');"));
    platform::ScriptedAnswers answers;
    // Matched by substring, so the rest of the message may vary.
    answers.expectContains(QStringLiteral("Seznam svátků je prázdný"));
    platform::ModalDriver driver([&](QDialog &d) { EXPECT_TRUE(platform::clickButton(d, "Kontrola dne")); });
    common::ukazDialog<TFsvatky>(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Svátky"}));
    // No queued answer is left over, so the empty-list message did appear.
    EXPECT_EQ(answers.pending(), 0);
    // With no holiday chosen, the meal data stays as inserted.
    EXPECT_EQ(text("select den1 from jidlo"), "X");
}

}  // namespace
