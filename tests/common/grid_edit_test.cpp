/*
 * Drives the class list form TFtridy through ModalDriver to check editing in its DbGrid. A value
 * typed into an open cell editor must be stored whichever way the form is closed, and a change the
 * database refuses must keep the form open. Text editors must be limited to the column width, and
 * the navigator's tooltips and delete confirmation must be in Czech. The fixture sets up one
 * school year with two classes, and typeInto sends real key events so the same editor path as a
 * clerk's is exercised. Each check runs inside the modal callback while the form is shown.
 */
#include "common/context.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "common/tridy.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/common/tridy_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {

// Column positions in the form's grid, used by typeInto and by the width checks.
constexpr int kTrida = 0;
constexpr int kPopis = 1;   // OZNACENI, 30 characters
constexpr int kSazba = 2;

// The class list from the menu, over two classes of this year.
class GridEditTest : public TridyFixture {
protected:
    void SetUp() override
    {
        zalozRok(1, QStringLiteral(
                        "INSERT INTO dni (srok, pocetjidel) VALUES ('20262027', 1);"
                        "INSERT INTO ceny (srok, trida, OZNACENI, sazba) VALUES"
                        " ('20262027','5','pátá',30.00), ('20262027','6B','šestá B',33.00);"));
    }

    QString popis(const QString &trida)
    {
        // Returns "(none)" when the class row does not exist, which the delete test compares
        // against.
        return firstValue(conn, QStringLiteral("select OZNACENI from ceny where srok='20262027' and trida=") + conn.quote(trida),
                          QStringLiteral("(none)"));
    }

    // Opens the cell's editor and types into it as the clerk would; the editor stays open.
    static QLineEdit *typeInto(common::DbGrid &grid, int row, int column, const QString &text)
    {
        const QModelIndex cell = grid.model()->index(row, column);
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        QLineEdit *editor = otevrenyEditor(grid);
        // Throws rather than using ASSERT, since a gtest ASSERT can only be used in a function
        // returning void.
        if (!editor)
            throw platform::DriverError(QStringLiteral("no cell editor"));
        // Selecting everything first makes the typed text replace the old value instead of being
        // inserted into it.
        editor->selectAll();
        for (const QChar ch : text)   // key by key, Czech letters too
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        return editor;
    }
};

// A value typed into a cell is stored however the list is left, even while its editor is open.
TEST_F(GridEditTest, TypedValueIsStoredWhenTheListCloses)
{
    const struct {
        const char *how;
        std::function<void(TFtridy &)> leave;
    } cases[] = {
        {"OK", [](TFtridy &f) { platform::clickButton(f, QStringLiteral("OK")); }},
        {"close box", [](TFtridy &f) { f.close(); }},
    };
    TFtridy form(ctx);
    for (const auto &c : cases) {
        const QString typed = QStringLiteral("pátá – %1").arg(QLatin1String(c.how));
        // The editor is left open on purpose; leaving the form must still commit what it holds.
        platform::ModalDriver driver([&](QDialog &) {
            typeInto(*form.DBGrid1(), 0, kPopis, typed);
            c.leave(form);
            EXPECT_FALSE(form.isVisible()) << c.how;
        });
        form.otevriZMenu();
        EXPECT_EQ(driver.shown(), kSeznamTrid) << c.how;
        EXPECT_EQ(popis(QStringLiteral("5")), typed) << c.how;
        // After the form closes, its query is no longer active.
        EXPECT_FALSE(form.ZQueryTr().isActive()) << c.how;
    }
}

// A change the server refuses is not dropped behind the clerk's back: the list stays open
// with the error ("Zpět" to the question whether to drop it) until the clerk cancels the change.
TEST_F(GridEditTest, RefusedChangeKeepsTheListOpen)
{
    TFtridy form(ctx);
    platform::ScriptedAnswers answers;
    // The first box reports the duplicate class. The drop-and-close question is expected twice and
    // answered with 2, which the comment above calls "Zpět", so the form stays open.
    answers.expectContains(QStringLiteral("Takový záznam už existuje"))
        .expectContains(QStringLiteral("Rozepsaný záznam nelze uložit. Zahodit ho a zavřít okno?"), 2);
    platform::ModalDriver driver([&](QDialog &) {
        // Renaming class 5 to 6B collides with the existing class 6B.
        typeInto(*form.DBGrid1(), 0, kTrida, QStringLiteral("6B"));
        platform::clickButton(form, QStringLiteral("OK"));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(answers.pending(), 0);
        // Cancelling through the navigator throws the refused change away, so the second OK closes
        // the form without another question.
        form.DBNavigator1()->button(QStringLiteral("nbCancel"))->click();
        platform::clickButton(form, QStringLiteral("OK"));
        EXPECT_FALSE(form.isVisible());
    });
    form.otevriZMenu();
    EXPECT_EQ(driver.shown(), kSeznamTrid);
    EXPECT_EQ(popis(QStringLiteral("5")), QStringLiteral("pátá"));
}

