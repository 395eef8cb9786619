/*
 * Tests the file helpers: copying a file with its modification time kept, reading text lines with
 * any line ending, writing Windows-1250 lines with CRLF in full or not at all, running programs
 * with their arguments passed directly, and opening a document through the desktop URL handler.
 * Each test works in the TempDirTest folder through its path, writeBytes and readBytes helpers.
 */
#include "platform/base/files.h"
#include "platform/widgets/opendocument.h"

#include "../test_app.h"
#include "tests/support/workingfolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

using platform::FileError;

class FilesTest : public TempDirTest {};

TEST_F(FilesTest, CopyKeepsModificationTimeAndReplacesTarget)
{
    writeBytes("a.txt", "new");
    writeBytes("b.txt", "old content");
    const QDateTime stamp(QDate(2018, 9, 3), QTime(7, 30, 0));
    {
        QFile source(path("a.txt"));
        ASSERT_TRUE(source.open(QIODevice::ReadWrite));
        // The stamp is set through a file opened for writing, and the scope closes that file
        // before the copy reads the time.
        ASSERT_TRUE(source.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(platform::copyFileKeepDate(path("a.txt"), path("b.txt")));
    EXPECT_EQ(readBytes("b.txt"), "new");
    EXPECT_EQ(QFileInfo(path("b.txt")).lastModified(), stamp);

    // A missing source fails and creates no target, and a target in a folder that does not exist
    // fails as well.
    EXPECT_FALSE(platform::copyFileKeepDate(path("missing.txt"), path("c.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("c.txt")));
    EXPECT_FALSE(platform::copyFileKeepDate(path("a.txt"), path("no/c.txt")));

    writeBytes("empty.txt", "");
    ASSERT_TRUE(platform::copyFileKeepDate(path("empty.txt"), path("b.txt")));
    EXPECT_EQ(readBytes("b.txt"), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.txt", "b.txt", "empty.txt"}))
        << "no temporary file left";
}

TEST_F(FilesTest, ReadsLinesWithAnyEnding)
{
    // A trailing line break adds no empty line, a lone break is one empty line, empty input gives
    // no lines, and the last case checks that non-ASCII bytes come out as Czech letters.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"", {}},
        {"\x8a\xe8\x9e\r\n", {QStringLiteral("Ščž")}},
    };
    for (const auto &c : cases) {
        writeBytes("in.txt", c.bytes);
        EXPECT_EQ(platform::readTextLines(path("in.txt")), c.lines) << c.bytes.toStdString();
    }
    EXPECT_THROW(platform::readTextLines(path("missing.txt")), FileError);
}

TEST_F(FilesTest, WritesWindows1250WithCrLfOrNothing)
{
    // An empty QString becomes an empty line, and every line, the last one included, ends in CRLF.
    platform::writeTextLines(path("out.txt"), {QStringLiteral("Školní rok"), QString(), "x"});
    EXPECT_EQ(readBytes("out.txt"), QByteArray("\x8akoln\xed rok\r\n\r\nx\r\n"));

    try {
        // One character with no Windows-1250 form makes the whole write fail, and the message
        // names that character and the encoding.
        platform::writeTextLines(path("out.txt"), {"ok", QStringLiteral("cena 5 €, ♥")});
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("♥"))) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Windows-1250"))) << e.what();
    }
    // The file keeps its earlier bytes, so the refused write changed nothing.
    EXPECT_EQ(readBytes("out.txt"), QByteArray("\x8akoln\xed rok\r\n\r\nx\r\n"));

    EXPECT_THROW(platform::writeTextLines(path("no/such/folder/out.txt"), {"x"}), FileError);
}

TEST_F(FilesTest, RunsProgramsWithoutShell)
{
    // The program's exit code is returned unchanged, and a program that cannot be started gives
    // -1.
    EXPECT_EQ(platform::runProgramAndWait("sh", {"-c", "exit 3"}), 3);
    // The argument reaches the program as one word, not through a shell.
    EXPECT_EQ(platform::runProgramAndWait("test", {"a; exit 7", "=", "a; exit 7"}), 0);
    EXPECT_EQ(platform::runProgramAndWait("sh", {"-c", "pwd > out.txt"}, dir.path()), 0);
    // The third argument sets the program's working folder, which is compared with the folder's
    // canonical path.
    EXPECT_EQ(readBytes("out.txt").trimmed(), QFileInfo(dir.path()).canonicalFilePath().toUtf8());
    EXPECT_EQ(platform::runProgramAndWait(path("no-such-program"), {}), -1);

    EXPECT_TRUE(platform::startProgram("true", {}));
    EXPECT_FALSE(platform::startProgram(path("no-such-program"), {}));
}

// Receives the file URLs that QDesktopServices would open and records them instead of opening a
// viewer. The handler finds open by name as a slot, which is why the class has Q_OBJECT and the
// moc include at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

TEST_F(FilesTest, OpensExistingDocumentByAbsolutePath)
{
    testApp();
    UrlCatcher catcher;
    // The handler is registered before any document is opened, so every file URL reaches the
    // catcher, and it is removed only after the working-folder scope ends.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    writeBytes("obedars.pdf", "%PDF");
    {
        testsupport::WorkingFolder working(dir.path());
        EXPECT_TRUE(platform::openDocument("obedars.pdf"));
        EXPECT_FALSE(platform::openDocument("missing.pdf"));
    }
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 1);
    // Only the existing file produced a URL, and its relative name was resolved against the
    // working folder of the moment into an absolute file URL.
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(path("obedars.pdf")));
}

}  // namespace

#include "files_test.moc"
#include "platform/widgets/opendocument.h"
