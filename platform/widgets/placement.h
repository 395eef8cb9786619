#pragma once

#include <QMargins>
#include <QRect>

class QApplication;

namespace platform {

// Where a window goes: as it stands when it lies wholly in the screen's free area, otherwise
// centred on its owner (on the screen when it has none) and moved or, when larger than the
// free area, shrunk until it lies wholly in it. Rectangles with the window frame.
QRect placeOnScreen(const QRect &window, const QRect &owner, const QRect &screen);

// Where a window's inner rectangle (without its frame) goes so that its frame lies as
// placeOnScreen puts it. A frame the window manager has not drawn yet (no margins: a window
// at its first show) is taken to be as wide as its owner's, and never narrower than a usual
// title bar and border: an owner's frame may be unknown too.
QRect placeInnerOnScreen(const QRect &inner, QMargins frame, const QMargins &ownerFrame, const QRect &owner,
                         const QRect &screen);

// Every dialog and owned window the program shows from now on opens wholly on the screen
// that holds its owner; one whose frame turns out larger once drawn is placed again then.
void keepDialogsOnScreen(QApplication &app);

}  // namespace platform
