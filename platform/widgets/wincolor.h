#pragma once

#include <QColor>

namespace platform {

// Windows colour values as the database keeps them: 0x00BBGGRR. Values with the high byte
// set name a system colour; they come back as fallback.
QColor colorFromWindows(qint64 value, const QColor &fallback);
int windowsFromColor(const QColor &color);

}  // namespace platform
