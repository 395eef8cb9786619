// The libraries' arrows: each folder includes only its own headers and those of the folders it
// links, a window-free folder no header of Qt Gui, Widgets or PrintSupport, and a source file
// implements a header of its own folder.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

struct Library {
    QString folder;
    QStringList uses;  // folders it links, directly or not
    bool windowFree;
    bool program = false;  // its sources implement no headers
};

QStringList plus(QStringList a, const QStringList &b)
{
    a += b;
    return a;
}

// Top down: each library (or program) with what it may use. Keep in step with the CMakeLists.txt files.
QList<Library> libraries()
{
    const QStringList widgets{"platform/widgets", "platform/base", "dbf"};
    const QStringList common = plus(widgets, {"common", "common/core", "platform/print", "platform/db"});
    const QStringList admin = plus(common, {"admin", "platform/transfer"});
    const QStringList billing = plus(common, {"billing"});
    const QStringList exchange = plus(common, {"exchange"});
    const QStringList tool{"app/tool", "common/core", "platform/db", "platform/base"};
    return {
        {"dbf", {}, true},
        {"platform/base", {}, true},
        {"platform/db", {"platform/base"}, true},
        {"platform/transfer", {"platform/base"}, true},
        {"platform/widgets", widgets, false},
        {"platform/print", plus(widgets, {"platform/print"}), false},
        {"common/core", {}, true},
        {"app/tool", tool, true},
        {"common", common, false},
        {"admin", admin, false},
        {"billing", billing, false},
        {"exchange", exchange, false},
        {"payments", plus(billing, {"payments"}), false},
        {"diners", plus(plus(exchange, billing), {"diners"}), false},
        {"app", plus(plus(plus(plus(admin, exchange), billing), tool), {"app", "diners", "payments"}), false},
        // Programs of their own: the manual's layout at build time, the DBF fuzzer.
        {"app/manual", {}, false, true},
        {"dbf/fuzz", {"dbf"}, true, true},
    };
}

// The Qt modules a window-free library may not include.
const QStringList kWindowModules{"QtGui", "QtWidgets", "QtPrintSupport"};

bool isWindowHeader(const QString &header)
{
    const QString headers = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    const QString module = header.section(u'/', 0, 0);
    if (header.contains(u'/'))
        return kWindowModules.contains(module);
    for (const QString &m : kWindowModules)
        if (QFileInfo::exists(headers + u'/' + m + u'/' + header))
            return true;
    return false;
}

// The folder of one of our headers ("platform/db/query.h" -> "platform/db"), or empty for a
// header that is not ours.
QString ownFolder(const QString &header, const QString &root)
{
    if (!QFileInfo::exists(root + u'/' + header))
        return {};
    return QFileInfo(header).path();
}

// What breaks the arrows in the tree below root, a line per include.
QStringList violations(const QString &root, const QList<Library> &libs)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QStringList found;
    for (const Library &lib : libs) {
        const QDir dir(root + u'/' + lib.folder);
        const QStringList files = dir.entryList({"*.h", "*.cpp"}, QDir::Files, QDir::Name);
        for (const QString &name : files) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString where = lib.folder + u'/' + name;
            bool first = true;
            int line = 0;
            while (!f.atEnd()) {
                ++line;
                const auto m = include.match(QString::fromUtf8(f.readLine()));
                if (!m.hasMatch())
                    continue;
                const QString header = m.captured(2);
                const QString at = where + u':' + QString::number(line) + u' ' + header;
                if (m.captured(1) == u"<") {
                    if (lib.folder == u"dbf" && header.startsWith(u'Q'))
                        found << at + QStringLiteral(": the DBF engine uses no Qt");
                    else if (lib.windowFree && header.startsWith(u'Q') && isWindowHeader(header))
                        found << at + QStringLiteral(": a window-free library includes a window header");
                    first = false;
                    continue;
                }
                const QString folder = ownFolder(header, root);
                if (folder.isEmpty()) {
                    first = false;
                    continue;
                }
                if (folder != lib.folder && !lib.uses.contains(folder))
                    found << at + QStringLiteral(": %1 does not use %2").arg(lib.folder, folder);
                else if (first && !lib.program && name.endsWith(u".cpp") && folder != lib.folder)
                    found << at + QStringLiteral(": implements a header of another folder");
                first = false;
            }
        }
    }
    return found;
}

TEST(LayeringTest, EveryFolderKeepsToItsArrows)
{
    const QStringList found = violations(QStringLiteral(OBEDAR_SOURCE_DIR), libraries());
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

TEST(LayeringTest, EveryLibraryFolderIsListed)
{
    // A new folder of sources needs its line above, or nothing checks it.
    QStringList listed;
    for (const Library &lib : libraries())
        listed << lib.folder;
    QStringList unlisted;
    const QString root = QStringLiteral(OBEDAR_SOURCE_DIR);
    for (const QString &top : {"admin", "app", "billing", "common", "dbf", "diners", "exchange", "payments", "platform"}) {
        QDirIterator it(root + u'/' + top, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList dirs{root + u'/' + top};
        while (it.hasNext())
            dirs << it.next();
        for (const QString &d : dirs) {
            const QString rel = QDir(root).relativeFilePath(d);
            if (!QDir(d).entryList({"*.cpp"}, QDir::Files).isEmpty() && !listed.contains(rel))
                unlisted << rel;
        }
    }
    EXPECT_TRUE(unlisted.isEmpty()) << unlisted.join(u' ').toStdString();
}

// The check itself, on a small tree with one fault of each kind.
TEST(LayeringTest, FindsEachKindOfFault)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::map<QString, QByteArray> files{
        {"lo/ok.h", "#include <QString>\n"},
        {"lo/ok.cpp", "#include \"lo/ok.h\"\n#include <QDate>\n"},
        {"lo/win.cpp", "#include \"lo/ok.h\"\n#include <QWidget>\n"},
        {"lo/gui.cpp", "#include \"lo/ok.h\"\n#include <QtGui/QImage>\n"},
        {"lo/up.cpp", "#include \"lo/ok.h\"\n#include \"hi/top.h\"\n"},
        {"hi/top.h", "#include \"lo/ok.h\"\n#include <QWidget>\n"},
        {"hi/top.cpp", "#include \"hi/top.h\"\n"},
        {"hi/other.cpp", "#include \"lo/ok.h\"\n"},
    };
    for (const auto &[path, text] : files) {
        QDir(tmp.path()).mkpath(QFileInfo(path).path());
        QFile f(tmp.path() + u'/' + path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const QStringList found = violations(tmp.path(), {{"lo", {}, true}, {"hi", {"lo"}, false}});
    const QStringList expected{
        "lo/gui.cpp:2 QtGui/QImage: a window-free library includes a window header",
        "lo/up.cpp:2 hi/top.h: lo does not use hi",
        "lo/win.cpp:2 QWidget: a window-free library includes a window header",
        "hi/other.cpp:1 lo/ok.h: implements a header of another folder",
    };
    EXPECT_EQ(found, expected);
}

}  // namespace
