// The demo set-up: the program runs in its own folder, so the settings it reads are the ones
// "Zálohování" packs.
#include "admin/zaloha.h"
#include "app/tool/settings.h"

#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "tests/support/qstring_print.h"
#include "tests/support/workingfolder.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs a program to the end, expects exit code 0 and returns its standard output; an empty env
// keeps the inherited environment.
QString spust(const QString &program, const QStringList &args, const QProcessEnvironment &env = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(DemoBackupScreens, TheBackupPacksTheSettingsTheDemoProgramReads)
{
    QTemporaryDir program, cil;
    ASSERT_TRUE(program.isValid() && cil.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The port given to demo-ini comes back later as the settings' port, 4711.
    env.insert(QStringLiteral("OBEDAR_DB_PORT"), QStringLiteral("4711"));
    // demo-ini writes the demo settings into the program folder.
    spust(QStringLiteral(OBEDAR_SOURCE_DIR "/scripts/demo-ini"), {program.path()}, env);
    {
        QFile dbf(program.filePath(QStringLiteral("JIDELNIC.DBF")));
        ASSERT_TRUE(dbf.open(QIODevice::WriteOnly));
        dbf.write("menu");
    }

    // As scripts/run starts it: in the program folder.
    platform::setProgramDir(program.path());
    testsupport::WorkingFolder working(program.path());
    // The settings path, database and port all come from the demo obedars.ini in the program
    // folder.
    EXPECT_EQ(app::settingsPath(), program.filePath(QStringLiteral("obedars.ini")));
    EXPECT_EQ(app::schoolConnectionSettings().database, "obedar_test");
    EXPECT_EQ(app::schoolConnectionSettings().port, 4711);
    EXPECT_EQ(app::schoolYearIndex(), 19);

    const QString zip = admin::zalohuj(cil.path(), QDate(2027, 3, 14));
    platform::setProgramDir(QString());
    EXPECT_EQ(zip, cil.filePath(QStringLiteral("ob270314.zip")));
    const QString zabaleno = spust(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("obedars.ini")});
    // The archived copy keeps the demo lines the program reads, the school year and the path line
    // among them.
    for (const char *radek : {"database=obedar_test", "port=4711", "SkolniRok=2026-2027", "cesta=c:\\regina\\"})
        EXPECT_TRUE(zabaleno.contains(QString::fromUtf8(radek))) << radek << "\n" << zabaleno.toStdString();
    // The table is packed byte for byte.
    EXPECT_EQ(spust(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, QStringLiteral("JIDELNIC.DBF")}), "menu");
}

}  // namespace
