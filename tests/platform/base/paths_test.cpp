/*
 * Tests WinPath, which maps Windows-style names onto local paths. Drive letters go to a drive root
 * taken from OBEDAR_C_ROOT, or to a "c" folder under the program folder when it is unset. Relative
 * names resolve against the program folder, which is also the working folder here, or against a
 * given base, and each existing component matches without regard to case. The fixture sets the
 * program folder, the working folder and the variable, and TearDown undoes all three.
 */
#include "platform/base/paths.h"

#include "../test_app.h"
#include "tests/support/workingfolder.h"

#include <QDir>
#include <optional>

using platform::WinPath;

namespace {

class WinPathTest : public TempDirTest {
protected:
    void SetUp() override
    {
        testApp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("prog/KB")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("croot/regina")));
        writeBytes(QStringLiteral("prog/disketa.dbf"), "x");
        writeBytes(QStringLiteral("croot/regina/_kdy.slo"), "x");
        // WorkingFolder is held in an optional so that it can be entered in SetUp and left in
        // TearDown, rather than at the end of a scope.
        working.emplace(path(QStringLiteral("prog")));
        platform::setProgramDir(path(QStringLiteral("prog")));
        qputenv("OBEDAR_C_ROOT", path(QStringLiteral("croot")).toUtf8());
    }

    void TearDown() override
    {
        working.reset();
        platform::setProgramDir(QString());
        qunsetenv("OBEDAR_C_ROOT");
    }

    std::optional<testsupport::WorkingFolder> working;
};

TEST_F(WinPathTest, MapsWindowsNamesToLocalPaths)
{
    const QString prog = path(QStringLiteral("prog"));
    const QString croot = path(QStringLiteral("croot"));
    const struct {
        const char *name;
        QString expected;
    } cases[] = {
        {"c:\\regina\\_kdy.slo", croot + "/regina/_kdy.slo"},
        {"C:\\REGINA\\_KDY.SLO", croot + "/regina/_kdy.slo"},
        {"d:\\regina\\", croot + "/regina/"},
        {"c:\\terminal.log", croot + "/terminal.log"},
        {".\\obedars.ini", prog + "/obedars.ini"},
        {"DISKETA.DBF", prog + "/disketa.dbf"},
        {"kb\\", prog + "/KB/"},
        {"kb\\Novy\\X.DBF", prog + "/KB/Novy/X.DBF"},
        {"data\\x.dbf", prog + "/data/x.dbf"},
        {"kb\\..\\Disketa.dbf", prog + "/disketa.dbf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WinPath(QString::fromUtf8(c.name)), c.expected) << c.name;
}

TEST_F(WinPathTest, ResolvesAgainstBaseAndKeepsLocalAbsolutePaths)
{
    const QString prog = path(QStringLiteral("prog"));
    EXPECT_EQ(WinPath(QStringLiteral("Disketa.DBF"), dir.path()), dir.path() + "/Disketa.DBF");
    EXPECT_EQ(WinPath(QStringLiteral("prog\\DISKETA.dbf"), dir.path()), prog + "/disketa.dbf");
    // A local absolute path is kept as it is, except that existing folders take their own case.
    EXPECT_EQ(WinPath(prog + "/kb/"), prog + "/KB/");
}

TEST_F(WinPathTest, DriveRootDefaultsToFolderUnderProgram)
{
    qunsetenv("OBEDAR_C_ROOT");
    EXPECT_EQ(platform::driveRoot(), path(QStringLiteral("prog/c")));
    // With the variable unset, drive c resolves into the program folder's c subfolder, even though
    // that folder was never created.
    EXPECT_EQ(WinPath(QStringLiteral("c:\\terminal.lin")), path(QStringLiteral("prog/c/terminal.lin")));
}

TEST_F(WinPathTest, ProgramDirOverrideAndReset)
{
    EXPECT_EQ(platform::programDir(), path(QStringLiteral("prog")));
    platform::setProgramDir(QString());
    // An empty program folder falls back to the application's folder, while currentDir still
    // follows the working folder.
    EXPECT_EQ(platform::programDir(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(platform::currentDir(), path(QStringLiteral("prog")));
}

}  // namespace
