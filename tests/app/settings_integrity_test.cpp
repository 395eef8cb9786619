// A settings file that is there but this user may not read is never replaced by the defaults;
// obedar-start leaves a new one readable by whom the folder is shared with.
#include "app/tool/settings.h"
#include "app/tform1.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "tests/support/workingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// While it lives the test reads files as an ordinary user: root, who reads every file, acts as
// "nobody"; another user is the file's owner and takes its own read right away instead.
class NotTheOwner {
public:
    explicit NotTheOwner(const QString &file)
    {
        if (::geteuid() == 0)
            m_dropped = ::seteuid(65534) == 0;
        else
            QFile::setPermissions(file, QFile::Permissions());
    }
    ~NotTheOwner()
    {
        if (m_dropped && ::seteuid(0) != 0)
            std::abort();   // the rest of the run must not go on as another user
    }
    bool active() const { return m_dropped || ::geteuid() != 0; }

private:
    bool m_dropped = false;
};

TEST(UnreadableSettings, TheWindowNamesTheFileAndNoConnectionIsTried)
{
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    testsupport::WorkingFolder working(dir.path());
    platform::setProgramDir(dir.path());
    const auto back = qScopeGuard([] { platform::setProgramDir(QString()); });
    const QString ini = QDir(dir.path()).absoluteFilePath(QStringLiteral("obedars.ini"));
    platform::IniFile(ini).writeString(QStringLiteral("LogON"), QStringLiteral("database"), QStringLiteral("zs_louny"));
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    TForm1 f;

    platform::ScriptedAnswers answers([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    answers.expectContains(QStringLiteral("Soubor nastavení %1 existuje, ale uživatel").arg(ini));
    {
        NotTheOwner asClerk(ini);
        ASSERT_TRUE(asClerk.active());
        f.FormShow();
        EXPECT_THROW(app::schoolConnectionSettings(), app::UnreadableSettings);   // obedar-db check likewise
        EXPECT_THROW(app::onlineConnectionSettings(), app::UnreadableSettings);
    }
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.shown().size(), 1);
    const QString text = answers.shown()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("nesmí číst"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("chmod 640 %1").arg(ini))) << text.toStdString();
    // A folder of root's group (the tests run as root): a group of the canteen's own, never root.
    EXPECT_FALSE(text.contains(QStringLiteral("-aG root"))) << text.toStdString();
    if (QFileInfo(dir.path()).groupId() == 0)
        EXPECT_TRUE(text.contains(QStringLiteral("groupadd jidelna && usermod -aG jidelna"))) << text.toStdString();
    EXPECT_FALSE(f.yearReady());
    // Neither the defaults nor anything else were set to connect to.
    EXPECT_FALSE(f.ZConnection1.isConnected());
    EXPECT_TRUE(f.ZConnection1.settings().database.isEmpty());
    EXPECT_TRUE(f.ZConnectionO.settings().database.isEmpty());

    // Readable again (its owner, or the group), the same file is read as it stands.
    EXPECT_EQ(app::schoolConnectionSettings().database, QStringLiteral("zs_louny"));
}

TEST(ObedarStart, ANewSettingsFileIsReadByTheSharingGroupOnly)
{
    const group *shared = ::getgrnam("users");
    const gid_t sharedGid = shared ? shared->gr_gid : ::getegid();
    const struct {
        const char *what;
        bool setgid;
        QFile::Permissions others;   // beyond the owner's read and write
    } cases[] = {
        {"own folder", false, {}},
        {"folder shared by a group", true, QFile::ReadGroup},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString station = QDir(dir.path()).filePath(QStringLiteral("stanice"));
        ASSERT_TRUE(QDir().mkpath(station));
        if (c.setgid) {
            ASSERT_EQ(::chown(QFile::encodeName(station).constData(), uid_t(-1), sharedGid), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(station).constData(), 02770), 0);
        }
        QProcess start;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OBEDAR_HOME"), station);
        start.setProcessEnvironment(env);
        start.start(QStringLiteral("/bin/sh"), {QStringLiteral(OBEDAR_SOURCE_DIR "/packaging/obedar-start")});
        ASSERT_TRUE(start.waitForFinished(30000)) << c.what;   // without the program beside it, it ends at its start
        const QString ini = QDir(station).filePath(QStringLiteral("obedars.ini"));
        ASSERT_TRUE(QFileInfo::exists(ini)) << c.what;
        const QFile::Permissions all = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                       | QFile::WriteOther | QFile::ExeOther | QFile::ReadOwner | QFile::WriteOwner
                                       | QFile::ExeOwner;
        EXPECT_EQ(QFile::permissions(ini) & all, QFile::ReadOwner | QFile::WriteOwner | c.others) << c.what;
        if (c.setgid) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
            EXPECT_EQ(st.st_gid, sharedGid) << c.what;
        }
    }
}

}  // namespace
