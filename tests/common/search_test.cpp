/*
 * Tests the search dialog TSearchForm2 through three entry points: common::najdi on the diner
 * list, TRaDBSearch::Execute on a given data set, and ExecuteSearchForm directly. Each test
 * registers a ModalDriver whose lambda works the dialog while it is modal and whose shown()
 * records the titles, while ScriptedAnswers catches message boxes. The fixture's diners are listed
 * by class and then by name, so the lists are not in text order, which matters for finding a typed
 * beginning.
 */
#include "common/search.h"

#include "common/context.h"
#include "common/searchform.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {

QStringList entries(const TSearchForm2 &form)
{
    QStringList out;
    for (int i = 0; i < form.lbfindvalues->count(); ++i)
        out << form.lbfindvalues->item(i)->text();
    return out;
}

// Throws instead of returning null, so a different dialog fails the driver plainly.
TSearchForm2 &searchForm(QDialog &dialog)
{
    auto *form = qobject_cast<TSearchForm2 *>(&dialog);
    if (!form)
        throw platform::DriverError(QStringLiteral("not the search dialog"));
    return *form;
}

// Diners listed by class, as the diner search lists them: not in the order of their texts.
class SearchTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        // Four diners of 2026/27 plus one of 2025/26, which must never appear in a list.
        school.run(QStringLiteral(
            "INSERT INTO zaci (id, srok, jmeno, trida) VALUES"
            " (3,'20262027','Nováková Eva','5A'), (1,'20262027','Adam Petr','6B'),"
            " (2,'20262027','Zelený Jan','6B'), (4,'20262027','Černý Ivo','7C'),"
            " (9,'20252026','Loňský Karel','9Z');"));
        ctx.srok = QStringLiteral("20262027");
        ctx.ZConnection1 = &conn;
    }

    // The diner list as najdi opens it.
    void openDiners()
    {
        // tjm joins name and class as Jméno # třída, the value the dialog lists in kDiners.
        query.setSql(QStringLiteral("select id,trida,jmeno,concat(jmeno,\" # \",trida) as tjm from zaci"
                                    " where srok='20262027' order by trida,jmeno"));
        query.open();
    }

    common::ProgramContext ctx;
    db::Query query{conn};
    TRaDBSearch search;
};

const QStringList kHledat = {QStringLiteral("Hledat")};
// This is the class order of openDiners and najdi, not alphabetical: Nováková comes first.
const QStringList kDiners = {"Nováková Eva # 5A", "Adam Petr # 6B", "Zelený Jan # 6B", "Černý Ivo # 7C"};

// najdi opens the dialog in context mode on the combined field; whatever Tag held before, the id
// of the taken entry replaces it, here 2 for Zelený Jan.
TEST_F(SearchTest, NajdiOpensInContextModeAndLeavesTheChosenId)
{
    search.Tag = 77;
    platform::ModalDriver driver([&](QDialog &dialog) {
        TSearchForm2 &form = searchForm(dialog);
        EXPECT_EQ(form.windowTitle(), "Hledat");
        EXPECT_EQ(form.width(), 500);
        EXPECT_TRUE(form.ckExtendedSearch->isChecked());
        EXPECT_TRUE(form.ckContext->isChecked());
        EXPECT_EQ(form.cbFields->currentText(), "Jméno # třída");
        EXPECT_EQ(form.edtemplate->text(), QString());
        EXPECT_EQ(entries(form), kDiners);

        // A part of the text in any case filters the list; the first entry left is selected.
        platform::setLineEdit(form, "edtemplate", "ov");
        // ov matches only Nováková, "ý " with its trailing blank matches Zelený and Černý, and ja
        // matches only Jan.
        EXPECT_EQ(entries(form), QStringList({"Nováková Eva # 5A"}));
        platform::setLineEdit(form, "edtemplate", "ý ");
        EXPECT_EQ(entries(form), QStringList({"Zelený Jan # 6B", "Černý Ivo # 7C"}));
        // The first remaining entry is selected and OK is the default button, so Return takes it.
        EXPECT_EQ(form.lbfindvalues->currentRow(), 0);
        EXPECT_TRUE(form.btok->isDefault());
        platform::setLineEdit(form, "edtemplate", "ja");
        EXPECT_EQ(entries(form), QStringList({"Zelený Jan # 6B"}));
        QTest::keyClick(form.edtemplate, Qt::Key_Return);   // the default button
    });
    common::najdi(ctx, query, search);
    EXPECT_EQ(search.Tag, 2);
    // After the dialog ends, najdi leaves the query closed.
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(driver.shown(), kHledat);
}

// Storno gives 0 even with a row selected and a previous Tag of 5.
TEST_F(SearchTest, NajdiCancelledLeavesZero)
{
    search.Tag = 5;
    platform::ModalDriver driver([&](QDialog &dialog) {
        TSearchForm2 &form = searchForm(dialog);
        form.lbfindvalues->setCurrentRow(3);
        platform::clickButton(form, "storno");
    });
    common::najdi(ctx, query, search);
    EXPECT_EQ(driver.shown(), kHledat);
    EXPECT_EQ(search.Tag, 0);
    EXPECT_FALSE(query.isActive());
}

