/*
 * Opens an existing regular file with the desktop's application for its type, through a file URL
 * to its absolute path.
 */
#include "platform/widgets/opendocument.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform {

bool openDocument(const QString &path)
{
    const QFileInfo info(path);
    // Directories and missing paths are refused before anything is opened.
    if (!info.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

}  // namespace platform
