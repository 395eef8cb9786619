/*
 * Checks where dialogs land on a 1280x800 screen. A table test pins down placeOnScreen alone,
 * covering windows already inside, off an edge, larger than the screen or without an owner. The
 * fixture hooks keepDialogsOnScreen into the application and seeds one school year. The later
 * tests open every menu dialog, a search opened by F3 from another dialog, and hand-made dialogs
 * that are oversized or above the screen. Through the ModalDriver callback, each frame must lie
 * inside the available area.
 */
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/placement.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/support/qrect_print.h"
#include "tests/support/qstring_print.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(DialogPlacement, CentredOnTheOwnerAndKeptWithinTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QRect mainWindow(400, 0, 480, 78);   // at the top of the screen
    // Each case gives a window, its owner, the free area and the result. In "past the bottom" the
    // window is centred on the owner: x = 400 + (480 - 300) / 2 = 490, y = (78 - 200) / 2 = -61,
    // clamped to 0. In "no owner" it is centred on the screen: (1280 - 400) / 2 = 440 and (800 -
    // 200) / 2 = 300. In "past the right edge" the window moves in to 1280 - 300 = 980.
    const struct {
        const char *name;
        QRect window, owner, free, placed;
    } cases[] = {
        {"on the screen: stays", QRect(100, 200, 300, 200), mainWindow, screen, QRect(100, 200, 300, 200)},
        {"above the screen: centred, down to the top", QRect(440, -105, 400, 288), mainWindow, screen,
         QRect(440, 0, 400, 288)},
        {"past the right edge", QRect(1200, 300, 300, 200), QRect(1100, 250, 300, 300), screen, QRect(980, 300, 300, 200)},
        {"past the bottom", QRect(100, 700, 300, 200), mainWindow, screen, QRect(490, 0, 300, 200)},
        {"larger than the screen: shrunk", QRect(10, 10, 1500, 900), mainWindow, screen, QRect(0, 0, 1280, 800)},
        {"taller than the screen", QRect(10, -50, 400, 1000), mainWindow, screen, QRect(440, 0, 400, 800)},
        {"no owner: the screen's centre", QRect(-500, 0, 400, 200), QRect(), screen, QRect(440, 300, 400, 200)},
        {"the owner's screen on the right", QRect(100, 100, 300, 200), QRect(1400, 100, 300, 300),
         QRect(1280, 0, 1920, 1080), QRect(1400, 150, 300, 200)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::placeOnScreen(c.window, c.owner, c.free), c.placed) << c.name;
}

// The main window at the top of a 1280x800 screen, every dialog placement watched.
class PlacementTest : public MainWindowTest {
protected:
    PlacementTest()
    {
        // Hooked into the application object, so it reaches dialogs opened from the menu that the
        // tests never create themselves.
        platform::keepDialogsOnScreen(*qApp);
        ini().writeString(QStringLiteral("Regina"), QStringLiteral("cesta"), QStringLiteral("c:\\regina\\"));
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, vikend) VALUES ('20262027', 2, 0);"
            "INSERT INTO banka (nazev, ico, ucet) VALUES ('ZŠ', '', '123');"
            "INSERT INTO ceny (srok, trida, sazba, skupina) VALUES ('20262027', '5A', 31.50, '2');"
            "INSERT INTO zaci (id, srok, jmeno, trida) VALUES (5, '20262027', 'Novák Jan', '5A');"));
    }

    // Checks where the dialog lies; records its title.
    void watch(QDialog &d)
    {
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(free, QRect(0, 0, 1280, 800)) << "the test screen";
        // The frame is checked rather than the client geometry, so a title bar pushed above the
        // top counts as off the screen.
        EXPECT_TRUE(free.contains(d.frameGeometry())) << d.windowTitle().toStdString() << " lies at " << d.frameGeometry().x()
                                                      << ',' << d.frameGeometry().y() << ' ' << d.frameGeometry().width()
                                                      << 'x' << d.frameGeometry().height();
        shown << d.windowTitle().trimmed();
    }

    QStringList shown;
};

TEST_F(PlacementTest, EveryDialogOfTheMenuLiesWhollyOnTheScreen)
{
    HlavniOkno okno;
    TForm1 &f = okno.f;
    f.show();
    f.move(400, 0);
    // A main window at the very top and under 150 pixels tall makes a dialog centred on it reach
    // above the screen, which the placement has to correct.
    ASSERT_EQ(f.frameGeometry().top(), 0);
    ASSERT_LT(f.frameGeometry().height(), 150) << "a low main window";

    // The dialog and whatever it opens first; boxes the items may give are not the point here.
    platform::ScriptedAnswers boxes([](const QString &) {});
    platform::ModalDriver driver([&](QDialog &d) { watch(d); });
    // The callback only records, and openEachMenuItem is handed a count of the titles seen so far.
    openEachMenuItem(f, kMenuDialogItems, [&] { return shown.size(); });
    EXPECT_TRUE(shown.contains(QStringLiteral("Hledat"))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Odhláška třídy"))) << shown.join(u'|').toStdString();
}

TEST_F(PlacementTest, SearchFromADialogAndOversizedDialogsStayOnTheScreen)
{
    HlavniOkno okno;
    TForm1 &f = okno.f;
    f.show();
    f.move(400, 0);

    // F3 of the cancellation screen opens the search over it.
    platform::ScriptedAnswers boxes([](const QString &) {});
    platform::ModalDriver driver([&](QDialog &d) {
        watch(d);
        if (d.windowTitle() == QStringLiteral("Odhláška strávníka")) {
            // F3 has to reach the dialog as the active window, so the test activates it and waits
            // first. The search it opens goes through the same callback, which gives the two
            // titles in order.
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            QTest::keyClick(&d, Qt::Key_F3);
        }
    });
    f.menuItem(QStringLiteral("Strvnka1"))->trigger();
    EXPECT_EQ(shown, QStringList({"Odhláška strávníka", "Hledat"}));

    // A dialog larger than the screen, and one put above it before it is shown.
    QDialog velky(&f);
    velky.resize(1600, 1000);
    QDialog nahore(&f);
    nahore.resize(300, 200);
    nahore.move(500, -300);
    // Each dialog gets its own driver, destroyed at the end of its pass, so the two runs do not
    // mix.
    for (QDialog *d : {&velky, &nahore}) {
        platform::ModalDriver one([&](QDialog &shownDialog) { watch(shownDialog); });
        platform::showModal(*d);
    }
    // nahore, put 300 pixels above the screen, comes down to the top; velky, 1600x1000, shrinks to
    // exactly the screen's 1280x800.
    EXPECT_EQ(nahore.frameGeometry().top(), 0);
    EXPECT_EQ(velky.frameGeometry().size(), QSize(1280, 800));
    // One whose minimum is taller than the screen keeps its minimum, its top in reach.
    QDialog vysoky(&f);
    // A minimum 1000 pixels tall cannot fit 800, so watch is not used here: the frame cannot lie
    // inside. Only the top and left edges are checked, so the title bar stays reachable while the
    // bottom runs off.
    vysoky.setMinimumSize(400, 1000);
    bool vysokyShown = false;
    {
        platform::ModalDriver one([&](QDialog &) { vysokyShown = true; });
        platform::showModal(vysoky);
    }
    EXPECT_TRUE(vysokyShown);
    EXPECT_EQ(vysoky.frameGeometry().top(), 0);
    EXPECT_GE(vysoky.frameGeometry().left(), 0);
    EXPECT_EQ(vysoky.height(), 1000) << "never below its minimum";
}

}  // namespace
