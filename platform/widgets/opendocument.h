#pragma once

#include <QString>

namespace platform {

// Opens a document with the desktop's handler for its type. False when the
// file does not exist or no handler took it.
bool openDocument(const QString &path);

}  // namespace platform
