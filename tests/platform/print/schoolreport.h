#pragma once

// A print by a template written as the school's own copy in the program folder.
#include "platform/print/report.h"

#include <QDir>
#include <QFile>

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
