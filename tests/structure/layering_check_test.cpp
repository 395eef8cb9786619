// The layering check itself.

#include "layering.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using layering::Library;
using layering::libraries;
using layering::violations;

// A small tree with one fault of each kind, its arrows in its CMakeLists.txt files.
class FaultyTree : public ::testing::Test {
protected:
    // Writes the tree below into the temporary folder before each test.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The root file also holds an add_library inside a function, lo's file a commented-out
        // add_library, and hi's file a link list over two lines with a trailing comment; none of
        // these may add a target or a stray link.
        const std::map<QString, QByteArray> files{
            {"CMakeLists.txt", "obedar_subdir(lo)\nadd_subdirectory(platform)\nobedar_subdir(hi)\n"
                               "function(each name)\n  add_library(${name} STATIC x.cpp)\nendfunction()\n"},
            {"lo/CMakeLists.txt", "# add_library(old STATIC old.cpp)\n"
                                  "file(GLOB LO_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)\n"
                                  "add_library(lo STATIC ${LO_SOURCES})\ntarget_link_libraries(lo PUBLIC Qt6::Core)\n"},
            {"platform/CMakeLists.txt", "obedar_platform_library(wid wid DEPS lo Qt6::Widgets)\n"},
            {"hi/CMakeLists.txt", "add_library(hi STATIC top.cpp other.cpp)\n"
                                  "target_link_libraries(hi PUBLIC wid\n  Qt6::Widgets)  # the windows\n"
                                  "add_executable(tool tool/main.cpp)\n"},
            {"lo/ok.h", "#include <QString>\n"},
            {"lo/ok.cpp", "#include \"lo/ok.h\"\n#include <QDate>\n"},
            {"lo/win.cpp", "#include \"lo/ok.h\"\n#include <QWidget>\n"},
            {"lo/gui.cpp", "#include \"ok.h\"\n#include <QtGui/QImage>\n"},
            {"lo/up.cpp", "#include \"lo/ok.h\"\n#include \"hi/top.h\"\n"},
            {"lo/angle.cpp", "#include <lo/ok.h>\n#include <hi/top.h>\n"},
            {"lo/relative.cpp", "#include \"ok.h\"\n#include \"../hi/top.h\"\n"},
            {"platform/wid/box.h", "#include \"lo/ok.h\"\n"},
            {"platform/wid/box.cpp", "#include \"platform/wid/box.h\"\n#include <QMessageBox>\n"},
            {"hi/top.h", "#include \"lo/ok.h\"\n#include <QWidget>\n"},
            {"hi/top.cpp", "#include \"hi/top.h\"\n"},
            {"hi/other.cpp", "#include \"lo/ok.h\"\n#include \"hi/flags.h\"\n"},
            {"hi/flags.h", "#include <QString>\n"},
            {"hi/flags.cpp", "#include \"flags.h\"\n#include <QWidget>\n"},
            {"hi/tfdialog.h", "#include <QDialog>\n"},
            {"hi/tfdialog.cpp", "#include \"tfdialog.h\"\n#include \"platform/wid/box.h\"\n#include \"rules.h\"\n"},
            {"hi/rules.h", "#include <QString>\n"},
            {"hi/rules.cpp",
             "#include \"rules.h\"\n#include \"tfdialog.h\"\n#include \"platform/wid/box.h\"\n#include <QLabel>\n"},
            {"hi/tool/main.cpp", "#include <vector>\n#include <QString>\n"},
        };
        for (const auto &[path, text] : files) {
            // mkpath creates the parent folders, such as hi/tool for hi/tool/main.cpp.
            QDir(tmp.path()).mkpath(QFileInfo(path).path());
            QFile f(tmp.path() + u'/' + path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
    }

    // QTemporaryDir removes the tree when the fixture is destroyed.
    QTemporaryDir tmp;
};

TEST_F(FaultyTree, ReadsTheArrowsFromCMake)
{
    QStringList read;
    for (const Library &lib : libraries(tmp.path()))
        read << lib.folder + QStringLiteral(": ") + lib.uses.join(u' ') + (lib.windowFree ? " window-free" : "") +
                    (lib.qtFree ? " no-Qt" : "") + (lib.program ? " program" : "");
    // hi reaches lo through wid and links Qt6::Widgets, and hi/tool links nothing and holds only
    // an executable. lo links only Qt6::Core, so it is window-free but not Qt-free, and the
    // function's add_library adds no folder.
    const QStringList expected{
        "hi: hi lo platform/wid",
        "hi/tool: hi/tool window-free no-Qt program",
        "lo: lo window-free",
        "platform/wid: lo platform/wid",
    };
    EXPECT_EQ(read, expected);
}

TEST_F(FaultyTree, FindsEachKindOfFault)
{
    // hi is the only feature folder. hi/top names both of its files as window files, but
    // hi/flags.cpp names only the source, so hi/flags.h stays a rules file.
    const QStringList found = violations(tmp.path(), {libraries(tmp.path()), {"hi"}, {"hi/top", "hi/flags.cpp"}});
    // Ordered by library folder, then file name. lo/ok.cpp's QDate, box.cpp's QMessageBox in a
    // window library, hi/flags.cpp's QWidget in a named window file and hi/tool/main.cpp's vector
    // raise nothing.
    const QStringList expected{
        "hi/other.cpp:1 lo/ok.h: implements a header of another folder",
        "hi/rules.cpp:2 tfdialog.h: a rules file includes a window header",
        "hi/rules.cpp:3 platform/wid/box.h: a rules file includes a window header",
        "hi/rules.cpp:4 QLabel: a rules file includes a window header",
        "hi/tool/main.cpp:2 QString: hi/tool links no Qt",
        "lo/angle.cpp:2 hi/top.h: lo does not use hi",
        "lo/gui.cpp:2 QtGui/QImage: a window-free library includes a window header",
        "lo/relative.cpp:2 ../hi/top.h: lo does not use hi",
        "lo/up.cpp:2 hi/top.h: lo does not use hi",
        "lo/win.cpp:2 QWidget: a window-free library includes a window header",
    };
    EXPECT_EQ(found, expected);
}

}  // namespace
