/*
 * Exercises the update check against a local UpdateServer that serves setupobds.ver and
 * setupobds.exe. admin::kontrolaVerze compares the time in the version file with the program's own
 * time. It answers 'A' when the server's time is newer and 'N' when it is not. It answers 'E' when
 * the server cannot be reached or logged into, or lacks a file the answer needs. The helpers
 * verzeZeSouboru, mistniVerze and jeNovejsi, the settings reader nastaveniAktualizace and the menu
 * entry kontrolaNoveVerze are checked on their own. Tests that need another port, password, host
 * or mode take the settings from check() and alter them before the call.
 */
#include "admin/kontrolaverze.h"
#include "admin/verze.h"
#include "update_check_fixture.h"

#include "platform/widgets/dotaz.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "tests/support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace updatetest;

TEST_F(VerzeTest, ANewerBuildIsDownloadedAndNeverStarted)
{
    server.put(QStringLiteral("setupobds.ver"), versionFile("2018-09-03 14:05:00"));
    // Fourteen bytes with a NUL, CR LF and 0x1a among them, so a text-mode transfer or a C-string
    // copy would change or cut them; the length is passed explicitly because of the embedded NUL.
    server.put(QStringLiteral("setupobds.exe"), QByteArray("MZ\x90\x00\r\n\x1a binary", 14));
    EXPECT_EQ(admin::kontrolaVerze(check()), 'A');
    QFile exe(work.path() + QStringLiteral("/setupobds.exe"));
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    EXPECT_EQ(exe.readAll(), QByteArray("MZ\x90\x00\r\n\x1a binary", 14)) << "binary transfer, bytes unchanged";
    // The log holds the program's time first, then the server's; 09:10:00 is the program time this
    // test leaves as the fixture has it.
    const QStringList log = platform::readTextLines(work.path() + QStringLiteral("/verze.log"));
    EXPECT_EQ(log, QStringList({QStringLiteral("Verze programu: 2018-09-03 09:10:00"), QStringLiteral("Verze internet: 2018-09-03 14:05:00")}));
    QFile raw(work.path() + QStringLiteral("/verze.log"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Checked on the raw bytes, so kPassword appears nowhere in the log, whatever line it could
    // sit in.
    EXPECT_FALSE(raw.readAll().contains(kPassword.toUtf8()));
}

TEST_F(VerzeTest, AnswersForEachServerState)
{
    // One row per server state: the version file's time, whether the installer is there, the
    // program time to set and the expected answer.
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
        // A server of its own per case, so files put for one case never answer the next.
        UpdateServer own;
        ASSERT_GT(own.port(), 0);
        if (c.ver)
            own.put(QStringLiteral("setupobds.ver"), *c.ver ? versionFile(c.ver) : QByteArray("setupobds\r\n"));
        if (c.exe)
            own.put(QStringLiteral("setupobds.exe"), "MZ");
        setProgramTime(c.program);
        // Removes an installer a previous case may have left, so the check below sees only this
        // case's download.
        QFile::remove(work.path() + QStringLiteral("/setupobds.exe"));
        admin::KontrolaVerze k = check();
        // check() points at the fixture's server; only the port is switched to this case's one.
        k.ftp.port = own.port();
        EXPECT_EQ(admin::kontrolaVerze(k), c.answer);
        // Holds in every row: for 'N' nothing is fetched, and where the installer is missing none
        // can appear.
        EXPECT_EQ(downloaded(QStringLiteral("setupobds.exe")), false) << "nothing is fetched that is not newer or not there";
    }
}

TEST_F(VerzeTest, ConnectionFailuresAnswerE)
{
    server.put(QStringLiteral("setupobds.ver"), versionFile("2030-01-01 00:00:00"));
    // Three ways to fail, each from fresh settings: a wrong password, an empty host, and the port
    // of a server that has been stopped, where nothing listens any more.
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
    // None of the three got as far as fetching the version file, although its time lies far ahead.
    EXPECT_FALSE(downloaded(QStringLiteral("setupobds.ver")));
}

TEST_F(VerzeTest, ActiveModeWorksToo)
{
    server.put(QStringLiteral("setupobds.ver"), versionFile("2018-09-03 14:05:00"));
    admin::KontrolaVerze k = check();
    // passive false switches to active mode; the answer must be the same as in passive mode.
    k.ftp.passive = false;
    k.instalator.clear();   // compare only
    // No setupobds.exe is on the server here, yet 'A' comes back, since an empty instalator leaves
    // only the comparison.
    EXPECT_EQ(admin::kontrolaVerze(k), 'A');
    EXPECT_FALSE(downloaded(QStringLiteral("setupobds.exe")));
}

TEST(VerzeRules, VersionFileLocalTimeAndComparison)
{
    // The time is the third tab-separated field of the second line, cut to whole seconds:
    // "…14:05:00.123" gives "2018-09-03 14:05:00"; too few fields or a single line give an empty
    // string.
    EXPECT_EQ(admin::verzeZeSouboru(QStringLiteral("a\nb\tc\t2018-09-03 14:05:00.123\td")), "2018-09-03 14:05:00");
    EXPECT_EQ(admin::verzeZeSouboru(QStringLiteral("a\r\nb\tc")), "");
    EXPECT_EQ(admin::verzeZeSouboru(QStringLiteral("jen jeden řádek")), "");
    // A program file that cannot be found yields no time, returned as an empty string.
    EXPECT_EQ(admin::mistniVerze(QStringLiteral("/nonexistent/obedar")), "");

    // jeNovejsi is true only for a full, well-formed server time strictly later than the local
    // one. An empty local time counts as older than any such time. A date alone or a malformed
    // hour is never newer.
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
    // The temporary folder holds no obedars.ini, so every value read here is a default.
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
    const QString ini = menuSettings();
    const QString cwd = QDir::currentPath();
    // kontrolaNoveVerze runs with the work folder as the current folder; the previous one is put
    // back at the end.
    QDir::setCurrent(work.path());
    {
        // Each ScriptedAnswers lives in its own block, so the expected message of one run cannot
        // be taken by the other.
        platform::ScriptedAnswers boxes;
        boxes.expect(QStringLiteral("Chyba připojení."));   // no version file yet
        admin::kontrolaNoveVerze(nullptr, ini);
        // Nothing pending means the one expected message was shown.
        EXPECT_EQ(boxes.pending(), 0);
    }
    // The year 2000 lies before the program time, so the second run reports no newer version.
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