// Text cells take no more than their column holds, so the server never refuses a value as too long.
TEST_F(GridEditTest, TextCellsTakeAtMostTheColumnWidth)
{
    TFtridy form(ctx);
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Text „abcd“ je pro sloupec Třída příliš dlouhý: vejde se do něj nejvýše 3 znaků."));
    platform::ModalDriver driver([&](QDialog &) {
        common::DbGrid &grid = *form.DBGrid1();
        common::QueryModel &m = *grid.queryModel();
        // maxLength follows the column's text width: 3 for the class, 30 for OZNACENI, and 0,
        // meaning no limit, for the numeric rate.
        EXPECT_EQ(m.maxLength(kTrida), 3);
        EXPECT_EQ(m.maxLength(kPopis), 30);
        EXPECT_EQ(m.maxLength(kSazba), 0) << "numbers have no text width";

        QLineEdit *editor = typeInto(grid, 1, kPopis, QString(40, QLatin1Char('x')));
        // Forty typed characters are cut to thirty by the editor itself.
        EXPECT_EQ(editor->text(), QString(30, QLatin1Char('x')));
        // setData bypasses the editor, so the model's own check refuses the four-character class
        // and shows the scripted message.
        EXPECT_FALSE(m.setData(m.index(1, kTrida), QStringLiteral("abcd")));
    });
    form.otevriZMenu();
    EXPECT_EQ(driver.shown(), kSeznamTrid);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(popis(QStringLiteral("6B")), QString(30, QLatin1Char('x')));
}

TEST_F(GridEditTest, NavigatorSpeaksCzech)
{
    TFtridy form(ctx);
    platform::ScriptedAnswers answers;
    // The first delete is answered with 2 and the second with 1; the row counts below show that 2
    // keeps the row and 1 deletes it.
    answers.expect(QStringLiteral("Smazat záznam?"), 2).expect(QStringLiteral("Smazat záznam?"), 1);
    platform::ModalDriver driver([&](QDialog &) {
        const common::DbNavigator &nav = *form.DBNavigator1();
        const struct {
            const char *button;
            const char *hint;
        } hints[] = {
            {"nbInsert", "Přidat záznam (Insert)"}, {"nbDelete", "Smazat záznam (Ctrl+Delete)"}, {"nbEdit", "Upravit záznam"},
            {"nbPost", "Uložit změny"},    {"nbCancel", "Zrušit změny"},
        };
        for (const auto &h : hints)
            EXPECT_EQ(nav.button(QLatin1String(h.button))->toolTip(), QString::fromUtf8(h.hint)) << h.button;

        nav.button(QStringLiteral("nbDelete"))->click();   // "Zpět"
        EXPECT_EQ(form.DBGrid1()->queryModel()->rowCount(), 2);
        nav.button(QStringLiteral("nbDelete"))->click();   // "Smazat"
        EXPECT_EQ(form.DBGrid1()->queryModel()->rowCount(), 1);
    });
    form.otevriZMenu();
    EXPECT_EQ(driver.shown(), kSeznamTrid);
    ASSERT_EQ(answers.shown().size(), 2);
    EXPECT_EQ(answers.shown()[0].caption, QStringLiteral("Potvrzení"));
    EXPECT_EQ(answers.shown()[0].buttons, QStringList({QStringLiteral("Smazat"), QStringLiteral("Zpět")}));
    // The deleted current row was class 5, so its lookup finds nothing.
    EXPECT_EQ(popis(QStringLiteral("5")), QStringLiteral("(none)"));
}

}  // namespace
