/*
 * Converts between QColor and 0x00BBGGRR integers; red sits in the low byte, so 0x0000FF is pure
 * red.
 */
#include "platform/widgets/wincolor.h"

namespace platform {

QColor colorFromWindows(qint64 value, const QColor &fallback)
{
    if (value < 0 || value > 0xFFFFFF)
        return fallback;
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

int windowsFromColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace platform
