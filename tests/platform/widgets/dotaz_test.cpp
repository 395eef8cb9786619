/*
 * Checks ScriptedAnswers, which answers each box the program shows in the order set by expect and
 * expectContains. It records every shown box with its caption, buttons, icon and kind. A wrong,
 * unexpected or never-shown box goes to the handler it was given, or, with no handler, an
 * unexpected box throws ScriptError. A last test drives a real Dotaz box and reads the answer from
 * the button pressed.
 */
#include "platform/widgets/dotaz.h"

#include "platform/widgets/modal.h"
#include "../test_app.h"

#include <QTimer>
#include <QWidget>

namespace {

using platform::Dotaz;
using platform::DotazIcon;
using platform::ScriptedAnswers;
using platform::ShownBox;

TEST(ScriptedAnswers, AnswersBoxesInOrderAndRecordsThem)
{
    testApp();
    ScriptedAnswers script;
    // A numbered expect gives the answer, counted from one over the box's buttons; one without a
    // number still takes its box.
    script.expect("Opravdu odhlásit na období: září 2018 ?", 2)
        .expectContains("nebyl nalezen", 1)
        .expect("Chyba spojení")
        .expect("Hotovo");

    Dotaz dotaz("Odhláška třídy", {"Odhlásit", "Zpět"}, DotazIcon::Warning);
    dotaz.text = "Opravdu odhlásit na období: září 2018 ?";
    EXPECT_EQ(dotaz.execute(), 2);

    // A Dotaz built without arguments is recorded with the caption Pozor and the Stop icon, as the
    // checks below show.
    Dotaz stop;
    stop.text = "POZOR! Tento školní rok nebyl nalezen.\rZaložit nový?";
    stop.buttons = {"Založit", "Zpět"};
    EXPECT_EQ(stop.execute(), 1);

    // showError records the exception's text as an Error box.
    platform::showError(std::runtime_error("Chyba spojení"));
    platform::showMessage("Hotovo");
    EXPECT_EQ(script.pending(), 0);

    const QList<ShownBox> &shown = script.shown();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].caption, "Odhláška třídy");
    EXPECT_EQ(shown[0].buttons, QStringList({"Odhlásit", "Zpět"}));
    EXPECT_EQ(shown[0].icon, DotazIcon::Warning);
    EXPECT_EQ(shown[1].caption, "Pozor");
    EXPECT_EQ(shown[1].icon, DotazIcon::Stop);
    EXPECT_EQ(shown[2].kind, ShownBox::Error);
    EXPECT_EQ(shown[2].text, "Chyba spojení");
    EXPECT_EQ(shown[3].kind, ShownBox::Message);
}

TEST(ScriptedAnswers, ReportsUnexpectedAndWrongBoxes)
{
    QStringList failures;
    {
        ScriptedAnswers script([&failures](const QString &m) { failures << m; });
        script.expect("Ano?", 3).expect("druhý").expect("nikdy");
        Dotaz dotaz;
        dotaz.text = "Ano?";
        dotaz.buttons = {"Ano", "Ne"};
        // Answer 3 for a two-button box is reported and 2 comes back instead; text matching no
        // expectation also gives 2.
        EXPECT_EQ(dotaz.execute(), 2) << "an answer the box has not";
        dotaz.text = "jiný";
        EXPECT_EQ(dotaz.execute(), 2) << "wrong text";
    }
    // The third failure, nikdy never shown, is reported only when the script leaves its scope.
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures[0].contains("no answer 3"));
    EXPECT_TRUE(failures[1].contains("\"jiný\" shown where \"druhý\""));
    EXPECT_TRUE(failures[2].contains("never shown"));

    // With no handler, an unexpected box throws, yet it is still recorded in shown().
    ScriptedAnswers strict;
    Dotaz dotaz;
    dotaz.text = "nečekaný";
    EXPECT_THROW(dotaz.execute(), platform::ScriptError);
    ASSERT_EQ(strict.shown().size(), 1);
}

TEST(Dotaz, RealBoxGivesPressedButtonAndTwoWhenClosed)
{
    testApp();
    Dotaz dotaz("Pozor", {"Změnit", "Zpět", "Třetí"}, DotazIcon::Question);
    dotaz.text = "Změnit\rdalší řádek";
    const struct {
        QString press;  // empty: close the window
        int result;
    } cases[] = {{"Změnit", 1}, {"Zpět", 2}, {"Třetí", 3}, {"", 2}};
    for (const auto &c : cases) {
        QString seen;
        // The zero timer fires inside execute's own loop while the box is the active modal widget.
        // Closing the box without a button gives 2, the same as Zpět.
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            seen = box->windowTitle();
            if (c.press.isEmpty())
                box->close();
            else
                platform::clickButton(*box, c.press);
        });
        EXPECT_EQ(dotaz.execute(), c.result) << c.press.toStdString();
        EXPECT_EQ(seen, "Pozor");
    }
}

}  // namespace
