/*
 * Checks how message boxes and dialogs take keys and fit on the screen. shownBox and answerByKey
 * drive a Dotaz from a zero timer that runs inside its modal loop: the check sees the box, then
 * one key goes to the focused widget. The tests cover boxes kept on a 1024x768 screen with wrapped
 * or scrolled text, and Enter, Tab, Escape and Space in a box. They also cover Enter pressing a
 * focused button through an application-wide hook, and Space and Enter toggling grid cells.
 */
#include "platform/widgets/keyboard.h"

#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/placement.h"
#include "../test_app.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

using platform::Dotaz;
using platform::DotazIcon;

// The modal box on the screen, once it is up.
QDialog *shownBox()
{
    // activeModalWidget is null until the box's loop has shown it, and the box is given back only
    // once it is the active window, so the keys sent next reach it.
    auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (box)
        box->activateWindow();
    return box && QTest::qWaitForWindowActive(box) ? box : nullptr;
}

// Runs check on the box the call opens, then presses key in it; gives the box's answer.
int answerByKey(const Dotaz &dotaz, const std::function<void(QDialog &)> &check, Qt::Key key, QWidget *parent = nullptr)
{
    // seen tells whether the timer found a box; if none came up, the lambda gives up and the
    // expectation below fails.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QDialog *box = shownBox();
        if (!box)
            return;
        seen = true;
        check(*box);
        // The key goes to the focused widget, normally a button, or to the box when nothing has
        // the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, key);
        // If the key did not close the box, rejecting it ends execute, so the test never stays in
        // a modal loop.
        if (box->isVisible())
            box->reject();
    });
    const int answer = dotaz.execute(parent);
    EXPECT_TRUE(seen) << "the box was shown";
    return answer;
}

