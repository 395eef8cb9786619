#pragma once

#include "platform/base/clock.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A drive root "c:\" of its own with the folder "regina", which is also the exchange
// folder of these tests.
// The connection whose server holds the lock of the terminal folder: one school database for
// the whole test executable.
inline db::Connection &spojeniVymeny()
{
    static testsupport::TestDatabase skola;
    static db::Connection spojeni(skola.settings());
    return spojeni;
}

class CRoot {
public:
    CRoot()
    {
        qputenv("OBEDAR_C_ROOT", root.path().toUtf8());
        QDir(root.path()).mkpath(QStringLiteral("regina"));
    }
    ~CRoot() { qunsetenv("OBEDAR_C_ROOT"); }
    CRoot(const CRoot &) = delete;
    CRoot &operator=(const CRoot &) = delete;

    QString local(const QString &relative) const { return QDir(root.path()).filePath(relative); }

    QByteArray bytes(const QString &relative) const
    {
        QFile file(local(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Lines of a Windows-1250 CRLF file, decoded here and not by the program's layers.
    QStringList lines(const QString &relative) const
    {
        QStringDecoder decode("windows-1250");
        QStringList result = QString(decode(bytes(relative))).split(QStringLiteral("\r\n"));
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

    bool exists(const QString &relative) const { return QFile::exists(local(relative)); }

    QTemporaryDir root;
    const QString cesta = QStringLiteral("c:\\regina\\");
};

class CRootTest : public ::testing::Test, public CRoot {};

// The same with the clock fixed on Wednesday 4 March 2026, 7:30, and instant waits.
class FakeTimeTest : public CRootTest {
protected:
    qint64 msSince(const QDateTime &start) const { return start.msecsTo(platform::Clock::now()); }

    platform::FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(7, 30))};
};
