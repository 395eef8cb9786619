#include "admin/tpracuji.h"
#include "admin/verze.h"

#include "platform/dotaz.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "tests/common/core/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kUser = QStringLiteral("ladnix");
const QString kPassword = QStringLiteral("tajne-heslo-839");

// A real FTP server (pyftpdlib) on 127.0.0.1 serving a temporary folder.
class UpdateServer {
public:
    UpdateServer()
    {
        QDir(m_root.path()).mkpath(QStringLiteral("ladnix/jidelna"));
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(OBEDAR_SOURCE_DIR "/tests/admin/ftp_server.py"), m_root.path(), kUser, kPassword});
        if (m_process.waitForReadyRead(10000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~UpdateServer() { stop(); }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    int port() const { return m_port; }
    void put(const QString &name, const QByteArray &content)
    {
        QFile f(m_root.path() + QStringLiteral("/ladnix/jidelna/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private:
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
};

QByteArray versionFile(const char *stamp)
{
    return QByteArray("setupobds\r\nObedar SQL\t5.2\t") + stamp + "\tzbytek\r\n";
}

class VerzeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(server.port(), 0) << "the FTP stand-in did not start";
        program = work.path() + QStringLiteral("/obedar");
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        setProgramTime(QDateTime(QDate(2018, 9, 3), QTime(9, 10, 0)));
    }
    void setProgramTime(const QDateTime &t)
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
    }
    admin::KontrolaVerze check()
    {
        admin::KontrolaVerze k;
        k.ftp.host = QStringLiteral("127.0.0.1");
        k.ftp.port = server.port();
        k.ftp.user = kUser;
        k.ftp.password = kPassword;
        k.ftp.timeoutSeconds = 3;
        k.slozka = QStringLiteral("ladnix/jidelna");
        k.souborVerze = QStringLiteral("setupobds.ver");
        k.instalator = QStringLiteral("setupobds.exe");
        k.mistniSoubor = program;
        k.cil = work.path();
        k.log = work.path() + QStringLiteral("/verze.log");
        return k;
    }
    bool downloaded(const QString &name) const { return QFile::exists(work.path() + QLatin1Char('/') + name); }

    UpdateServer server;
    QTemporaryDir work;
    QString program;
};

TEST_F(VerzeTest, ANewerBuildIsDownloadedAndNeverStarted)
{
    server.put(QStringLiteral("setupobds.ver"), versionFile("2018-09-03 14:05:00"));
    server.put(QStringLiteral("setupobds.exe"), QByteArray("MZ\x90\x00\r\n\x1a binary", 14));
    EXPECT_EQ(admin::kontrolaVerze(check()), 'A');
    QFile exe(work.path() + QStringLiteral("/setupobds.exe"));
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    EXPECT_EQ(exe.readAll(), QByteArray("MZ\x90\x00\r\n\x1a binary", 14)) << "binary transfer, bytes unchanged";
    const QStringList log = platform::readTextLines(work.path() + QStringLiteral("/verze.log"));
    EXPECT_EQ(log, QStringList({QStringLiteral("Verze programu: 2018-09-03 09:10:00"), QStringLiteral("Verze internet: 2018-09-03 14:05:00")}));
    QFile raw(work.path() + QStringLiteral("/verze.log"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains(kPassword.toUtf8()));
}

TEST_F(VerzeTest, AnswersForEachServerState)
{
    const struct {
        const char *name;
        const char *ver;        // nullptr: no version file
        bool exe;
        QDateTime program;
        char answer;
    } cases[] = {
        {"equal is not newer", "2018-09-03 14:05:00", true, QDateTime(QDate(2018, 9, 3), QTime(14, 5, 0)), 'N'},
        {"older", "2018-09-03 14:04:59", true, QDateTime(QDate(2018, 9, 3), QTime(14, 5, 0)), 'N'},
        {"no version file", nullptr, true, QDateTime(QDate(2018, 9, 3), QTime(9, 10, 0)), 'E'},
        {"newer but no installer", "2018-09-03 14:05:00", false, QDateTime(QDate(2018, 9, 3), QTime(9, 10, 0)), 'E'},
        {"one-line version file", "", true, QDateTime(QDate(2018, 9, 3), QTime(9, 10, 0)), 'N'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateServer own;
        ASSERT_GT(own.port(), 0);
        if (c.ver)
            own.put(QStringLiteral("setupobds.ver"), *c.ver ? versionFile(c.ver) : QByteArray("setupobds\r\n"));
        if (c.exe)
            own.put(QStringLiteral("setupobds.exe"), "MZ");
        setProgramTime(c.program);
        QFile::remove(work.path() + QStringLiteral("/setupobds.exe"));
        admin::KontrolaVerze k = check();
        k.ftp.port = own.port();
        EXPECT_EQ(admin::kontrolaVerze(k), c.answer);
        EXPECT_EQ(downloaded(QStringLiteral("setupobds.exe")), false) << "nothing is fetched that is not newer or not there";
    }
}

TEST_F(VerzeTest, ConnectionFailuresAnswerE)
{
    server.put(QStringLiteral("setupobds.ver"), versionFile("2030-01-01 00:00:00"));
    admin::KontrolaVerze badLogin = check();
    badLogin.ftp.password = QStringLiteral("spatne");
    EXPECT_EQ(admin::kontrolaVerze(badLogin), 'E');
    admin::KontrolaVerze noHost = check();
    noHost.ftp.host.clear();
    EXPECT_EQ(admin::kontrolaVerze(noHost), 'E');
    const int port = server.port();
    server.stop();
    admin::KontrolaVerze stopped = check();
    stopped.ftp.port = port;
    EXPECT_EQ(admin::kontrolaVerze(stopped), 'E');
    EXPECT_FALSE(downloaded(QStringLiteral("setupobds.ver")));
}

TEST_F(VerzeTest, ActiveModeWorksToo)
{
    server.put(QStringLiteral("setupobds.ver"), versionFile("2018-09-03 14:05:00"));
    admin::KontrolaVerze k = check();
    k.ftp.passive = false;
    k.instalator.clear();   // compare only
    EXPECT_EQ(admin::kontrolaVerze(k), 'A');
    EXPECT_FALSE(downloaded(QStringLiteral("setupobds.exe")));
}

TEST(VerzeRules, VersionFileLocalTimeAndComparison)
{
    EXPECT_EQ(admin::verzeZeSouboru(QStringLiteral("a\nb\tc\t2018-09-03 14:05:00.123\td")), "2018-09-03 14:05:00");
    EXPECT_EQ(admin::verzeZeSouboru(QStringLiteral("a\r\nb\tc")), "");
    EXPECT_EQ(admin::verzeZeSouboru(QStringLiteral("jen jeden řádek")), "");
    EXPECT_EQ(admin::mistniVerze(QStringLiteral("/nonexistent/obedar")), "");

    const struct {
        const char *server, *local;
        bool newer;
    } cases[] = {
        {"2018-09-03 14:05:00", "2018-09-03 09:10:00", true},
        {"2018-09-03 14:05:00", "2018-09-03 14:05:00", false},
        {"2018-09-03 14:05:00", "", true},        // program file not found
        {"", "", false},
        {"2018-09-03", "", false},                // not a full time
        {"2018-09-03 1x:05:00", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(admin::jeNovejsi(QString::fromLatin1(c.server), QString::fromLatin1(c.local)), c.newer) << c.server << " / " << c.local;
}

TEST(VerzeRules, SettingsWithTheirDefaults)
{
    QTemporaryDir dir;
    const QString ini = dir.path() + QStringLiteral("/obedars.ini");
    platform::FtpSettings s = admin::nastaveniAktualizace(ini);
    EXPECT_EQ(s.user, "ladnix");
    EXPECT_EQ(s.port, 21);
    EXPECT_TRUE(s.passive);
    const struct {
        const char *passive;
        bool expected;
    } cases[] = {{"False", false}, {"false", true}, {"True", true}, {"0", true}};
    for (const auto &c : cases) {
        platform::IniFile(ini).writeString(QStringLiteral("LogON"), QStringLiteral("FTPpassive"), QString::fromLatin1(c.passive));
        EXPECT_EQ(admin::nastaveniAktualizace(ini).passive, c.expected) << c.passive;
    }
    platform::IniFile(ini).writeString(QStringLiteral("LogON"), QStringLiteral("FTPport"), QStringLiteral("2121"));
    EXPECT_EQ(admin::nastaveniAktualizace(ini).port, 2121);
}

// The menu item: the note window while it runs, then one message.
TEST_F(VerzeTest, MenuItemShowsTheNoteThenTheAnswer)
{
    const QString ini = work.path() + QStringLiteral("/obedars.ini");
    platform::IniFile settings(ini);
    settings.writeString(QStringLiteral("LogON"), QStringLiteral("FTP"), QStringLiteral("127.0.0.1"));
    settings.writeString(QStringLiteral("LogON"), QStringLiteral("FTPport"), QString::number(server.port()));
    settings.writeString(QStringLiteral("LogON"), QStringLiteral("FTPuser"), kUser);
    settings.writeString(QStringLiteral("LogON"), QStringLiteral("FTPpassword"), kPassword);
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(work.path());
    {
        platform::ScriptedAnswers boxes;
        boxes.expect(QStringLiteral("Chyba připojení."));   // no version file yet
        admin::kontrolaNoveVerze(nullptr, ini);
        EXPECT_EQ(boxes.pending(), 0);
    }
    server.put(QStringLiteral("setupobds.ver"), versionFile("2000-01-01 00:00:00"));
    {
        platform::ScriptedAnswers boxes;
        boxes.expect(QStringLiteral("Není nová verze."));
        admin::kontrolaNoveVerze(nullptr, ini);
        EXPECT_EQ(boxes.pending(), 0);
    }
    QDir::setCurrent(cwd);
}

}  // namespace
