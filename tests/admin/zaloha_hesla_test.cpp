// The settings file in the backup: no password in it, wherever and however it is written.
#include "admin/zaloha.h"

#include "platform/base/paths.h"
#include "tests/support/qstring_print.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every password key written twice, in letter cases the program reads alike, and the
// sections repeated.
const char kNastaveni[] =
    "[LogON]\r\n"
    "database=skola\r\n"
    "password=heslo-db-1\r\n"
    "FTP=ftp.example.cz\r\n"
    "FTPpassword=heslo-ftp-1\r\n"
    "PASSWORD = heslo-db-2\r\n"
    "[Online]\r\n"
    "user=obedarPRG\r\n"
    "Password=\"heslo-online-1\"\r\n"
    "zakladniHeslo=heslo-zakladni-1\r\n"
    "[Regina]\r\n"
    "cesta=c:\\regina\\\r\n"
    "[logon]\r\n"
    "ftppassword=heslo-ftp-2\r\n"
    "[ONLINE]\r\n"
    "ZAKLADNIHESLO=heslo-zakladni-2\r\n"
    "  password  =  heslo-online-2\r\n";

// Writes kNastaveni as the program folder's obedars.ini, backs it up and pipes the archived copy
// out with unzip -p to compare it with an expected text and the original.
TEST(ZalohaHesla, TheArchivedSettingsHoldNoPasswordAndKeepEverythingElse)
{
    QTemporaryDir program, cil;
    ASSERT_TRUE(program.isValid() && cil.isValid());
    // admin::zalohuj takes the settings and tables from the program folder set here.
    platform::setProgramDir(program.path());
    QFile ini(program.filePath(QStringLiteral("obedars.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(kNastaveni);
    ini.close();

    const QString zip = admin::zalohuj(cil.path(), QDate(2027, 3, 14));
    // Reset straight after the backup, before any ASSERT can end the test early, so no later test
    // inherits this folder.
    platform::setProgramDir(QString());
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("obedars.ini")});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    const QString archived = QString::fromLatin1(unzip.readAllStandardOutput());

    EXPECT_FALSE(archived.contains(QStringLiteral("heslo-"))) << archived.toStdString();
    // Every password value is emptied wherever it sits. Keys match regardless of letter case and
    // across the repeated sections. The spaces around '=' and the quotes go with the value. Every
    // other line stays byte for byte, the trailing backslash of cesta included.
    EXPECT_EQ(archived,
              QStringLiteral("[LogON]\r\n"
                             "database=skola\r\n"
                             "password=\r\n"
                             "FTP=ftp.example.cz\r\n"
                             "FTPpassword=\r\n"
                             "PASSWORD=\r\n"
                             "[Online]\r\n"
                             "user=obedarPRG\r\n"
                             "Password=\r\n"
                             "zakladniHeslo=\r\n"
                             "[Regina]\r\n"
                             "cesta=c:\\regina\\\r\n"
                             "[logon]\r\n"
                             "ftppassword=\r\n"
                             "[ONLINE]\r\n"
                             "ZAKLADNIHESLO=\r\n"
                             "password=\r\n"));

    // The program's own settings keep their passwords.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Compared as bytes with kNastaveni, so the original's spacing, quotes and line ends are
    // untouched as well.
    EXPECT_EQ(ini.readAll(), QByteArray(kNastaveni));
}

}  // namespace
