// What the clerk reads and types in the shared controls: the search's field captions, the
// several-classes pick by Space, empty prices in the class list, amounts shown on leaving a field.
#include "common/context.h"
#include "common/dbcontrols.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "common/search.h"
#include "common/searchform.h"
#include "common/tridy.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/common/tridy_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

// Every test here starts from the school year 20262027 with two meals a day, three classes with
// their rates (5 and 5A in group 2, 6B in group 3) and two diners: Nováková Eva in 5A with id 3
// and Adam Petr in 6B with id 7.
class CteniTest : public TridyFixture {
protected:
    void SetUp() override
    {
        zalozRok(2, QStringLiteral(
                        "INSERT INTO dni (srok, pocetjidel, cena1) VALUES ('20262027', 2, 'Mléko');"
                        "INSERT INTO ceny (srok, trida, OZNACENI, sazba, skupina) VALUES"
                        " ('20262027','5','pátá',30.00,'2'), ('20262027','5A','pátá A',31.50,'2'), ('20262027','6B','šestá B',33.00,'3');"
                        "INSERT INTO zaci (id, srok, jmeno, trida) VALUES (3,'20262027','Nováková Eva','5A'), (7,'20262027','Adam Petr','6B');"));
    }
};

// The search dialog lists the diner fields by their Czech captions, while the values it filters
// still come from the underlying columns: choosing Třída and typing 6 leaves 6B alone, and taking
// it sets Tag to 7, Adam Petr's id.
TEST_F(CteniTest, TheDinerSearchNamesItsFieldsByCaptionAndStillSearchesThem)
{
    db::Query query(conn);
    TRaDBSearch search;
    platform::ModalDriver driver([&](QDialog &dialog) {
        auto &form = *qobject_cast<TSearchForm2 *>(&dialog);
        QStringList nazvy;
        for (int i = 0; i < form.cbFields->count(); ++i)
            nazvy << form.cbFields->itemText(i);
        EXPECT_EQ(nazvy, QStringList({"ID strávníka", "Třída", "Jméno", "Jméno # třída"}));
        EXPECT_EQ(form.cbFields->currentText(), "Jméno # třída");
        // Two entries, both diners of the year, before anything is typed.
        EXPECT_EQ(form.lbfindvalues->count(), 2);

        // Another field by its caption: the list holds that field's values.
        form.cbFields->setCurrentIndex(form.cbFields->findText(QStringLiteral("Třída")));
        platform::setLineEdit(form, "edtemplate", "6");
        ASSERT_EQ(form.lbfindvalues->count(), 1);
        EXPECT_EQ(form.lbfindvalues->item(0)->text(), "6B");
        platform::clickButton(form, "převzít");
    });
    common::najdi(ctx, query, search);
    EXPECT_EQ(driver.shown(), QStringList({"Hledat"}));
    EXPECT_EQ(search.Tag, 7);
}

TEST_F(CteniTest, SpaceTogglesTheClassUnderTheCursorAndTheArrowsKeepTheChoice)
{
    TFtridy form(ctx);
    QLabel *napoveda = nullptr;
    platform::ModalDriver vice([&](QDialog &) {
        napoveda = form.findChild<QLabel *>(QStringLiteral("LabelVice"));
        ASSERT_TRUE(napoveda);
        EXPECT_TRUE(napoveda->isVisible()) << "the several-classes pick says how to pick";
        // The form is made the active window and the test waits for it, so the grid's focus and
        // the simulated keys act as they would for the clerk; the test stops here if the window
        // never activates.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        common::DbGrid &grid = *form.DBGrid1();
        grid.setFocus();
        // The cursor goes to row 0 with NoUpdate, so it moves without selecting anything and the
        // pick starts empty.
        grid.selectionModel()->setCurrentIndex(grid.model()->index(0, 0), QItemSelectionModel::NoUpdate);
        ASSERT_TRUE(grid.selectedRowNumbers().isEmpty());
        // "5" on, down to "6B" on, up to "5A" on and off again.
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space, Qt::Key_Up, Qt::Key_Space,
                                  Qt::Key_Space})
            QTest::keyClick(&grid, key);
        // Rows 0 and 2 are classes 5 and 6B: the arrows moved only the cursor, and the second
        // Space on row 1 took 5A off again.
        EXPECT_EQ(grid.selectedRowNumbers(), QList<int>({0, 2}));
        QTest::keyClick(&grid, Qt::Key_Return);
    });
    // The picked classes come back joined by commas in row order.
    const common::VybraneTridy v = form.vyberTridy();
    EXPECT_EQ(vice.shown(), QStringList({"Seznam tříd"}));
    EXPECT_TRUE(v.potvrzeno);
    EXPECT_EQ(v.text, "5,6B");

    // A double click on a class already picked takes it with the others.
    platform::ModalDriver dvojklik([&](QDialog &) {
        common::DbGrid &grid = *form.DBGrid1();
        grid.selectionModel()->select(grid.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid.selectionModel()->select(grid.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Both clicks land on row 1, which is already selected; the result 5,5A shows that row 0
        // survived them and that the double click confirmed the dialog.
        const QPoint bod = grid.visualRect(grid.model()->index(1, 0)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, bod);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, bod);
    });
    const common::VybraneTridy dva = form.vyberTridy();
    EXPECT_TRUE(dva.potvrzeno) << "a double click takes";
    EXPECT_EQ(dva.text, "5,5A");
    EXPECT_EQ(dvojklik.shown().size(), 1);

    // napoveda was found during the first dialog, so this check relies on that dialog having run;
    // the hint label is hidden when only one class is chosen.
    platform::ModalDriver jedna([&](QDialog &) { EXPECT_FALSE(napoveda->isVisible()) << "one class: no hint"; });
    form.zvolTridu();
    EXPECT_EQ(jedna.shown().size(), 1);
}

