/*
 * Reads the build's arrows from CMake and checks a tree's includes against them. cmakeCommands
 * turns one CMakeLists.txt into commands, and readTargets follows them from root through added
 * subfolders to collect each target's folder and links. libraries folds the targets into one
 * Library per folder, with every folder and Qt module reachable through links. violations resolves
 * each include of each library's files with ownHeader or isQtWindowHeader and reports one line per
 * include that breaks the Layout.
 */
#include "layering.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <utility>

namespace layering {

namespace {

// The Qt modules of windows, as headers name them ("QtGui") and as CMake links them ("Qt6::Gui").
const QStringList kWindowModules{"QtGui", "QtWidgets", "QtPrintSupport"};

// ---- The arrows, read from CMake -------------------------------------------------------------

struct Command {
    QString name;  // lower case
    QStringList args;
};

// The commands of one CMakeLists.txt, without comments and without the bodies of function and
// macro definitions.
QList<Command> cmakeCommands(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Matches a command name and its parenthesised arguments, which may hold quoted strings
    // containing parentheses but no nested unquoted ones.
    static const QRegularExpression command(QStringLiteral(R"re((\w+)\s*\(((?:[^()"]|"[^"]*")*)\))re"));
    // Group 1 matches a quoted string, so replacing each match with \1 keeps strings whole and
    // turns a # comment outside them into nothing.
    static const QRegularExpression comment(QStringLiteral(R"re(("[^"]*")|#[^\n]*)re"));
    static const QRegularExpression space(QStringLiteral(R"(\s+)"));
    const QString text = QString::fromUtf8(f.readAll()).replace(comment, QStringLiteral("\\1"));
    QList<Command> found;
    // Depth of open function or macro definitions; commands in their bodies are templates, not
    // targets, and are skipped.
    int definitions = 0;
    // Each match yields a lower-cased name and arguments split on whitespace, so
    // target_link_libraries(hi PUBLIC wid Qt6::Widgets) spread over two lines gives hi, PUBLIC,
    // wid and Qt6::Widgets.
    for (auto it = command.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1).toLower();
        if (name == u"function" || name == u"macro")
            ++definitions;
        else if (name == u"endfunction" || name == u"endmacro")
            --definitions;
        else if (definitions == 0)
            found.append({name, m.captured(2).split(space, Qt::SkipEmptyParts)});
    }
    return found;
}

// A target's source folder relative to root, its direct links as written, and whether it is an
// executable.
struct Target {
    QString folder;
    QStringList links;
    bool program = false;
};

// The targets the CMakeLists.txt in dir (relative to root) and the folders it adds define: the
// folder of their sources and what they link. Tests and benchmarks may use every folder and are
// not read.
void readTargets(const QString &root, const QString &dir, std::map<QString, Target> &targets)
{
    const auto below = [&](const QString &path) { return QDir::cleanPath(dir.isEmpty() ? path : dir + u'/' + path); };
    // A source as the file names it -> its folder below root.
    std::map<QString, QString> globs;
    const auto folderOf = [&](QString source) {
        if (source.startsWith(u"${") && globs.count(source.mid(2).chopped(1)))
            return globs[source.mid(2).chopped(1)];
        const QString project = QStringLiteral("${PROJECT_SOURCE_DIR}/");
        if (source.startsWith(project))
            return QDir::cleanPath(QFileInfo(source.mid(project.size())).path());
        source.remove(QStringLiteral("${CMAKE_CURRENT_SOURCE_DIR}/"));
        return below(QFileInfo(source).path());
    };
    // These are removed so that args[0] is the target and args[1] its first source or folder.
    const QStringList keywords{"PUBLIC", "PRIVATE", "INTERFACE", "STATIC", "SHARED", "OBJECT", "MODULE", "DEPS", "PRIVATE_DEPS"};
    const auto without = [&](QStringList args) {
        args.removeIf([&](const QString &a) { return keywords.contains(a); });
        return args;
    };
    for (const Command &c : cmakeCommands(root + u'/' + below(QStringLiteral("CMakeLists.txt")))) {
        // Only the first source decides a target's folder: add_executable(tool tool/main.cpp) read
        // in hi gives hi/tool. obedar_platform_library's folder is relative to dir, and the rest
        // of its arguments are links.
        const QStringList args = without(c.args);
        if (c.name == u"file" && c.args.value(0) == u"GLOB" && c.args.size() > 2)
            globs[c.args[1]] = folderOf(c.args.last());
        else if ((c.name == u"add_library" || c.name == u"add_executable") && args.size() > 1)
            targets[args[0]] = {folderOf(args[1]), {}, c.name == u"add_executable"};
        else if (c.name == u"target_link_libraries" && !args.isEmpty())
            targets[args[0]].links += args.mid(1);
        else if (c.name == u"obedar_platform_library" && args.size() > 1)
            // obedar_platform_library(<name> <folder> DEPS ... PRIVATE_DEPS ...)
            targets[args[0]] = {below(args[1]), args.mid(2), false};
        else if ((c.name == u"add_subdirectory" || c.name == u"obedar_subdir") && !args.isEmpty()) {
            const QString sub = below(args[0]);
            // Only subfolders with their own CMakeLists.txt are followed, and tests and bench
            // directly below root are never read.
            if (sub != u"tests" && sub != u"bench" && QFileInfo::exists(root + u'/' + sub + QStringLiteral("/CMakeLists.txt")))
                readTargets(root, sub, targets);
        }
    }
}

// ---- The includes ----------------------------------------------------------------------------

bool isQtWindowHeader(const QString &header)
{
    const QString headers = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    const QString module = header.section(u'/', 0, 0);
    // A path names its module first, as in QtGui/QImage. A bare name like QWidget is looked up in
    // each window module's folder of Qt's header path.
    if (header.contains(u'/'))
        return kWindowModules.contains(module);
    for (const QString &m : kWindowModules)
        if (QFileInfo::exists(headers + u'/' + m + u'/' + header))
            return true;
    return false;
}

// One of our headers as the compiler finds it, relative to root: a quoted name beside the
// including file first, then any name from root (our one include folder). Empty for a header
// that is not ours.
QString ownHeader(const QString &root, const QString &includer, const QString &header, bool quoted)
{
    QStringList candidates;
    if (quoted)
        candidates << QFileInfo(includer).path() + u'/' + header;
    candidates << header;
    for (const QString &c : candidates) {
        const QString path = QDir::cleanPath(c);
        // A path that leaves root after cleaning is not ours. lo/relative.cpp's quoted ../hi/top.h
        // resolves beside it to hi/top.h, while the bare ../hi/top.h is skipped.
        if (!path.startsWith(u"../") && QFileInfo(root + u'/' + path).isFile())
            return path;
    }
    return {};
}

}  // namespace

