#pragma once

// A print by a template written as the school's own copy in the program folder.
#include "platform/base/paths.h"
#include "platform/print/report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline platform::TSestava schoolReport(const QString &folder, const QString &name, const QString &tmpl, platform::ReportData data)
{
    QFile f(QDir(folder).filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    f.write(tmpl.toUtf8());
    f.close();
    platform::TSestava r;
    r.setTemplateName(name);
    r.setData(std::move(data));
    return r;
}

// Prints whose templates are the school's own copies in a program folder of the test's own
// (kept with OBEDAR_KEEP_PRINTS set, to look at the PDFs).
class SchoolReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.setAutoRemove(qEnvironmentVariableIsEmpty("OBEDAR_KEEP_PRINTS"));
        platform::setProgramDir(folder.path());
    }
    void TearDown() override { platform::setProgramDir(QString()); }

    platform::TSestava report(const QString &name, const QString &tmpl, const platform::ReportData &data)
    {
        return schoolReport(folder.path(), name, tmpl, data);
    }

    QTemporaryDir folder;
};
