#pragma once

#include "app/tform1.h"
#include "app/wiring.h"
#include "common/tridy.h"
#include "platform/base/clock.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QTemporaryDir>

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

}  // namespace testsupport
