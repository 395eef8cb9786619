// "Servis" → "Školní rok" from the main window: the program works in the year chosen.
#include "app/tform1.h"
#include "app/wiring.h"

#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/inifile.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// The fixture seeds two school years with different meal counts, so a change of year shows in the
// status bar and in the context.
class RokMenuTest : public MainWindowTest {
protected:
    RokMenuTest()
    {
        // The test expects FormShow to settle on 20262027 with 2 meals, and choosing 20182019 to
        // bring 3.
        school.run(QStringLiteral("INSERT INTO dni (srok, pocetjidel) VALUES ('20262027', 2), ('20182019', 3);"
                                  "INSERT INTO banka (nazev, ico) VALUES ('ZŠ', '70985103');"));
    }

    static QString status(TForm1 &f) { return f.findChild<QLabel *>(QStringLiteral("suiStatusBar1"))->text(); }
};

TEST_F(RokMenuTest, TheMainWindowReadsItsContextAgainWhenTheDialogCloses)
{
    TForm1 f;
    app::wireMenu(f);
    f.FormShow();
    ASSERT_EQ(status(f), "Školní rok 2026-2027");

    // Runs for each modal dialog shown while the driver lives: it picks the older year in the
    // combo box and confirms.
    platform::ModalDriver choose([](QDialog &d) {
        platform::child<QComboBox>(d, QStringLiteral("suiComboBox1")).setCurrentText(QStringLiteral("2018-2019"));
        platform::clickButton(d, QStringLiteral("Vyber"));
    });
    f.menuItem(QStringLiteral("kolnrok1"))->trigger();
    EXPECT_EQ(choose.shown(), QStringList({"Školní rok"}));
    EXPECT_EQ(status(f), "Školní rok 2018-2019");
    EXPECT_EQ(f.context().srok, "20182019");
    EXPECT_EQ(f.context().pocetjidel, 3);

    // Whatever the dialog did: closed by "Zpět" the context is still read afresh.
    school.run(QStringLiteral("UPDATE dni SET pocetjidel=4 WHERE srok='20182019';"));
    // The stored meal count was changed to 4 behind the window, and the dialog is left with
    // "Zpět". Reading 4 afterwards shows the context is reloaded even without a new choice.
    platform::ModalDriver back([](QDialog &d) { platform::clickButton(d, QStringLiteral("Zpět")); });
    f.menuItem(QStringLiteral("kolnrok1"))->trigger();
    EXPECT_EQ(back.shown(), QStringList({"Školní rok"}));
    EXPECT_EQ(f.context().pocetjidel, 4);
}

}  // namespace
