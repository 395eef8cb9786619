#pragma once

#include <functional>

class QAbstractItemView;
class QApplication;
class QModelIndex;

namespace platform {

// From now on Enter on a focused push button presses it, as Space does, in every window.
// Enter in a field still goes to its dialog.
void enterPressesFocusedButton(QApplication &app);

// A grid whose cells the clerk toggles: Space and Enter toggle the current cell (as the grid's
// double click does), and Tab leaves the grid for the next control instead of moving between cells.
void toggleCellsByKeys(QAbstractItemView &grid, std::function<void(const QModelIndex &)> toggle);

}  // namespace platform