QList<Library> libraries(const QString &root)
{
    std::map<QString, Target> targets;
    readTargets(root, {}, targets);
    std::map<QString, Library> byFolder;
    for (const auto &[name, target] : targets) {
        Library &lib = byFolder[target.folder];
        lib.folder = target.folder;
        // A folder starts as a program and stays one only while every target in it is an
        // executable.
        lib.program = lib.program && target.program;
        QStringList todo{name};
        QSet<QString> seen;
        // A depth-first walk of the link graph, where the seen set ends cycles and shared links.
        // The target itself comes first, which puts its own folder into uses.
        while (!todo.isEmpty()) {
            const QString next = todo.takeLast();
            if (seen.contains(next))
                continue;
            seen.insert(next);
            const auto it = targets.find(next);
            if (it != targets.end()) {
                if (!lib.uses.contains(it->second.folder))
                    lib.uses << it->second.folder;
                todo += it->second.links;
            } else if (next.startsWith(u"Qt6::")) {
                lib.qtFree = false;
                if (kWindowModules.contains(QStringLiteral("Qt") + next.mid(5)))
                    lib.windowFree = false;
            }
        }
    }
    // byFolder is ordered by folder name, which sets the order of the result.
    QList<Library> libs;
    for (auto &[folder, lib] : byFolder) {
        lib.uses.sort();
        libs << lib;
    }
    return libs;
}

QStringList violations(const QString &root, const Layout &layout)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QStringList found;
    for (const Library &lib : layout.libraries) {
        const QDir dir(root + u'/' + lib.folder);
        // Only the files directly in the folder are read, by name; a subfolder with targets is
        // read as its own library.
        const QStringList files = dir.entryList({"*.h", "*.cpp"}, QDir::Files, QDir::Name);
        for (const QString &name : files) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString where = lib.folder + u'/' + name;
            const bool rules = layout.isRulesFile(where);
            bool first = true;
            int line = 0;
            while (!f.atEnd()) {
                ++line;
                const auto m = include.match(QString::fromUtf8(f.readLine()));
                if (!m.hasMatch())
                    continue;
                const QString header = m.captured(2);
                const QString at = where + u':' + QString::number(line) + u' ' + header;
                const QString own = ownHeader(root, where, header, m.captured(1) == u"\"");
                // Cleared by any include, Qt's or ours, so the implementation check below sees
                // only a file's first include.
                const bool wasFirst = std::exchange(first, false);
                if (own.isEmpty()) {
                    // Not ours: in a library without Qt, any name starting with Q is a fault.
                    // Otherwise standard and non-window Qt headers pass, and a window header is a
                    // fault only in a window-free library or a rules file.
                    if (lib.qtFree && header.startsWith(u'Q'))
                        found << at + QStringLiteral(": %1 links no Qt").arg(lib.folder);
                    else if (!header.startsWith(u'Q') || !isQtWindowHeader(header))
                        continue;
                    else if (lib.windowFree)
                        found << at + QStringLiteral(": a window-free library includes a window header");
                    else if (rules)
                        found << at + QStringLiteral(": a rules file includes a window header");
                    continue;
                }
                const QString folder = QFileInfo(own).path();
                // Ours: its folder must be one the library uses, and a rules file may not take a
                // window header. The first include of a .cpp outside programs must come from its
                // own folder, which hi/other.cpp, opening with lo/ok.h, breaks.
                if (!lib.uses.contains(folder))
                    found << at + QStringLiteral(": %1 does not use %2").arg(lib.folder, folder);
                else if (rules && layout.isWindowHeader(own))
                    found << at + QStringLiteral(": a rules file includes a window header");
                else if (wasFirst && !lib.program && name.endsWith(u".cpp") && folder != lib.folder)
                    found << at + QStringLiteral(": implements a header of another folder");
            }
        }
    }
    return found;
}

}  // namespace layering
