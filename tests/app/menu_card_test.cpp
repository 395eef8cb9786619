/*
 * Checks that menu items of the main window open their dialogs on a small school: a "Regina" path
 * in the settings file, one day row, one bank row and one diner, Novák Jan in 5A. Each item in the
 * table is triggered under its own dialog driver and must show exactly one dialog of the listed
 * title. "Oprava" then goes through the search to the card, with the diner query open while the
 * card shows and closed again after it.
 */
#include "app/tform1.h"
#include "app/wiring.h"
#include "common/tridy.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/support/qstring_print.h"

#include <QAction>
#include <QLineEdit>

using namespace testsupport;

namespace {

// The main window on a school of its own, with the menu wired as at start.
class MenuCardTest : public MainWindowTest {
protected:
    // The rows go in here, before the test body builds HlavniOkno, so the window's on-show work
    // already sees them; '20262027' is the school year the fixture selects.
    MenuCardTest()
    {
        ini().writeString(QStringLiteral("Regina"), QStringLiteral("cesta"), QStringLiteral("c:\\regina\\"));
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, vikend) VALUES ('20262027', 1, 0);"
            "INSERT INTO banka (nazev, ico) VALUES ('ZŠ', '');"
            "INSERT INTO zaci (id, srok, jmeno, trida) VALUES (5, '20262027', 'Novák Jan', '5A');"));
    }
};

TEST_F(MenuCardTest, ItemsOpenTheirDialogs)
{
    HlavniOkno okno;
    TForm1 &f = okno.f;
    ASSERT_TRUE(f.yearReady());

    const struct {
        const char *component;
        const char *title;
    } items[] = {
        {"Skola1", "Škola"}, {"Svtky1", "Svátky"}, {"Denk1", "Deník"}, {"Hledatip1", "Čtečka"},
        {"Zaloen1", "Karta strávníka"},
    };
    for (const auto &item : items) {
        SCOPED_TRACE(item.component);
        QAction *a = f.menuItem(QLatin1String(item.component));
        ASSERT_TRUE(a->isEnabled());
        // A new driver for each item, made before the trigger, so shown() lists only that item's
        // dialogs; the handler leaves each dialog untouched.
        platform::ModalDriver driver([&](QDialog &) {});
        a->trigger();
        EXPECT_EQ(driver.shown(), QStringList({QString::fromUtf8(item.title)}));
    }

    // "Oprava": the search first, then the chosen diner's card.
    platform::ModalDriver driver([&](QDialog &d) {
        // Accepting the search takes the first diner, here the only one (id 5), so the card that
        // follows must show Novák Jan.
        if (d.windowTitle() == QStringLiteral("Hledat")) {
            d.accept();
            return;
        }
        EXPECT_TRUE(f.ZQueryZa.isActive());
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditjmeno").text(), "Novák Jan");
    });
    f.menuItem(QStringLiteral("Oprava1"))->trigger();
    EXPECT_EQ(driver.shown(), QStringList({"Hledat", "Karta strávníka"}));
    EXPECT_FALSE(f.ZQueryZa.isActive());
}

}  // namespace
