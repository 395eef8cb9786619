// obedar-start writes a new workstation's school year itself (a shell script cannot call the
// program's rule): on any day it must give the year and list position the program gives.
#include "common/core/schoolyear.h"
#include "platform/base/inifile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A `date` that answers the script's "+%m" and "+%Y" for the day given.
void fakeDate(const QString &bin, const QDate &day)
{
    QFile f(QDir(bin).filePath(QStringLiteral("date")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\ncase \"$1\" in\n  +%m) echo %1 ;;\n  +%Y) echo %2 ;;\n  *) exit 1 ;;\nesac\n")
                .arg(day.toString(QStringLiteral("MM")), day.toString(QStringLiteral("yyyy")))
                .toLatin1());
    f.close();
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

TEST(ObedarStart, NewSettingsHoldTheProgramsSchoolYearOfTheDay)
{
    const QDate days[] = {
        {2007, 9, 1},  {2008, 8, 31}, {2008, 9, 1},   {2019, 1, 1},  {2025, 12, 31},
        {2026, 1, 1},  {2026, 8, 31}, {2026, 9, 1},   {2028, 2, 29}, {2099, 10, 10},
    };
    for (const QDate &day : days) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        QTemporaryDir dir;
        const QString bin = QDir(dir.path()).filePath(QStringLiteral("bin"));
        const QString station = QDir(dir.path()).filePath(QStringLiteral("stanice"));
        ASSERT_TRUE(QDir().mkpath(bin));
        fakeDate(bin, day);

        QProcess start;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OBEDAR_HOME"), station);
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        start.setProcessEnvironment(env);
        start.start(QStringLiteral("/bin/sh"), {QStringLiteral(OBEDAR_SOURCE_DIR "/packaging/obedar-start")});
        ASSERT_TRUE(start.waitForFinished(30000));   // without the program beside it, it ends at its start

        const platform::IniFile ini(QDir(station).filePath(QStringLiteral("obedars.ini")));
        const core::SkolniRok rok = core::skolniRokDne(day);
        EXPECT_EQ(ini.readInteger(QStringLiteral("TFrok"), QStringLiteral("suiComboBox1_ItemIndex"), -1),
                  core::indexSkolnihoRokuDne(day));
        EXPECT_EQ(ini.readString(QStringLiteral("TFrok"), QStringLiteral("SkolniRok"), QString()).toStdString(),
                  core::textSkolnihoRoku(rok.skolniRokOd, rok.skolniRokDo).toStdString());
    }
}

}  // namespace
