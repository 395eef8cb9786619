#pragma once
// A print preview shown as the program shows it: a two-row list from a template of its own, in a
// program folder of its own.
#include "platform/base/paths.h"
#include "platform/print/report.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

class PreviewFixture : public ::testing::Test {
protected:
    PreviewFixture()
    {
        platform::setProgramDir(dir.path());
        QFile t(dir.filePath(QStringLiteral("seznam.pts")));
        EXPECT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("title: Seznam strávníků\ncolumn: JMENO | Jméno | 20\n");
        t.close();
        report.setTemplateName(QStringLiteral("seznam.pts"));
        report.setData({{"JMENO"}, {{"Nováková Eva"}, {"Malý Jan"}}});
    }
    ~PreviewFixture() override { platform::setProgramDir(QString()); }

    static void active(QWidget &w)
    {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static QWidget *focus() { return QApplication::focusWidget(); }

    QTemporaryDir dir;
    platform::TSestava report;
    platform::ReportLog log{false};   // shown, not only recorded
};