// With zaci gone the query cannot open: the error box naming zaci is shown, no dialog opens and
// Tag is 0.
TEST_F(SearchTest, NajdiThatFailsShowsTheErrorAndLeavesZero)
{
    school.run(QStringLiteral("DROP TABLE zaci;"));
    search.Tag = 5;
    platform::ScriptedAnswers answers;
    answers.expectContains("zaci");
    platform::ModalDriver driver([](QDialog &) { ADD_FAILURE() << "no dialog without diners"; });
    common::najdi(ctx, query, search);
    EXPECT_EQ(search.Tag, 0);
    EXPECT_EQ(answers.pending(), 0);
}

// skNormal takes only a whole value, ignoring case; a miss shows Record not found, keeps the
// dialog open and leaves the record where it was.
TEST_F(SearchTest, SimpleSearchMatchesTheWholeValueInAnyCase)
{
    openDiners();
    query.moveTo(3);
    search.DataSet = &query;
    search.SearchKind = TSearchKind::skNormal;

    platform::ScriptedAnswers answers;
    answers.expect("Record not found");
    platform::ModalDriver driver([&](QDialog &dialog) {
        TSearchForm2 &form = searchForm(dialog);
        EXPECT_FALSE(form.ckExtendedSearch->isChecked());
        EXPECT_FALSE(form.findChild<QWidget *>("pamiddle")->isVisible());
        EXPECT_TRUE(form.btok->isDefault());
        // Only the beginning of a value: not found, the dialog stays open.
        platform::setLineEdit(form, "edtemplate", "Adam Petr");
        platform::clickButton(form, "převzít");
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(query.recNo(), 3);
        platform::setLineEdit(form, "edtemplate", "adam petr # 6b");
        platform::clickButton(form, "převzít");
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_TRUE(search.Execute("tjm", 500));
    EXPECT_EQ(driver.shown(), kHledat);
    EXPECT_EQ(query.field("id").asInteger(), 1);
    EXPECT_EQ(answers.pending(), 0);
}

// For each search kind, whatever the typing and the Down key did to the data set, Storno must put
// it back on record 1 and return false.
TEST_F(SearchTest, StornoPutsTheDataSetBack)
{
    struct Case {
        TSearchKind kind;
        QString typed;
    };
    const QList<Case> cases = {
        {TSearchKind::skNormal, "Adam Petr # 6B"},
        {TSearchKind::skExtended, "zel"},
        {TSearchKind::skContext, "ivo"},
    };
    openDiners();
    for (const Case &c : cases) {
        query.moveTo(1);
        platform::ModalDriver driver([&](QDialog &dialog) {
            TSearchForm2 &form = searchForm(dialog);
            platform::setLineEdit(form, "edtemplate", c.typed);
            QTest::keyClick(form.edtemplate, Qt::Key_Down);
            platform::clickButton(form, "storno");
        });
        EXPECT_FALSE(ExecuteSearchForm(&query, {}, "tjm", 500, c.kind, nullptr));
        EXPECT_EQ(driver.shown(), kHledat) << int(c.kind);
        EXPECT_EQ(query.recNo(), 1) << int(c.kind);
    }
}

// Extended mode starts on the first entry and follows the typed beginning: in this class-ordered
// list zel still finds row 2 and moves the data set to id 2.
TEST_F(SearchTest, ValueListFollowsTypedBeginningAndKeys)
{
    openDiners();
    platform::ModalDriver driver([&](QDialog &dialog) {
        TSearchForm2 &form = searchForm(dialog);
        EXPECT_TRUE(form.ckExtendedSearch->isChecked());
        EXPECT_FALSE(form.ckContext->isChecked());
        // The list opens on its first entry, which the template shows.
        EXPECT_EQ(form.edtemplate->text(), "Nováková Eva # 5A");
        EXPECT_EQ(entries(form), kDiners);

        // The list is in class order; the beginning is still found.
        platform::setLineEdit(form, "edtemplate", "zel");
        EXPECT_EQ(form.lbfindvalues->currentRow(), 2);
        EXPECT_EQ(query.field("id").asInteger(), 2);
        EXPECT_FALSE(form.btok->isDefault()) << "Enter takes the entry only once the template equals it";
        platform::setLineEdit(form, "edtemplate", "ČERNÝ");
        EXPECT_EQ(form.lbfindvalues->currentRow(), 3);
        platform::setLineEdit(form, "edtemplate", "Černý Ivo # 7C");
        EXPECT_TRUE(form.btok->isDefault());

        // Keys in the template move through the list and show the entry.
        QTest::keyClick(form.edtemplate, Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(form.lbfindvalues->currentRow(), 0);
        EXPECT_EQ(form.edtemplate->text(), "Nováková Eva # 5A");
        QTest::keyClick(form.edtemplate, Qt::Key_Down);
        EXPECT_EQ(form.edtemplate->text(), "Adam Petr # 6B");
        EXPECT_EQ(query.field("id").asInteger(), 1);
        QTest::keyClick(form.edtemplate, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(form.lbfindvalues->currentRow(), 3);
        EXPECT_EQ(query.field("id").asInteger(), 4);
        EXPECT_TRUE(form.btok->isDefault());
        QTest::keyClick(form.edtemplate, Qt::Key_Return);
    });
    EXPECT_TRUE(ExecuteSearchForm(&query, {}, "tjm", 500, TSearchKind::skExtended, nullptr));
    EXPECT_EQ(driver.shown(), kHledat);
    EXPECT_EQ(query.field("id").asInteger(), 4);
}

// The field id is numeric, so the template drops the letter a; the final pick by id 3 lands on
// Nováková Eva.
TEST_F(SearchTest, NumericFieldRefusesLetters)
{
    openDiners();
    platform::ModalDriver driver([&](QDialog &dialog) {
        TSearchForm2 &form = searchForm(dialog);
        EXPECT_EQ(form.cbFields->currentText(), "id");
        QTest::keyClicks(form.edtemplate, "4a");
        EXPECT_EQ(form.edtemplate->text(), "4");
        // A text field takes letters.
        form.cbFields->setCurrentIndex(form.cbFields->findText("jmeno"));
        QTest::keyClicks(form.edtemplate, "Ad");
        EXPECT_EQ(form.edtemplate->text(), "Ad");
        form.cbFields->setCurrentIndex(form.cbFields->findText("id"));
        QTest::keyClicks(form.edtemplate, "3");
        platform::clickButton(form, "převzít");
    });
    // Passing id as the field makes it the field chosen when the dialog opens.
    EXPECT_TRUE(ExecuteSearchForm(&query, {}, "id", 500, TSearchKind::skNormal, nullptr));
    EXPECT_EQ(driver.shown(), kHledat);
    EXPECT_EQ(query.field("jmeno").asString(), "Nováková Eva");
}

// Without a data set, or with a closed one, both calls return false and show nothing.
TEST_F(SearchTest, FieldListAndMissingDataSet)
{
    // Without a data set nothing is shown.
    platform::ModalDriver driver([](QDialog &) { ADD_FAILURE() << "nothing may be shown"; });
    EXPECT_FALSE(search.Execute("tjm", 500));
    db::Query closed(conn);
    EXPECT_FALSE(ExecuteSearchForm(&closed, {}, "tjm", 500, TSearchKind::skContext, nullptr));

    openDiners();
    struct Case {
        QStringList fields;
        QStringList offered;
    };
    // The offered fields follow search.Fields: names are matched ignoring case, missing ones are
    // dropped, the given order is kept and the data set's own spelling is shown; with no name
    // left, all columns are offered.
    const QList<Case> cases = {
        {{}, {"id", "trida", "jmeno", "tjm"}},
        {{"nic", "zadne"}, {"id", "trida", "jmeno", "tjm"}},   // only missing names: as if empty
        {{"TJM", "nic", "id"}, {"tjm", "id"}},
    };
    search.DataSet = &query;
    for (const Case &c : cases) {
        search.Fields = c.fields;
        QStringList offered;
        platform::ModalDriver list([&](QDialog &dialog) {
            TSearchForm2 &form = searchForm(dialog);
            for (int i = 0; i < form.cbFields->count(); ++i)
                offered << form.cbFields->itemText(i);
        });
        search.Execute("tjm", 500);
        EXPECT_EQ(list.shown(), kHledat);
        EXPECT_EQ(offered, c.offered) << c.fields.join(',').toStdString();
    }
}

// FindPrefix returns the index of the first entry that begins with the text, ignoring case, or −1
// for an empty text or list; the cases also show that in the ascending list a text with no such
// entry gives the first entry above it (Bf gives Čapek), while a text beyond the end (Ž) or a miss
// in the class-ordered list gives −1.
TEST(FindPrefix, FirstEntryThatBeginsWithTheText)
{
    struct Case {
        QStringList entries;
        QString text;
        int found;
    };
    const QStringList sorted = {"Adam", "Bartoš", "Bednář", "Čapek", "Dvořák"};
    const QStringList byClass = {"Nováková Eva # 5A", "Adam Petr # 6B", "Zelený Jan # 6B", "Černý Ivo # 7C",
                                 "Adamec Jiří # 8A"};
    const QList<Case> cases = {
        {sorted, "be", 2},
        {sorted, "B", 1},
        {sorted, "čap", 3},
        {sorted, "Bf", 3},        // ascending list: the first entry not below the text
        {sorted, "Ž", -1},
        {sorted, "", -1},
        {byClass, "zel", 2},
        {byClass, "adam", 1},
        {byClass, "ČERNÝ I", 3},
        {byClass, "Bf", -1},
        {{}, "a", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TSearchForm2::FindPrefix(c.entries, c.text), c.found) << c.text.toStdString();
}

}  // namespace
