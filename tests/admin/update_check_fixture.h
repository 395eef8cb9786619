/*
 * Shared setup for the update-check tests. UpdateServer runs a Python FTP script as a child
 * process that serves a temporary folder, and takes its port from the first line the script
 * prints. VerzeTest owns one such server plus a work folder holding an empty program file with a
 * fixed modification time. check() builds a KontrolaVerze aimed at that server and work folder.
 * menuSettings() writes the same connection details to an ini file for the menu entry point.
 */
#pragma once

// The stand-in update server (pyftpdlib on 127.0.0.1) and a check aimed at it.

#include "admin/verze.h"
#include "platform/base/inifile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace updatetest {

inline const QString kUser = QStringLiteral("ladnix");
inline const QString kPassword = QStringLiteral("tajne-heslo-839");

// A real FTP server serving a temporary folder; with noSize it announces no file lengths.
class UpdateServer {
public:
    // If the script prints nothing within 10 seconds, or prints something that is not a number,
    // the port stays 0; SetUp asserts on that.
    explicit UpdateServer(bool noSize = false)
    {
        // The folder matches the slozka that check() sets, so files put here are the ones the
        // client asks for.
        QDir(m_root.path()).mkpath(QStringLiteral("ladnix/jidelna"));
        QStringList args{QStringLiteral(OBEDAR_SOURCE_DIR "/tests/admin/ftp_server.py"), m_root.path(), kUser, kPassword};
        if (noSize)
            args << QStringLiteral("nosize");
        // The script's stderr goes to server.log, which log() reads back while the server is still
        // running.
        m_process.setStandardErrorFile(m_root.path() + QStringLiteral("/server.log"));
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        if (m_process.waitForReadyRead(10000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~UpdateServer() { stop(); }
    // Also called by the destructor, which runs before m_root is destroyed, so the process has
    // exited before its folder is removed.
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    int port() const { return m_port; }
    // ASSERT_TRUE in a void function only returns from put, so a failed open leaves the test
    // running without the file.
    void put(const QString &name, const QByteArray &content)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString path(const QString &name) const { return m_root.path() + QStringLiteral("/ladnix/jidelna/") + name; }
    // What the server logged so far (its transfers among it).
    QString log() const
    {
        QFile f(m_root.path() + QStringLiteral("/server.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
};

// Gives a version file in CRLF lines whose second line carries the build stamp in its third
// tab-separated field.
inline QByteArray versionFile(const char *stamp)
{
    return QByteArray("setupobds\r\nObedar SQL\t5.2\t") + stamp + "\tzbytek\r\n";
}

// A program file written at 9:10 on 3 September 2018 and a check against the server.
class VerzeTest : public ::testing::Test {
protected:
    // The server member is already constructed here, so a failed start stops the test before any
    // file is made.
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
        // The file is opened read-write so that setFileTime may change its modification time.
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
        // A 3-second timeout keeps a stalled transfer from holding up the test for long.
        k.ftp.timeoutSeconds = 3;
        k.slozka = QStringLiteral("ladnix/jidelna");
        k.souborVerze = QStringLiteral("setupobds.ver");
        k.instalator = QStringLiteral("setupobds.exe");
        k.mistniSoubor = program;
        // Downloads land in the work folder next to the program, where downloaded() looks for
        // them.
        k.cil = work.path();
        k.log = work.path() + QStringLiteral("/verze.log");
        return k;
    }
    // The settings file of the menu item, pointing at the server; gives its path.
    QString menuSettings()
    {
        // The ini is written in the work folder; its LogON section holds host, port, user and
        // password under the keys the menu item reads.
        const QString ini = work.path() + QStringLiteral("/obedars.ini");
        platform::IniFile settings(ini);
        settings.writeString(QStringLiteral("LogON"), QStringLiteral("FTP"), QStringLiteral("127.0.0.1"));
        settings.writeString(QStringLiteral("LogON"), QStringLiteral("FTPport"), QString::number(server.port()));
        settings.writeString(QStringLiteral("LogON"), QStringLiteral("FTPuser"), kUser);
        settings.writeString(QStringLiteral("LogON"), QStringLiteral("FTPpassword"), kPassword);
        return ini;
    }
    bool downloaded(const QString &name) const { return QFile::exists(work.path() + QLatin1Char('/') + name); }

    UpdateServer server;
    QTemporaryDir work;
    QString program;
};

}  // namespace updatetest
