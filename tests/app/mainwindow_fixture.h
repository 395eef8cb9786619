#pragma once

#include "app/tform1.h"
#include "app/wiring.h"
#include "common/tridy.h"
#include "payments/predani.h"
#include "platform/base/clock.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QAction>
#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace testsupport {

// A school database of its own that the main window opens from the settings file of a
// program folder of its own (also the working folder), school year 2026/2027, on 12 December
// 2026.
class MainWindowTest : public SchoolDbTest {
protected:
    MainWindowTest() : time(QDateTime(QDate(2026, 12, 12), QTime(10, 0))), folder(dir.path())
    {
        platform::setProgramDir(dir.path());
        ini().writeString(QStringLiteral("LogON"), QStringLiteral("database"), school.name());
        ini().writeString(QStringLiteral("LogON"), QStringLiteral("port"), QString::number(school.settings().port));
        ini().writeString(QStringLiteral("TFrok"), QStringLiteral("suiComboBox1_ItemIndex"), QStringLiteral("19"));
    }
    ~MainWindowTest() override { platform::setProgramDir(QString()); }

    platform::IniFile ini() const { return platform::IniFile(dir.filePath(QStringLiteral("obedars.ini"))); }

    platform::FakeTime time;
    QTemporaryDir dir;
    WorkingFolder folder;
};

// The main window as at start: the resident class list, the menu wired, the on-show work done.
struct HlavniOkno {
    HlavniOkno()
    {
        f.context().tridy = &tridy;
        app::wireMenu(f);
        f.FormShow();
    }
    TForm1 f;
    TFtridy tridy{f.context(), &f};
};

// The menu items that open a dialog on a school as MainWindowTest makes it, in the menu's order.
inline const QStringList kMenuDialogItems = {
    "Zaloen1", "Oprava1", "Tisk2", "iskseznamu1", "Hledatip1", "Strvnka1", "dy2", "Odhlaskatridystravnika1",
    "rvalodhlky1", "Poetporc1", "Pehledtdy1", "Vytovn1", "VkazDPH1", "Ostatnceny1", "Vpisneplati1", "Zpishrady1",
    "Uhradazbanky1", "Uhradafaktur1", "Uhradasporoiro1", "Uhradaslozenky1", "Zlohovn1", "Skola1", "Svtky1", "Denk1",
    "dy1", "Novceny1", "Skupiny1", "kolnrok1"};

// Clicks each of the menu items and expects each to show a dialog; shownCount() counts the
// dialogs the test has seen.
inline void openEachMenuItem(TForm1 &f, const QStringList &items, const std::function<qsizetype()> &shownCount)
{
    for (const QString &item : items) {
        SCOPED_TRACE(item.toStdString());
        QAction *a = f.menuItem(item);
        ASSERT_TRUE(a->isEnabled() && a->isVisible());
        const qsizetype before = shownCount();
        a->trigger();
        EXPECT_GT(shownCount(), before) << "a dialog was shown";
    }
}

// The settlement "Vyúčtování" hands December's result over to the postal orders, the bank and the
// savings bank: their dialogs opened as its buttons open them.
inline void openHandOverDialogs(QDialog &settlement, common::ProgramContext &ctx)
{
    const billing::PredaniVyuctovani predani = payments::predaniVyuctovani(ctx);
    predani.tiskSlozenek(&settlement, QStringLiteral("12"), QStringLiteral("2026"));
    predani.souborDoBanky(&settlement, QStringLiteral("12"), QStringLiteral("2026"));
    predani.souborDoSporitelny(&settlement);
}

}  // namespace testsupport
