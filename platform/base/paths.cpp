/*
 * Maps Windows-style names to local paths. WinPath turns backslashes into slashes, picks a root
 * (driveRoot for a drive letter, "/" for a local absolute path, otherwise base or the current
 * folder) and then walks the components, letting matchEntry pick the existing entry's spelling
 * without regard to case. driveRoot falls back on programDir, which in turn honours the value
 * setProgramDir stores in programDirOverride.
 */
#include "platform/base/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {

// A function-local static; empty means no override.
QString &programDirOverride()
{
    static QString dir;
    return dir;
}

QString withoutTrailingSlash(QString path)
{
    // The size check keeps "/" itself intact.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The entry of dir whose name equals name without regard to case; the exact
// spelling wins, and name itself when nothing matches.
QString matchEntry(const QString &dir, const QString &name)
{
    const QString exact = dir + u'/' + name;
    // The exact spelling is tried first so an existing name needs no folder listing.
    if (QFileInfo::exists(exact))
        return name;
    const QDir d(dir);
    if (!d.exists())
        return name;
    // Hidden and system entries are listed too, so names starting with a dot are matched as well.
    const QStringList entries =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

}  // namespace

QString programDir()
{
    if (!programDirOverride().isEmpty())
        return programDirOverride();
    // Without a QCoreApplication there is no executable path to ask for, so the current folder
    // stands in.
    if (QCoreApplication::instance())
        return withoutTrailingSlash(QCoreApplication::applicationDirPath());
    return currentDir();
}

void setProgramDir(const QString &dir)
{
    programDirOverride() = dir.isEmpty() ? QString() : withoutTrailingSlash(QDir::cleanPath(dir));
}

QString currentDir()
{
    return withoutTrailingSlash(QDir::currentPath());
}

QString driveRoot()
{
    const QString env = qEnvironmentVariable("OBEDAR_C_ROOT");
    if (!env.isEmpty())
        return withoutTrailingSlash(QDir::cleanPath(env));
    return programDir() + QStringLiteral("/c");
}

QString WinPath(const QString &name, const QString &base)
{
    // Matches "c:" with or without the slash once backslashes are slashes: "c:\regina\_kdy.slo"
    // leaves "regina/_kdy.slo" under driveRoot().
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/?"));

    QString rest = name;
    rest.replace(u'\\', u'/');
    // Noted before splitting, which drops the trailing empty component.
    const bool folder = rest.endsWith(u'/');

    QString root;
    const QRegularExpressionMatch m = drive.match(rest);
    if (m.hasMatch()) {
        root = driveRoot();
        rest = rest.mid(m.capturedLength());
    } else if (rest.startsWith(u'/')) {
        root = QStringLiteral("/");
    } else {
        root = base.isEmpty() ? currentDir() : withoutTrailingSlash(QDir(base).absolutePath());
    }

    QString path = withoutTrailingSlash(root);
    // SkipEmptyParts also collapses doubled separators such as "kb//x".
    for (const QString &part : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u'.')
            continue;
        if (part == QStringLiteral("..")) {
            // ".." steps back from the path built so far, whose components are already resolved.
            path = QFileInfo(path).path();
            continue;
        }
        const QString dir = path;
        // Under the root the separator is not doubled.
        path = (dir == u'/' ? QString() : dir) + u'/' + matchEntry(dir, part);
    }
    if (folder && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

}  // namespace platform
