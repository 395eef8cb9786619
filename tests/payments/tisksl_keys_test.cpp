// "Tisk složenek" by keys alone: Tab leaves the grid for the layout, the option and the buttons,
// and Enter on "Tisk všech" prints the postal orders.
#include "payments/tftisksl.h"

#include "import_fixture.h"
#include "platform/widgets/keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTableView>
#include <QTest>

using namespace importtest;

namespace {

class TiskslKeysTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // Makes Enter activate whichever button holds focus, for the whole application. The Return
        // presses on "Tisk všech" and "Konec" rely on this.
        platform::enterPressesFocusedButton(*qApp);
        // Adds two disketa rows of September 2018, the month and year the form is later given, so
        // the print gets exactly these two orders. parseExact is dereferenced, so each amount
        // literal must parse.
        for (const auto &[id, jmeno, vs, kc] : {std::tuple{11, "Nováková Eliška", "180910507", "320.50"},
                                               std::tuple{12, "Bílá Eva", "180910508", "210.00"}})
            conn.exec(QStringLiteral("insert into disketa (id, jmeno, trida, cislo_zaka, vs, kc, mesic, rok, jidlo)"
                                     " values (?,?,'5A',7,?,?,9,2018,1)"),
                      id, QString::fromUtf8(jmeno), QString::fromLatin1(vs), *platform::Money::parseExact(QString::fromLatin1(kc)));
    }
    // Key clicks are sent to whatever widget has focus. name returns "-" when nothing does, so a
    // lost focus shows up as its own entry instead of crashing.
    static QWidget *focus() { return QApplication::focusWidget(); }
    static QString name(const QWidget *w) { return w ? w->objectName() : QStringLiteral("-"); }
};

TEST_F(TiskslKeysTest, TabLeavesTheGridAndEnterOnTiskVsechPrintsTheOrders)
{
    platform::ReportLog log;
    TFtisksl form(ctx);
    form.rokSouboru = QStringLiteral("2018");
    form.mesicSouboru = QStringLiteral("9");
    QStringList tab, shiftTab;
    QString ctrlTab;
    int rowAfterDown = -1;
    // Every key press happens inside this callback while the dialog runs modally. Results go into
    // locals and are checked only after showModal returns.
    platform::ModalDriver driver([&](QDialog &d) {
        d.activateWindow();
        // The window must be active, because focusWidget is null in an inactive window and the
        // clicks would go nowhere.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // Each probe first puts focus back on the grid, so each one starts from the same place.
        form.DBGrid1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus(), Qt::Key_Down);
        // The grid starts on row 0, and with two rows Down must move to row 1 instead of leaving
        // the grid.
        rowAfterDown = form.DBGrid1->currentIndex().row();
        // Ctrl+Tab and Shift+Tab leave the grid too.
        QTest::keyClick(focus(), Qt::Key_Tab, Qt::ControlModifier);
        ctrlTab = name(focus());
        form.DBGrid1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus(), Qt::Key_Tab, Qt::ShiftModifier);
        shiftTab << name(focus());
        // Round the window from the grid.
        form.DBGrid1->setFocus(Qt::TabFocusReason);
        // Six Tabs go round the whole window: five other widgets and then back to the grid.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(focus(), Qt::Key_Tab);
            tab << name(focus());
        }
        // Back to "Tisk všech": Enter prints every order, Enter on "Konec" closes.
        form.suiButton3->setFocus(Qt::BacktabFocusReason);
        QTest::keyClick(focus(), Qt::Key_Return);
        QTest::keyClick(focus(), Qt::Key_Tab);
        // Asserted so the next Return can only land on "Konec".
        ASSERT_EQ(focus(), form.suiButton4);
        QTest::keyClick(focus(), Qt::Key_Return);
    });
    EXPECT_EQ(platform::showModal(form), QDialog::Accepted) << "closed by Enter on \"Konec\"";
    EXPECT_EQ(driver.shown(), QStringList({"Tisk složenek"}));
    EXPECT_EQ(rowAfterDown, 1) << "the arrows still move between the rows";
    EXPECT_EQ(ctrlTab, "suiComboBox1");
    EXPECT_EQ(shiftTab, QStringList({"suiButton4"}));
    EXPECT_EQ(tab, QStringList({"suiComboBox1", "suiCheckBox1", "suiButton2", "suiButton3", "suiButton4", "DBGrid1"}));
    ASSERT_EQ(log.entries().size(), 1) << "the orders printed";
    EXPECT_EQ(log.entries()[0].templateName, "tisl.pts");
    EXPECT_FALSE(log.entries()[0].currentRowOnly);
    EXPECT_EQ(log.entries()[0].data.rows.size(), 2);
}

}  // namespace