TEST_F(CteniTest, AnEmptyPriceOfANewClassIsZero)
{
    TFtridy form(ctx);
    // With no scripted answers, the test asserts afterwards that no message box appeared, so the
    // post was not refused.
    platform::ScriptedAnswers answers;   // no box: nothing is refused
    platform::ModalDriver driver([&](QDialog &) {
        common::QueryModel &m = *form.DBGrid1()->queryModel();
        form.findChild<QPushButton *>("nbInsert")->click();
        const int radek = m.currentRow();
        // Columns used here: 0 the class code, 2 the rate, 6 and 7 the two prices.
        EXPECT_TRUE(m.setData(m.index(radek, 0), "7C"));
        // Cena 1 typed and wiped, Cena 2 left with a blank, the rate typed.
        EXPECT_TRUE(m.setData(m.index(radek, 6), ""));
        EXPECT_TRUE(m.setData(m.index(radek, 7), " "));
        EXPECT_TRUE(m.setData(m.index(radek, 2), "34,20"));
        form.findChild<QPushButton *>("nbPost")->click();
        EXPECT_FALSE(m.isEditing());
        // The emptied price reads back as 0,00, with a decimal comma and two places.
        EXPECT_EQ(m.data(m.index(radek, 6)).toString(), "0,00");
    });
    form.otevriZMenu();
    EXPECT_EQ(driver.shown(), QStringList({"Seznam tříd"}));
    EXPECT_EQ(answers.shown().size(), 0);
    // Both the empty and the blank-only price were written as 0.00, and 34,20 typed with a comma
    // was stored as 34.20.
    EXPECT_EQ(text("select concat(sazba,'/',cena1,'/',cena2) from ceny where trida='7C'"), "34.20/0.00/0.00");
}

// Each case types into the field and leaves it with Tab; the text then shows the amount with two
// decimals and a comma, grouped by a no-break space when asked, so 1570 becomes 1 570,00, while
// text that is not an amount, or has more than two decimals, is left as typed.
TEST(CastkaPriOdchodu, ShowsWhatWasTypedAsAnAmount)
{
    const struct {
        const char *name;
        common::PrazdnaCastka prazdna;
        bool seskupit;
        QString typed;
        QString shown;
    } cases[] = {
        {"whole crowns", common::PrazdnaCastka::Prazdna, false, "570", "570,00"},
        {"one decimal with a point", common::PrazdnaCastka::Prazdna, false, "12.5", "12,50"},
        {"negative", common::PrazdnaCastka::Prazdna, false, "-3", "-3,00"},
        {"grouped thousands", common::PrazdnaCastka::Prazdna, true, "1570", "1\u00A0570,00"},
        {"typed with a blank", common::PrazdnaCastka::Prazdna, true, "1 570,5", "1\u00A0570,50"},
        {"empty stays empty", common::PrazdnaCastka::Prazdna, false, "", ""},
        {"empty means nothing paid", common::PrazdnaCastka::Nula, false, "", "0,00"},
        {"no amount stays for its check", common::PrazdnaCastka::Nula, false, "12x", "12x"},
        {"more than hellers stays", common::PrazdnaCastka::Prazdna, false, "1,234", "1,234"},
    };
    QWidget okno;
    auto *layout = new QVBoxLayout(&okno);
    auto *castka = new QLineEdit(&okno);
    // A second field gives Tab somewhere to go, so leaving the amount field ends its editing.
    auto *dalsi = new QLineEdit(&okno);
    layout->addWidget(castka);
    layout->addWidget(dalsi);
    okno.show();
    okno.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&okno));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // ukazujCastku is set up again for every case; dropping the field's earlier
        // editingFinished connections first keeps a previous case's empty rule and grouping from
        // acting as well.
        QObject::disconnect(castka, &QLineEdit::editingFinished, nullptr, nullptr);
        common::ukazujCastku(castka, c.prazdna, c.seskupit);
        // Typed over what the field held.
        castka->setText(QStringLiteral("30,00"));
        castka->setFocus();
        castka->selectAll();
        if (c.typed.isEmpty())
            QTest::keyClick(castka, Qt::Key_Backspace);
        else
            QTest::keyClicks(castka, c.typed);
        QTest::keyClick(castka, Qt::Key_Tab);   // the clerk goes on
        EXPECT_EQ(QApplication::focusWidget(), dalsi);
        EXPECT_EQ(castka->text(), c.shown);
    }
}

}  // namespace