TEST(MessageBoxOnScreen, LongTextsWrapAndTheBoxStaysWhollyOnTheScreenWithItsTitle)
{
    testApp();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // The bounds below depend on this screen size, so a different screen stops the test here.
    ASSERT_EQ(free.size(), QSize(1024, 768)) << "the test screen";
    // From here on, every box in the application is kept within the screen.
    platform::keepDialogsOnScreen(*qApp);

    QStringList report;
    // Sixty two-line entries make 120 lines, more than the screen holds, so this case has to
    // scroll.
    for (int i = 1; i <= 60; ++i)
        report << QStringLiteral("v tabulce jidlo chybí sloupec den%1:\n   nelze zakládat ani opravovat karty").arg(i);
    const struct {
        const char *name;
        QString caption;
        QString text;
    } cases[] = {
        {"one long line", QStringLiteral("Tisk složenek"),
         QStringLiteral("Ve složce programu chybí složka slo, proto se složenky tohoto měsíce neuložily do archivu a úhrady "
                        "složenek je nenajdou. Složenky můžete vytisknout; pak složku slo založte a tisk složenek otevřete "
                        "znovu. C:\\Obedar\\data20262027\\slo\\2026\\12\\slozenky_vsech_trid_a_skupin_prosinec.dbf")},
        {"more lines than the screen holds", QStringLiteral("Databáze školy"), report.join(u'\n')},
        {"a path wider than a usual line", QStringLiteral("Pozor"),
         QStringLiteral("Soubor nelze zapsat: /home/jidelna/sdilene/obedar/data20262027/slo/archiv/2026/prosinec/"
                        "slozenky_vsech_trid_a_skupin_pro_postu_prosinec_2026.dbf")},
        {"a short text under a long title", QStringLiteral("Odhlášení žáků třídy: načtení třídy se nezdařilo na této stanici"),
         QStringLiteral("Chyba.")},
        {"a short question under a short title", QStringLiteral("Potvrzení"), QStringLiteral("Smazat záznam?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Dotaz dotaz(c.caption, {QStringLiteral("OK")}, DotazIcon::Warning);
        dotaz.text = c.text;
        answerByKey(
            dotaz,
            [&](QDialog &box) {
                // frameGeometry includes the title bar and frame, so the whole window must lie
                // within the free area.
                EXPECT_TRUE(free.contains(box.frameGeometry()))
                    << box.frameGeometry().x() << ',' << box.frameGeometry().y() << ' ' << box.frameGeometry().width() << 'x'
                    << box.frameGeometry().height();
                // A title bar's font is often larger and bold; beside it the icon and the close button.
                QFont titleFont = box.font();
                titleFont.setBold(true);
                titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
                // The title is measured bold at 1.25 times the box font, plus 140 pixels for the
                // icon and the close button; a caption 300 pixels wide in that font needs a box at
                // least 440 wide.
                EXPECT_GE(box.width(), QFontMetrics(titleFont).horizontalAdvance(c.caption) + 140) << "room for the title";
                QLabel *label = nullptr;
                // The last label whose text is the whole text is kept, which skips the icon label
                // and any others.
                for (QLabel *l : box.findChildren<QLabel *>())
                    label = l->text() == c.text ? l : label;
                ASSERT_NE(label, nullptr);
                EXPECT_TRUE(label->wordWrap());
                // heightForWidth gives the height the wrapped text needs at the label's width; a
                // shorter label would cut off lines.
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every line laid out";
                // Each word, split on white space, must fit the label's width, so even a long path
                // is wrapped rather than cut.
                for (const QString &word : c.text.split(QRegularExpression(QStringLiteral("\\s+"))))
                    EXPECT_LE(label->fontMetrics().horizontalAdvance(word), label->width()) << "a word stays whole";
                // Only a text too tall for the screen sits in a scroll area. In that case the
                // area, not the label, must lie inside the box, and its scroll bar must have a
                // range.
                if (auto *scroll = box.findChild<QScrollArea *>()) {
                    // Too tall for the screen: the text scrolls to its last line.
                    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
                    EXPECT_TRUE(box.rect().contains(QRect(scroll->mapTo(&box, QPoint()), scroll->size())));
                } else {
                    EXPECT_TRUE(box.rect().contains(QRect(label->mapTo(&box, QPoint()), label->size())));
                }
            },
            Qt::Key_Return);
    }
}

TEST(MessageBoxKeys, EnterGivesTheDefaultAnswerAndTabMovesToTheNext)
{
    testApp();
    const struct {
        const char *name;
        int defaultAnswer;
        QList<Qt::Key> keys;
        int answer;
    } cases[] = {
        {"Enter: the first by default", 1, {Qt::Key_Return}, 1},
        {"Enter: the harmless default", 2, {Qt::Key_Return}, 2},
        {"keypad Enter", 2, {Qt::Key_Enter}, 2},
        {"Tab, then Enter", 2, {Qt::Key_Tab, Qt::Key_Return}, 1},
        {"Escape closes", 1, {Qt::Key_Escape}, 2},
        {"Space on the focused one", 2, {Qt::Key_Space}, 2},
    };
    // Escape gives 2 even with 1 as the default, the same as closing the box.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Dotaz dotaz(QStringLiteral("Potvrzení"), {QStringLiteral("Smazat"), QStringLiteral("Zpět")}, DotazIcon::Question);
        dotaz.text = QStringLiteral("Smazat záznam?");
        dotaz.defaultAnswer = c.defaultAnswer;
        // All keys but the last are pressed inside the check, and answerByKey presses the last.
        // For Tab then Return, Tab moves the focus from Zpět to Smazat, and Return gives 1.
        const QList<Qt::Key> first = c.keys.mid(0, c.keys.size() - 1);
        const int answer = answerByKey(
            dotaz,
            [&](QDialog &box) {
                auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
                ASSERT_NE(focused, nullptr);
                // defaultAnswer counts from one, so 2 picks Zpět.
                EXPECT_EQ(focused->text(), dotaz.buttons.at(c.defaultAnswer - 1)) << "the default has the focus";
                for (Qt::Key k : first)
                    QTest::keyClick(QApplication::focusWidget(), k);
                (void)box;
            },
            c.keys.last());
        EXPECT_EQ(answer, c.answer);
    }
}

// A dialog as the program builds them: a field, buttons that do not press themselves on Enter.
class Formular : public QDialog {
public:
    Formular()
    {
        pole = new QLineEdit(this);
        auto *layout = new QHBoxLayout(this);
        layout->addWidget(pole);
        for (const char *text : {"Zapsat", "Zpět"}) {
            auto *b = new QPushButton(QString::fromUtf8(text), this);
            // With auto-default off, Enter on the button does not press it by itself in a plain
            // dialog.
            b->setAutoDefault(false);
            layout->addWidget(b);
            connect(b, &QPushButton::clicked, this, [this, b] { pressed << b->text(); });
        }
    }
    QLineEdit *pole;
    QStringList pressed;
};

TEST(EnterOnAButton, PressesTheFocusedButtonOnlyWhenEnabled)
{
    testApp();
    platform::enterPressesFocusedButton(*qApp);
    // A second install must not press a button twice: the expected list has one press per key.
    platform::enterPressesFocusedButton(*qApp);   // once is enough
    Formular f;
    platform::ModalDriver driver([&](QDialog &d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QPushButton &zapsat = static_cast<QPushButton &>(platform::buttonByText(d, QStringLiteral("Zapsat")));
        QPushButton &zpet = static_cast<QPushButton &>(platform::buttonByText(d, QStringLiteral("Zpět")));
        f.pole->setFocus();
        // Enter in the line edit presses neither button.
        QTest::keyClick(f.pole, Qt::Key_Return);
        EXPECT_EQ(f.pressed, QStringList()) << "Enter in a field presses nothing";
        zapsat.setFocus();
        // Return and keypad Enter each press Zapsat and Ctrl+Return does not, which gives the two
        // Zapsat entries.
        QTest::keyClick(&zapsat, Qt::Key_Return);
        QTest::keyClick(&zapsat, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(&zapsat, Qt::Key_Return, Qt::ControlModifier);
        zpet.setFocus();
        QTest::keyClick(&zpet, Qt::Key_Return);
        zpet.setEnabled(false);
        // Once Zpět is disabled, Enter on it presses nothing, so Zpět appears only once.
        QTest::keyClick(&zpet, Qt::Key_Return);
        EXPECT_EQ(f.pressed, QStringList({"Zapsat", "Zapsat", "Zpět"}));
    });
    platform::showModal(f);
    EXPECT_EQ(driver.shown().size(), 1);
}

TEST(ToggledCells, SpaceAndEnterToggleTheCurrentCellAndTabLeavesTheGrid)
{
    testApp();
    Formular f;
    auto *grid = new QTableWidget(2, 3, &f);
    f.layout()->addWidget(grid);
    // Tab from the grid goes to Zapsat, the first button made.
    QWidget::setTabOrder(grid, f.findChildren<QPushButton *>().constFirst());   // "Zapsat"
    QList<QPoint> toggled;
    // The callback gets the toggled index, recorded as (column, row).
    platform::toggleCellsByKeys(*grid, [&](const QModelIndex &i) { toggled << QPoint(i.column(), i.row()); });
    platform::ModalDriver driver([&](QDialog &d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        grid->setFocus();
        grid->setCurrentCell(1, 2);
        // Space and Return on row 1, column 2 each toggle it, giving {2, 1} twice. Keypad Enter on
        // row 0, column 1 gives {1, 0}, and Shift+Space toggles nothing.
        QTest::keyClick(grid, Qt::Key_Space);
        QTest::keyClick(grid, Qt::Key_Return);
        grid->setCurrentCell(0, 1);
        QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(grid, Qt::Key_Space, Qt::ShiftModifier);   // not a toggle
        EXPECT_EQ(toggled, QList<QPoint>({{2, 1}, {2, 1}, {1, 0}}));
        EXPECT_EQ(f.pressed, QStringList()) << "Enter in the grid goes to no button";
        // Tab leaves the grid instead of moving between cells.
        QTest::keyClick(grid, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &platform::buttonByText(f, QStringLiteral("Zapsat")));
    });
    // showModal runs the driver's callback while the dialog is up, and shown() counts that one
    // dialog.
    platform::showModal(f);
    EXPECT_EQ(driver.shown().size(), 1);
}

}  // namespace
