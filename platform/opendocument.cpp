// Opening a document in the desktop's viewer, apart from the other file helpers, which need no
// desktop (obedar-db runs on servers without one).

#include "platform/files.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform {

bool openDocument(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

}  // namespace platform
