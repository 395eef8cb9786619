#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/base/paths.h"

#include <gtest/gtest.h>

// One QApplication for the whole test program, made on first use (offscreen).
inline QApplication &testApp()
{
    static int argc = 1;
    static char name[] = "platform_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        if (auto *running = qobject_cast<QApplication *>(QCoreApplication::instance()))
            return running;   // the test support library's main made it
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A fresh folder per test.
class TempDirTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    void writeBytes(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readBytes(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// A fresh folder that is also the program folder.
class ProgramDirTest : public TempDirTest {
protected:
    void SetUp() override
    {
        testApp();
        platform::setProgramDir(dir.path());
    }
    void TearDown() override { platform::setProgramDir(QString()); }
};
