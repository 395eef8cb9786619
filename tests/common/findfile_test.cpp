/*
 * Tests TFindFile in two ways. The static matches() is checked against Windows-style wildcard
 * filters, and Execute() runs over a small temporary tree. The tree cases cover the attribute
 * mask, the order of results, the BeforeExecute, AfterExecute and OnNewPath callbacks, aborting,
 * and folder links. The FindFileTree fixture builds the tree in SetUp, and relative() turns found
 * paths back into paths under its root so the expected lists stay short.
 */
#include "common/findfile.h"

#include "tests/support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The cases show that matching ignores case, that '*.*' also matches a name with no dot, and that
// '?' needs exactly one character. The whole name must match, so a longer suffix such as .gpcx or
// .dbf.bak fails.
TEST(FindFileTest, WindowsPatterns)
{
    struct Case {
        const char *name;
        const char *filter;
        bool match;
    };
    const Case cases[] = {
        {"x.gpc", "*.GPC", true},
        {"VYPIS.Gpc", "*.gpc", true},
        {"x.gpcx", "*.GPC", false},
        {"README", "*.*", true},
        {"a.b.c", "*.*", true},
        {"ZACI.DBF", "*.dbf", true},
        {"zaci.dbf.bak", "*.dbf", false},
        {"SL0311", "sl0311.*", true},
        {"sl0311.txt", "SL0311.*", true},
        {"sl03111.txt", "SL0311.*", false},
        {"abo1.kpc", "abo?.kpc", true},
        {"abo.kpc", "abo?.kpc", false},
        {"x", "*", true},
        {"", "*", true},
        {"a.txt", "a.txt", true},
        {"ab.txt", "a.txt", false},
        {"aXbXc", "a*b*c", true},
        {"aXbX", "a*b*c", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFindFile::matches(QString::fromUtf8(c.name), QString::fromUtf8(c.filter)), c.match)
            << c.name << " / " << c.filter;
}

class FindFileTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        // zz.dbf is a folder whose name matches *.dbf, and .skryta is a hidden folder; each is
        // picked up by a case below.
        for (const char *dir : {"A", "A/C", "B", "zz.dbf", ".skryta"})
            ASSERT_TRUE(QDir(root).mkpath(QString::fromUtf8(dir)));
        for (const char *file : {"b.txt", "A.dbf", ".hidden", "README", "A/a1.txt", "A/C/c1.dbf",
                                 "B/B1.TXT", ".skryta/s.txt"})
            touch(QString::fromUtf8(file));
    }

    void touch(const QString &relative)
    {
        // Opening for writing creates the empty file; QFile closes it when it goes out of scope.
        QFile f(root + u'/' + relative);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QStringList relative(const QStringList &files) const
    {
        QStringList out;
        for (const QString &f : files)
            out << (f.startsWith(root + u'/') ? f.mid(root.size() + 1) : QStringLiteral("outside:") + f);
        return out;
    }

    QTemporaryDir tmp;
    QString root;
};

TEST_F(FindFileTree, ListsWhatTheSearchAsksFor)
{
    // The default mask of a fresh TFindFile; the cases below add ffDirectory to it or replace it
    // with ffArchive alone.
    const unsigned defaults = TFindFile().Attributes;
    struct Case {
        const char *what;
        QString directory;
        const char *filter;
        bool recurse;
        unsigned attributes;
        QStringList expected;
    };
    // The expected lists fix the order: within a folder, names sorted without regard to case
    // (.hidden, A.dbf, b.txt, README), then subfolders level by level. An empty Directory and a
    // missing folder both give an empty list.
    const QList<Case> cases = {
        {"empty folder name", QString(), "*.*", true, defaults, {}},
        {"default mask: hidden files yes, folders no", root + u'/', "*.*", false, defaults,
         {".hidden", "A.dbf", "b.txt", "README"}},
        {"without trailing separator", root, "*.*", false, defaults, {".hidden", "A.dbf", "b.txt", "README"}},
        {"Windows separators", root + QStringLiteral("\\"), "*.*", false, defaults,
         {".hidden", "A.dbf", "b.txt", "README"}},
        {"a folder matching the filter stays out", root, "*.dbf", false, defaults, {"A.dbf"}},
        {"folders with the directory bit", root, "*.dbf", false, defaults | TFindFile::ffDirectory,
         {"A.dbf", "zz.dbf"}},
        {"hidden files only with the hidden bit", root, "*.*", false, TFindFile::ffArchive,
         {"A.dbf", "b.txt", "README"}},
        {"breadth-first: own files, A, B, C; hidden folders searched", root, "*.*", true, defaults,
         {".hidden", "A.dbf", "b.txt", "README", ".skryta/s.txt", "A/a1.txt", "B/B1.TXT", "A/C/c1.dbf"}},
        {"subfolders found whatever the filter", root, "*.DBF", true, defaults, {"A.dbf", "A/C/c1.dbf"}},
        {"missing folder", root + QStringLiteral("/nic"), "*.*", true, defaults, {}},
    };
    for (const Case &c : cases) {
        TFindFile ff;
        int before = 0, after = 0;
        ff.BeforeExecute = [&](TFindFile &f) {
            ++before;
            EXPECT_TRUE(f.Files.isEmpty()) << c.what;
        };
        ff.AfterExecute = [&](TFindFile &) { ++after; };
        // A leftover entry shows that Execute empties Files before BeforeExecute runs, which the
        // hook checks.
        ff.Files << QStringLiteral("from an earlier run");
        ff.Directory = c.directory;
        ff.Filter = QString::fromUtf8(c.filter);
        ff.Recurse = c.recurse;
        ff.Attributes = c.attributes;
        ff.Execute();
        EXPECT_EQ(relative(ff.Files), c.expected) << c.what;
        // Each hook fires exactly once per Execute, even when nothing is found.
        EXPECT_EQ(before, 1) << c.what;
        EXPECT_EQ(after, 1) << c.what;
    }
}

TEST_F(FindFileTree, EachFolderIsAnnouncedAndAbortEndsTheRun)
{
    TFindFile ff;
    ff.Directory = root;
    ff.Recurse = true;
    QStringList announced;
    // Each folder arrives with a trailing '/', the root itself too (an empty relative path).
    // Setting abort on B/ stops the run there, so neither B/B1.TXT nor the deeper A/C/c1.dbf is
    // listed.
    ff.OnNewPath = [&](TFindFile &, const QString &path, bool &abort) {
        announced << path;
        abort = path.endsWith(QStringLiteral("/B/"));
    };
    ff.Execute();
    EXPECT_EQ(relative(announced), QStringList({"", ".skryta/", "A/", "B/"}));
    EXPECT_EQ(relative(ff.Files), QStringList({".hidden", "A.dbf", "b.txt", "README", ".skryta/s.txt", "A/a1.txt"}));
}

TEST_F(FindFileTree, FolderLinksAreNotFollowed)
{
    // The link inside A/C points back at the root. Following it would list the tree again and
    // again, so only the two real .dbf files are expected.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/A/C/zpet")));   // a loop back to the top
    TFindFile ff;
    ff.Directory = root;
    ff.Recurse = true;
    ff.Filter = QStringLiteral("*.dbf");
    ff.Execute();
    EXPECT_EQ(relative(ff.Files), QStringList({"A.dbf", "A/C/c1.dbf"}));
}

}  // namespace
