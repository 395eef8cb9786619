#pragma once

#include <QList>
#include <QString>

namespace platform {

// One file for an archive and the name it gets there.
struct ZipEntry {
    QString file;
    QString name;
};

// Writes a new ZIP archive at path with the files, deflated, each under its name and with its
// file's modification time. An archive already at path is replaced whole, and only once the
// new one is complete. Throws FileError (Czech) when a file cannot be read or the archive
// cannot be written; path then stays as it was.
void writeZip(const QString &path, const QList<ZipEntry> &entries);

}  // namespace platform
