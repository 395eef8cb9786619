// The repository's root holds the project's documents and build files; everything else lives in
// a folder of its own.

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(RootTest, HoldsOnlyTheProjectsDocumentsAndBuildFiles)
{
    // compile_commands.json: the link an editor's tooling makes to the build's (git ignores it).
    const QStringList allowed{"README.md", "CMakeLists.txt", ".gitignore", "compile_commands.json"};
    QStringList stray;
    const QDir root(QStringLiteral(OBEDAR_SOURCE_DIR));
    for (const QString &name : root.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!allowed.contains(name))
            stray << name;
    EXPECT_TRUE(stray.isEmpty()) << "files at the root that belong in a folder, or nowhere: "
                                 << stray.join(u' ').toStdString();
}

}  // namespace
