#include "admin/verze.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "tests/admin/update_check_fixture.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using namespace updatetest;

// Installed for every user, the program's folder is the workstation folder it runs in, not the
// folder of its executable: what it keeps in its folder goes there.
TEST_F(VerzeTest, TheUpdateCheckLogsIntoTheProgramFolder)
{
    server.put(QStringLiteral("setupobds.ver"), versionFile("2018-09-03 08:00:00"));
    const QString uProgramu = QCoreApplication::applicationDirPath() + QStringLiteral("/verze.log");
    QFile::remove(uProgramu);
    platform::setProgramDir(work.path());
    admin::KontrolaVerze k = check();
    k.log.clear();
    EXPECT_EQ(admin::kontrolaVerze(k), 'N');
    platform::setProgramDir(QString());
    EXPECT_EQ(platform::readTextLines(work.path() + QStringLiteral("/verze.log")).value(1),
              QStringLiteral("Verze internet: 2018-09-03 08:00:00"));
    EXPECT_FALSE(QFile::remove(uProgramu));
}

}  // namespace
