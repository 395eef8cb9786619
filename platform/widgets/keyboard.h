#pragma once

#include <functional>

class QAbstractItemView;
class QApplication;
class QModelIndex;
class QWidget;

namespace platform {

// From now on Enter on a focused push or tool button presses it, as Space does, in every window.
// Enter in a field still goes to its dialog.
void enterPressesFocusedButton(QApplication &app);

// From now on Tab and Shift+Tab pass read-only fields (shown values) in every window; a click
// still puts the cursor into one.
void tabPassesReadOnlyFields(QApplication &app);

// A field that only shows its value: a read-only line edit or spin box.
bool isReadOnlyField(const QWidget &widget);

// A grid that only shows rows: Tab, Shift+Tab and Ctrl+Tab leave it at once for the next or
// previous control; the arrows move between its rows.
void tabLeavesGrid(QAbstractItemView &grid);

// A grid whose cells the clerk toggles: Space and Enter toggle the current cell (as the grid's
// double click does), and Tab leaves the grid for the next control instead of moving between cells
// (as tabLeavesGrid).
void toggleCellsByKeys(QAbstractItemView &grid, std::function<void(const QModelIndex &)> toggle);

}  // namespace platform
