/*
 * Test fixture that runs a program against DBF tables in a temporary folder, with a fake clock
 * fixed at 10:00 on 16 December 2026. The constructor points the program folder at that directory,
 * names it with a trailing slash as the path of the DBF folder database, and hands that database,
 * the server connection and two meal kinds to the shared context. The destructor clears the
 * program folder again before the directory goes away.
 */
#pragma once

// "Jídelníček" over its DBF tables in a program folder of its own: two meal kinds, on
// 16 December 2026.

#include "admin/jidelnicek.h"
#include "common/context.h"
#include "dbf/dataset.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/dbffiles/dbftable.h"
#include "tests/admin/dbftables.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QDate>
#include <QTemporaryDir>

#include <vector>

namespace testsupport {

// JIDELNIC.DBF layout: date, 20-character day text, one-character meal kind and four 100-character
// texts.
inline const std::vector<dbf::FieldDef> kPoleJidelnicku = {{"DATUM", 'D'},        {"DENTX", 'C', 20},   {"JIDLO", 'C', 1},
                                                           {"TEXT_A", 'C', 100}, {"TEXT_B", 'C', 100}, {"TEXT_C", 'C', 100},
                                                           {"TEXT_D", 'C', 100}};

// A day's row of JIDELNIC.DBF: date, day's name, meal kind, first text.
inline QStringList radekJidelnicku(const QDate &d, int jidlo, const QString &text = QString())
{
    // Only the first four fields get values. For 14 January 2019 the day text is "14.01.19
    // pondělí".
    return {d.toString(Qt::ISODate), admin::textDne(d), QString::number(jidlo), text};
}

class JidelnicekFixture : public SchoolDbTest {
protected:
    JidelnicekFixture() : time(QDateTime(QDate(2026, 12, 16), QTime(10, 0)))
    {
        platform::setProgramDir(dir.path());
        platform::useProgramFolders(folder);
        folder.SetDatabaseName(dir.path().toStdString() + "/");
        ctx.DsDatabase1 = &folder;
        ctx.ZConnection1 = &conn;
        ctx.pocetjidel = 2;
    }
    ~JidelnicekFixture() override { platform::setProgramDir(QString()); }

    // Declared first, so it exists before `working` and the constructor body use its path, and it
    // is destroyed after the destructor has cleared the program folder.
    QTemporaryDir dir;
    WorkingFolder working{dir.path()};
    platform::FakeTime time;
    dbf::TDsDatabase folder{"DsDatabase1"};
    common::ProgramContext ctx;
};

}  // namespace testsupport
