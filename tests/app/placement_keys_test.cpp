// Every window on a 1024x768 screen with its frame: the dialogs of the menu, the print previews
// (the postal orders' too, 1100 pixels wide as made) and a frame the window manager has not
// drawn yet, nor for the owner.
#include "platform/print/report.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/placement.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/support/qrect_print.h"
#include "tests/support/qstring_print.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A window manager draws the frame after the show: a preview placed with no frame known, its
// owner's unknown too, keeps its title bar on the screen once the frame comes.
TEST(PlaceInnerOnScreen, NoFrameKnownYetLeavesRoomForTheTitleBar)
{
    const QRect screen(0, 0, 1024, 768);
    const QRect owner(0, 0, 1024, 706);   // "Tisk složenek" nearly as tall as the screen
    const QRect preview(-38, 3, 1100, 700);
    const struct {
        const char *name;
        QMargins drawn;   // the frame the window manager draws afterwards
    } cases[] = {
        {"a thin border and a 20-pixel title bar", QMargins(1, 20, 1, 1)},
        {"a 4-pixel border and a 30-pixel title bar", QMargins(4, 30, 4, 4)},
        {"a title bar only", QMargins(0, 24, 0, 0)},
    };
    for (const auto &c : cases) {
        const QRect placed = platform::placeInnerOnScreen(preview, QMargins(), QMargins(), owner, screen);
        const QRect framed = placed.marginsAdded(c.drawn);
        EXPECT_TRUE(screen.contains(framed)) << c.name << ": " << ::testing::PrintToString(framed);
        EXPECT_GE(placed.width(), 1000) << c.name << ": no narrower than it must be";
    }
}

// The main window at the top of a 1024x768 screen, every window shown watched.
class PlacementKeysTest : public MainWindowTest {
protected:
    PlacementKeysTest()
    {
        platform::keepDialogsOnScreen(*qApp);
        ini().writeString(QStringLiteral("Regina"), QStringLiteral("cesta"), QStringLiteral("c:\\regina\\"));   // the chip users
        QDir(dir.path()).mkpath(QStringLiteral("slo"));
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, vikend) VALUES ('20262027', 2, 0);"
            "INSERT INTO banka (nazev, ico, ucet) VALUES ('ZŠ', '', '123');"
            "INSERT INTO ceny (srok, trida, sazba, skupina) VALUES ('20262027', '5A', 31.50, '2');"
            "INSERT INTO zaci (id, srok, jmeno, trida) VALUES (5, '20262027', 'Novák Jan', '5A');"
            "INSERT INTO neprit (srok, id, jidlo, neprit1) VALUES ('20262027', 5, 1, 'T');"
            "INSERT INTO disketa (id, jmeno, trida, cislo_zaka, vs, kc, mesic, rok, jidlo) VALUES"
            " (5, 'Novák Jan', '5A', 7, '261210507', 320.50, 12, 2026, 1);"));
    }

    void watch(QWidget &w)
    {
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_EQ(free, QRect(0, 0, 1024, 768)) << "the test screen";
        EXPECT_TRUE(free.contains(w.frameGeometry()))
            << w.windowTitle().toStdString() << " lies at " << ::testing::PrintToString(w.frameGeometry());
        EXPECT_FALSE(w.frameGeometry() == w.geometry()) << w.windowTitle().toStdString() << ": a frame around it";
        shown << w.windowTitle().trimmed();
        previewWindows += qobject_cast<QPrintPreviewDialog *>(&w) != nullptr;
    }

    QStringList shown;
    int previewWindows = 0;
};

TEST_F(PlacementKeysTest, EveryDialogAndPreviewOfTheMenuAndTheSettlementLiesWhollyOnTheScreen)
{
    HlavniOkno okno;
    TForm1 &f = okno.f;
    f.show();
    f.move(0, 0);
    platform::ScriptedAnswers boxes([](const QString &) {});
    platform::ReportLog previews(false);   // recorded and shown
    bool handedOver = false;
    bool settlementPreview = false;
    platform::ModalDriver driver([&](QDialog &d) {
        watch(d);
        const QString title = d.windowTitle();
        if (title == QStringLiteral("Seznam třídy")) {
            platform::clickButton(d, QStringLiteral("Trvalé odhlášky"));
            platform::clickButton(d, QStringLiteral("Tisk"));
        }
        if (title == QStringLiteral("Tisk složenek")) {
            // As tall as the screen lets it: the preview centred on it reaches the top.
            d.setGeometry(d.geometry().x(), 20, d.width(), 700);
            platform::clickButton(d, QStringLiteral("Tisk všech"));
            platform::clickButton(d, QStringLiteral("Tisk jedné"));
        }
        if (title == QStringLiteral("Vyúčtování") && !handedOver) {
            handedOver = true;
            openHandOverDialogs(d, f.context());
            // "Tisk" of the settlement ("Sumárně") over the rows disketa holds.
            auto &tisk = platform::child<QAbstractButton>(d, QStringLiteral("suiButton6"));
            tisk.setEnabled(true);
            const qsizetype before = previews.entries().size();
            tisk.click();
            settlementPreview = previews.entries().size() > before;
        }
    });
    openEachMenuItem(f, kMenuDialogItems, [&] { return shown.size(); });
    int postalPreviews = 0;
    for (const platform::ReportRecord &r : previews.entries())
        postalPreviews += r.mode == platform::ReportMode::Preview && r.templateName.startsWith(QLatin1String("tisl"));
    EXPECT_EQ(postalPreviews, 2) << "\"Tisk všech\" and \"Tisk jedné\": " << shown.join(u'|').toStdString();
    EXPECT_TRUE(settlementPreview) << shown.join(u'|').toStdString();
    EXPECT_GE(previewWindows, 4) << "every preview recorded was shown: " << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Tisk složenek"))) << shown.join(u'|').toStdString();
}

}  // namespace
