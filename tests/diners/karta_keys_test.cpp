// The pupil number's "?" by keys: Tab from the number reaches the button its refusal names,
// Enter on it proposes a free number, and a taken number left in the field is refused at "Zapsat".
#include "platform/widgets/keyboard.h"
#include "tests/common/tridy_fixture.h"
#include "tests/diners/karta.h"

using namespace kartatest;

namespace {

class KartaKlavesyTest : public KartaTest {
protected:
    void SetUp() override
    {
        KartaTest::SetUp();
        platform::enterPressesFocusedButton(*qApp);
    }
    static QLineEdit &edit(QWidget &k, const char *sloupec)
    {
        return platform::child<QLineEdit>(k, QStringLiteral("suiDBEdit") + QLatin1String(sloupec));
    }
    static QWidget *focus() { return QApplication::focusWidget(); }
    static void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(focus(), Qt::Key(k), mods);
        QCoreApplication::processEvents();
    }
};

TEST_F(KartaKlavesyTest, TabFromAnEmptyPupilNumberReachesItsQuestionMarkAndZapsatChecksTheNumber)
{
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Číslo 1 má ve třídě 5A už Novák Jan (id 7)"));
    const QString jidla = text("select count(*) from jidlo");
    ukazKartu(0, [&](TFkarta &k) {
        auto &cislo = edit(k, "cislo_zaka");
        auto &volne = platform::child<QPushButton>(k, QStringLiteral("suiButton5"));
        platform::setLineEdit(k, QStringLiteral("suiDBEditjmeno"), QStringLiteral("Nová Eva"));
        platform::setLineEdit(k, QStringLiteral("suiDBEdittrida"), QStringLiteral("5A"));
        cislo.setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();

        // Empty number: Tab reaches "?" without a box, Shift+Tab goes back, Tab again.
        key(Qt::Key_Tab);
        EXPECT_EQ(focus(), &volne);
        key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focus(), &cislo);
        key(Qt::Key_Tab);
        ASSERT_EQ(focus(), &volne);
        EXPECT_EQ(answers.shown().size(), 0) << "no check on the way to \"?\"";

        // Enter on "?" proposes the first free number of 5A (1, 2 and 4 are taken).
        key(Qt::Key_Return);
        EXPECT_EQ(cislo.text(), "3");
        EXPECT_EQ(focus(), &cislo);

        // A taken number: Tab goes on past "?" to "Zapsat", which refuses it.
        cislo.selectAll();
        QTest::keyClicks(&cislo, QStringLiteral("1"));
        QStringList cesta;
        for (int i = 0; i < 60 && focus() != k.suiButton1; ++i) {
            key(Qt::Key_Tab);
            cesta << focus()->objectName();
        }
        ASSERT_EQ(focus(), k.suiButton1) << "Zapsat reached by Tab: " << cesta.join(u' ').toStdString();
        EXPECT_EQ(answers.shown().size(), 0) << "Tab on from the number asks nothing";
        key(Qt::Key_Return);
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_TRUE(k.isVisible()) << "the card stays open to correct the number";
        EXPECT_EQ(focus(), &cislo);
        EXPECT_TRUE(platform::clickButton(k, QStringLiteral("Zpět")));
    });
    EXPECT_EQ(text("select count(*) from zaci where jmeno='Nová Eva'"), "0");
    EXPECT_EQ(text("select count(*) from jidlo"), jidla);
}

}  // namespace
