/*
 * Checks that when writeZip throws FileError, for a missing source file or for an empty list of
 * entries, an archive already at the target path stays byte for byte as it was, and no other file
 * is left beside it in the folder.
 */
#include "platform/base/files.h"
#include "platform/transfer/zip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ZipTest, AFailedWriteLeavesTheEarlierArchive)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zip = dir.filePath(QStringLiteral("ob270314.zip"));
    {
        QFile f(zip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier backup");
    }
    EXPECT_THROW(platform::writeZip(zip, {{dir.filePath(QStringLiteral("missing.dbf")), QStringLiteral("missing.dbf")}}),
                 platform::FileError);
    EXPECT_THROW(platform::writeZip(zip, {}), platform::FileError);
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier backup"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"ob270314.zip"})) << "no temporary file left";
}

}  // namespace
