// The check of the libraries' arrows: what the CMakeLists.txt files let each folder use, and
// which includes of a tree break it.
#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

namespace layering {

struct Library {
    QString folder;
    QStringList uses;  // folders its targets link, directly or not, its own among them
    bool windowFree = true;  // links no Qt Gui, Widgets or PrintSupport
    bool qtFree = true;  // links no Qt at all
    bool program = true;  // only programs: its sources implement no headers
};

// Each folder with targets, read from the CMakeLists.txt files from root down, in the order of
// the folders' names.
QList<Library> libraries(const QString &root);

// What the check holds a tree to: its libraries, the folders whose rules files stay window-free,
// and the files of theirs that hold windows without a dialog's name (tf*, *formular*, *dialog*);
// a path without its extension names the .h and the .cpp.
struct Layout {
    QList<Library> libraries;
    QStringList featureFolders;
    QStringList windowFiles;

    const Library *libraryOf(const QString &folder) const
    {
        for (const Library &lib : libraries)
            if (lib.folder == folder)
                return &lib;
        return nullptr;
    }
    // A file of a feature folder that must stay window-free.
    bool isRulesFile(const QString &path) const
    {
        const QFileInfo info(path);
        const QString name = info.completeBaseName();
        if (!featureFolders.contains(info.path()) || name.startsWith(u"tf") || name.contains(u"formular") ||
            name.contains(u"dialog"))
            return false;
        return !windowFiles.contains(info.path() + u'/' + name) && !windowFiles.contains(path);
    }
    // One of our headers that brings windows in: any of a library linking Qt's window modules but
    // the rules files (which are held to window-free includes themselves).
    bool isWindowHeader(const QString &path) const
    {
        const Library *lib = libraryOf(QFileInfo(path).path());
        return lib && !lib->windowFree && !isRulesFile(path);
    }
};

// What breaks the arrows in the tree below root, a line per include.
QStringList violations(const QString &root, const Layout &layout);

}  // namespace layering
