// The update check against a server that offers files of any length.
#include "admin/kontrolaverze.h"
#include "admin/verze.h"
#include "update_check_fixture.h"

#include "platform/widgets/dotaz.h"
#include "platform/base/inifile.h"
#include "tests/support/qstring_print.h"

#include <QApplication>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

namespace {

using namespace updatetest;

constexpr qint64 kMB = 1024 * 1024;

long peakKilobytes()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// A file of the given length whose start is head; the rest a hole that reads as zeros.
void putLong(UpdateServer &server, const QString &name, const QByteArray &head, qint64 length)
{
    server.put(name, head);
    QFile f(server.path(name));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(length));
}

// The bytes the server sent of each transfer of name it logged; waits briefly for the log
// of a transfer the client ended.
QList<qint64> sentOf(const UpdateServer &server, const QString &name, bool expectOne)
{
    const QRegularExpression line(QRegularExpression::escape(name) + QStringLiteral(" completed=(\\d) bytes=(\\d+)"));
    QList<qint64> out;
    for (int i = 0; i < 500; ++i) {
        out.clear();
        for (auto it = line.globalMatch(server.log()); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            EXPECT_EQ(m.captured(1), "0") << name.toStdString() << " was sent whole";
            out << m.captured(2).toLongLong();
        }
        if (!expectOne || !out.isEmpty())
            break;
        QThread::msleep(10);
    }
    return out;
}

TEST_F(VerzeTest, AVersionFileOfThreeHundredMegabytesIsRefusedAtOnce)
{
    for (const bool noSize : {false, true}) {
        SCOPED_TRACE(noSize ? "the server announces no length" : "the server announces the length");
        UpdateServer own(noSize);
        ASSERT_GT(own.port(), 0);
        // A newer build on its second line, then 300 MB.
        putLong(own, QStringLiteral("setupobds.ver"), versionFile("2030-01-01 00:00:00"), 300 * kMB);
        own.put(QStringLiteral("setupobds.exe"), "MZ");
        admin::KontrolaVerze k = check();
        k.ftp.port = own.port();

        const long before = peakKilobytes();
        EXPECT_EQ(admin::kontrolaVerze(k), 'E');
        EXPECT_LT(peakKilobytes() - before, 32 * 1024) << "memory stays bounded";

        EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"obedar"}))
            << "nothing of the file is kept";
        // The transfer ended long before its end (without a length, after the first kilobytes).
        for (qint64 sent : sentOf(own, QStringLiteral("setupobds.ver"), noSize))
            EXPECT_LT(sent, 16 * kMB);
        EXPECT_FALSE(own.log().contains(QStringLiteral("setupobds.exe"))) << "no installer asked for";
    }
}

TEST_F(VerzeTest, FilesUpToTheirLimitsComeAndLongerOnesAnswerE)
{
    const QByteArray ver = versionFile("2030-01-01 00:00:00");
    const qint64 limitExe = 64 * 1024;
    const struct {
        const char *what;
        qint64 verLength;
        qint64 exeLength;
        char answer;
    } cases[] = {
        {"version file of the limit", 4096, 10, 'A'},
        {"version file a byte longer", 4097, 10, 'E'},
        {"installer of the limit", ver.size(), limitExe, 'A'},
        {"installer a byte longer", ver.size(), limitExe + 1, 'E'},
    };
    for (const bool noSize : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (noSize ? ", no length announced" : ", length announced"));
            UpdateServer own(noSize);
            ASSERT_GT(own.port(), 0);
            own.put(QStringLiteral("setupobds.ver"), ver + QByteArray(c.verLength - ver.size(), 'x'));
            putLong(own, QStringLiteral("setupobds.exe"), "MZ", c.exeLength);
            for (const char *name : {"setupobds.ver", "setupobds.exe"})
                QFile::remove(work.path() + QLatin1Char('/') + QLatin1String(name));
            admin::KontrolaVerze k = check();
            k.ftp.port = own.port();
            k.nejvetsiInstalator = limitExe;
            EXPECT_EQ(admin::kontrolaVerze(k), c.answer);
            EXPECT_EQ(downloaded(QStringLiteral("setupobds.exe")), c.answer == 'A');
            if (c.answer == 'A') {
                EXPECT_EQ(QFileInfo(work.path() + QStringLiteral("/setupobds.exe")).size(), c.exeLength);
            }
        }
    }
}

// The menu item: the note window keeps being served while the installer comes, and a
// version file that is too long ends in the connection message.
TEST_F(VerzeTest, TheNoteKeepsMovingDuringTheTransferAndALongFileIsAConnectionError)
{
    const QString ini = menuSettings();
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(work.path());

    putLong(server, QStringLiteral("setupobds.ver"), versionFile("2099-01-01 00:00:00"), 300 * kMB);
    server.put(QStringLiteral("setupobds.exe"), "MZ");
    {
        platform::ScriptedAnswers boxes;
        boxes.expect(QStringLiteral("Chyba připojení."));
        admin::kontrolaNoveVerze(nullptr, ini);
        EXPECT_EQ(boxes.pending(), 0);
    }

    EXPECT_FALSE(QFile::exists(QStringLiteral("setupobds.exe")));
    for (const char *name : {"setupobds.ver", "setupobds.exe"})
        QFile::remove(QLatin1String(name));
    server.put(QStringLiteral("setupobds.ver"), versionFile("2099-01-01 00:00:00"));
    putLong(server, QStringLiteral("setupobds.exe"), "MZ", 8 * kMB);
    int served = 0;   // timer rounds while the note shows and the installer is on its way
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        bool note = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            note = note || (w->objectName() == QLatin1String("pracuji") && w->isVisible());
        if (note && QFile::exists(QStringLiteral("setupobds.ver")) && !QFile::exists(QStringLiteral("setupobds.exe")))
            ++served;
    });
    tick.start();
    {
        platform::ScriptedAnswers boxes;
        boxes.expectContains(QStringLiteral("Je k dispozici nová verze"));
        admin::kontrolaNoveVerze(nullptr, ini);
        EXPECT_EQ(boxes.pending(), 0);
    }
    tick.stop();
    EXPECT_GT(served, 0);
    EXPECT_EQ(QFileInfo(QStringLiteral("setupobds.exe")).size(), 8 * kMB);
    QDir::setCurrent(cwd);
}

}  // namespace
