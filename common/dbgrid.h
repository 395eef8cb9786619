#pragma once

#include "common/querymodel.h"

#include <QList>
#include <QPointer>
#include <QTableView>
#include <QWidget>

class QPushButton;
class QShortcut;

namespace common {

class CellDelegate;

// Data-aware grid over a QueryModel: its current row is the query's position,
// columns take their titles, widths and visibility from the model.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);

    void setQueryModel(QueryModel *model);
    QueryModel *queryModel() const { return m_model; }

    // Several rows may be selected: Space or a click toggles the current row, moving keeps the
    // choice; switching it off clears the selection.
    void setMultiSelect(bool on);
    bool multiSelect() const;
    // Selected rows in the grid's order.
    QList<int> selectedRowNumbers() const;

    // Width that shows every visible column with the row header, the frame and a vertical scroll bar.
    int columnsWidth() const;
    // Widens the grid's window so that every column is in sight, as far as its screen allows.
    void fitWindowToColumns();

    // Hands a cell being typed into to the model (before post and the like); false when the
    // model refused the typed value, which then stays in its cell with the focus.
    bool finishEditing();
    // Before the grid's window closes: the cell being typed into and the row being edited are
    // written. What cannot be written is dropped only when the clerk says so; false: the window
    // stays open with it.
    bool saveOrDrop();

    // A picker's grid: typing finds a row by its first column and edits nothing, Tab leaves the
    // grid. Off: typing or F2 edits the cell and Tab moves between cells.
    void setPickMode(bool on);
    bool pickMode() const { return m_pick; }

    void keyboardSearch(const QString &search) override;

    // Tab moves between the cells of an editable grid and leaves it after its last cell (Shift+Tab
    // before its first); Ctrl+Tab and Ctrl+Shift+Tab always leave it. Without cells to edit Tab
    // leaves at once.
    void leave(bool next);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool editable() const;
    // Closes the cell editors without handing their text to the model.
    void dropEditors();
    // The current cell is the last one Tab reaches (next) or the first one Shift+Tab reaches.
    bool atEnd(bool next) const;
    void applyColumns();
    int contentWidth(int column) const;
    void followQuery();

    QueryModel *m_model = nullptr;
    CellDelegate *m_delegate = nullptr;
    bool m_syncing = false;
    bool m_pick = false;
};

// The navigator below a grid: insert, delete, edit, post and cancel. In its grid Insert adds a
// row and Ctrl+Delete deletes one, as its buttons do.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DbNavigator(QWidget *parent = nullptr);

    void setGrid(DbGrid *grid);
    QPushButton *button(const QString &objectName) const;

    void insertClick();
    void deleteClick();   // asks first
    void editClick();
    void postClick();
    void cancelClick();

private:
    void updateButtons();

    DbGrid *m_grid = nullptr;
    QPointer<QShortcut> m_insertKey;   // owned by the grid
    QPointer<QShortcut> m_deleteKey;
    QPushButton *m_insert;
    QPushButton *m_delete;
    QPushButton *m_edit;
    QPushButton *m_post;
    QPushButton *m_cancel;
};

}  // namespace common
