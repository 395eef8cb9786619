// The libraries' arrows: each folder includes only its own headers and those of the folders its
// targets link (read from the CMakeLists.txt files), a window-free folder no header of Qt Gui,
// Widgets or PrintSupport, a rules file of a feature folder no window header either (Qt's or
// ours), and a source file implements a header of its own folder.

#include "layering.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using layering::Layout;
using layering::Library;
using layering::libraries;
using layering::violations;

// The folders of features. Their dialogs (tf*, *formular*, *dialog*) and the files named below
// hold windows; every other file of theirs is a rules file, window-free. app/ is left out: the
// main window, its menu's wiring and the start-up are windows all through.
const QStringList kFeatureFolders{"admin", "billing", "common", "diners", "exchange", "payments"};

// Files of the feature folders that hold windows without a dialog's name: a path without its
// extension names the .h and the .cpp.
struct WindowFile {
    const char *file;
    const char *why;
};
const WindowFile kWindowFiles[] = {
    {"admin/barvabox", "a colour combo box"},
    {"admin/kontrolaverze", "the version check's \"working\" window"},
    {"billing/mesicnitisk", "the request of a month's print"},
    {"billing/tisk", "the prints after a billing run, in the preview"},
    {"common/dateedit", "the date field"},
    {"common/dbcontrols", "edits bound to a query's fields"},
    {"common/dbgrid", "the grid"},
    {"common/directoryedit", "the folder picker"},
    {"common/ovladace", "buttons, radio groups and the period the dialogs share"},
    {"common/querymodel", "the grids' model: a refused edit shows its box"},
    {"common/search", "opens the search window"},
    {"common/searchform", "the search window"},
    {"common/tridy", "the class list"},
    {"diners/oknomrizky", "the stop box and the class month grids"},
    {"exchange/terminalexchange.cpp", "disables the controls that start an exchange while one runs"},
    {"exchange/unattended", "the unattended mode's tray icon"},
    {"payments/predani", "hands the settlement to this folder's dialogs"},
};

QStringList windowFileNames()
{
    QStringList names;
    for (const WindowFile &w : kWindowFiles)
        names << QString::fromUtf8(w.file);
    return names;
}

const QString kRoot = QStringLiteral(OBEDAR_SOURCE_DIR);

Layout ourLayout()
{
    return {libraries(kRoot), kFeatureFolders, windowFileNames()};
}

TEST(LayeringTest, EveryFolderKeepsToItsArrows)
{
    const QStringList found = violations(kRoot, ourLayout());
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

TEST(LayeringTest, EverySourceFolderIsBuilt)
{
    // A folder of sources no target of CMake builds from is checked by nothing.
    QStringList built;
    for (const Library &lib : libraries(kRoot))
        built << lib.folder;
    QStringList unbuilt;
    const QStringList tops{"admin", "app", "billing", "common", "dbf", "diners", "exchange", "payments", "platform"};
    for (const QString &top : tops) {
        QDirIterator it(kRoot + u'/' + top, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList dirs{kRoot + u'/' + top};
        while (it.hasNext())
            dirs << it.next();
        for (const QString &d : dirs) {
            const QString rel = QDir(kRoot).relativeFilePath(d);
            if (!QDir(d).entryList({"*.cpp"}, QDir::Files).isEmpty() && !built.contains(rel))
                unbuilt << rel;
        }
    }
    EXPECT_TRUE(unbuilt.isEmpty()) << unbuilt.join(u' ').toStdString();
}

TEST(LayeringTest, TheNamedWindowFilesHoldWindows)
{
    // Without the list each of its files would be taken for a rules file and fail; one that
    // does not is gone or has become a rules file, and leaves the list.
    Layout bare = ourLayout();
    bare.windowFiles.clear();
    const QStringList found = violations(kRoot, bare);
    for (const QString &file : windowFileNames()) {
        const QString where = file + (QFileInfo(file).suffix().isEmpty() ? u'.' : u':');
        const bool holds = std::any_of(found.begin(), found.end(), [&](const QString &v) { return v.startsWith(where); });
        EXPECT_TRUE(holds) << file.toStdString() << " holds no window (or is gone): take it off kWindowFiles";
    }
}

}  // namespace
