// A text file written on a full disk: the clerk is told the disk is full, and the file that
// was there stays whole.

#include "platform/base/files.h"
#include "tests/support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A small file system of its own; skipped where it cannot be mounted.
class PlnyDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                        QStringLiteral("size=64k"), QStringLiteral("tmpfs"), dir.path()})
            != 0)
            GTEST_SKIP() << "no small file system to fill";
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {dir.path()});
    }

    QTemporaryDir dir;
    bool mounted = false;
};

TEST_F(PlnyDiskTest, AFullDiskIsToldAsSuch)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("a.txt"));
    platform::writeTextLines(path, {QStringLiteral("první")});
    QFile vypln(QDir(dir.path()).filePath(QStringLiteral("vypln")));
    ASSERT_TRUE(vypln.open(QIODevice::WriteOnly));
    const QByteArray blok(4096, 'x');
    while (vypln.write(blok) == blok.size() && vypln.flush()) {
    }
    vypln.close();

    const QStringList radky(200, QString(100, u'a'));
    try {
        platform::writeTextLines(path, radky);
        ADD_FAILURE() << "written on a full disk";
    } catch (const platform::FileError &e) {
        const QString zprava = QString::fromUtf8(e.what());
        EXPECT_TRUE(zprava.contains(QStringLiteral("disk je plný"))) << e.what();
        EXPECT_FALSE(zprava.contains(QStringLiteral("Unknown error"))) << e.what();
    }
    EXPECT_EQ(platform::readTextLines(path), QStringList{QStringLiteral("první")});
}

}  // namespace
