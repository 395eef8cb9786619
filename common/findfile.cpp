/*
 * Runs the TFindFile search. Execute clears Files and calls BeforeExecute. It then searches either
 * the root folder alone or, with Recurse, a breadth-first queue of real subfolders, and finally
 * calls AfterExecute. Each folder goes through searchFolder, where OnNewPath may abort the whole
 * run; entries that pass the attribute mask and the case-blind pattern are appended as full paths.
 * Entry order within a folder comes from the case-blind sort in entriesOf.
 */
#include "common/findfile.h"

#include "platform/base/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QQueue>

#include <algorithm>

namespace {

// Folder entries in the order a Windows search gives them: by name, case-blind.
QFileInfoList entriesOf(const QString &path)
{
    QFileInfoList list = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                  QDir::NoDotAndDotDot);
    std::sort(list.begin(), list.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        // Names equal apart from case, such as "a.txt" and "A.txt", are ordered case-sensitively,
        // so the order is strict and the same on every run.
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    return list;
}

// A real subfolder to descend into: folder links (loops among them) are left alone.
bool isSubfolder(const QFileInfo &entry)
{
    return entry.isDir() && !entry.isSymLink();
}

// The bits that decide whether the search lists an entry.
unsigned specialAttributes(const QFileInfo &entry)
{
    unsigned a = entry.isDir() ? unsigned(TFindFile::ffDirectory) : 0u;
    // Only a leading dot marks an entry hidden here. ffSystem and ffVolumeID are never set by this
    // function.
    if (entry.fileName().startsWith(u'.'))
        a |= TFindFile::ffHidden;
    return a;
}

// A case-blind wildcard match: '*' takes any run of characters and '?' takes one. After a mismatch
// it backtracks only to the last '*', letting it swallow one more character of the name. Example:
// "a*c" against "abc" first fails on 'b' versus 'c', retries with the star taking "b", then
// matches 'c'.
bool globMatch(QStringView name, QStringView pattern)
{
    qsizetype n = 0, p = 0;
    qsizetype starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest, so "abc*" fits "abc".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

}  // namespace

bool TFindFile::matches(const QString &name, const QString &filter)
{
    if (globMatch(name, filter))
        return true;
    // "NAME.*" also stands for "NAME" without an extension, so "*.*" is every name.
    if (filter.endsWith(QStringLiteral(".*")))
        return globMatch(name, QStringView(filter).chopped(2));
    return false;
}

void TFindFile::Execute()
{
    Files.clear();
    if (BeforeExecute)
        BeforeExecute(*this);
    if (!Directory.isEmpty()) {
        QString root = platform::WinPath(Directory);
        // The trailing '/' lets every folder path be joined directly with a bare entry name.
        if (!root.endsWith(u'/'))
            root += u'/';
        if (!Recurse) {
            searchFolder(root);
        } else {
            QQueue<QString> queue;
            queue.enqueue(root);
            while (!queue.isEmpty()) {
                // A folder stays at the head while its subfolders are queued and is dequeued only
                // after it has been searched. An abort leaves the rest of the queue unsearched and
                // ends the run.
                const QString path = queue.head();
                for (const QFileInfo &entry : entriesOf(path)) {
                    if (isSubfolder(entry))
                        queue.enqueue(path + entry.fileName() + u'/');
                }
                if (!searchFolder(path))
                    break;
                queue.dequeue();
            }
        }
    }
    if (AfterExecute)
        AfterExecute(*this);
}

bool TFindFile::searchFolder(const QString &path)
{
    bool abort = false;
    if (OnNewPath)
        OnNewPath(*this, path, abort);
    if (abort)
        return false;
    // Like the Windows search: special entries only when the mask asks for them.
    const unsigned excluded = ~Attributes & (ffHidden | ffSystem | ffVolumeID | ffDirectory);
    for (const QFileInfo &entry : entriesOf(path)) {
        if ((specialAttributes(entry) & excluded) == 0 && matches(entry.fileName(), Filter))
            Files << path + entry.fileName();
    }
    return true;
}
