/*
 * Implements a table view over a QueryModel that keeps the model's current row and the view's
 * current cell in step, plus a row of navigator buttons that act on the grid's model. CellDelegate
 * commits editor values and remembers an editor whose value the model refused. DbGrid::closeEditor
 * uses that to keep the editor open, and currentChanged holds the row while such an editor stays
 * open. m_syncing marks moves the grid makes itself, so followQuery and currentChanged do not
 * answer each other. finishEditing commits open editors before the navigator acts, and saveOrDrop
 * asks the clerk before discarding a row that cannot be posted.
 */
#include "common/dbgrid.h"

#include "platform/db/query.h"
#include "platform/widgets/cellroles.h"
#include "platform/widgets/dotaz.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>

namespace common {

namespace {

// Shift+Tab arrives as Key_Backtab, so both keys are checked along with Control.
bool isCtrlTab(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) && (key.modifiers() & Qt::ControlModifier);
}

bool isForward(const QKeyEvent &key)
{
    // Backtab, and Tab held with Shift, both count as backward.
    return key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
}

}  // namespace

// Cell editor that takes no more characters than the column holds; Ctrl+Tab in it keeps what
// was typed and leaves the grid. A typed value the model refuses stays in its editor.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DbGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        // Ctrl+Tab commits first. m_refused is read after that commit has set it and before
        // closeEditor clears it through takeRefused; a refused editor stays open and the grid is
        // not left.
        if (editor && event->type() == QEvent::KeyPress && isCtrlTab(static_cast<QKeyEvent &>(*event))) {
            const bool next = isForward(static_cast<QKeyEvent &>(*event));
            emit commitData(editor);
            const bool refused = m_refused == editor;
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (!refused)
                m_grid->leave(next);
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    // The same value refused again in the same editor (focus leaving it, then a button asking
    // for it) is not told twice.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The editor's user property is the value that any standard editor edits.
        const QVariant value = editor->property(editor->metaObject()->userProperty().name());
        // A repeat of the last refused value at the same cell is marked refused without calling
        // setData again, so the model's message shows only once.
        if (m_told == editor && m_toldValue == value && m_toldIndex == index) {
            m_refused = editor;
            return;
        }
        // A taken value clears the memory; a refused one records editor, value and index for the
        // check above.
        const bool taken = model->setData(index, value, Qt::EditRole);
        m_refused = taken ? nullptr : editor;
        m_told = m_refused;
        m_toldValue = taken ? QVariant() : value;
        m_toldIndex = index;
    }

    // Asks without clearing, unlike takeRefused; finishEditing uses it before closeEditor clears
    // the mark.
    bool refused(const QWidget *editor) const { return editor && m_refused == editor; }

    // True once for an editor whose value was just refused: it stays open.
    bool takeRefused(const QWidget *editor)
    {
        if (!editor || m_refused != editor)
            return false;
        m_refused = nullptr;
        return true;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        // MaxLengthRole from the model gives the column's length; zero or no value leaves the
        // editor's default length.
        const int width = index.data(platform::MaxLengthRole).toInt();
        if (line && width > 0)
            line->setMaxLength(width);
        return editor;
    }

private:
    DbGrid *m_grid;
    // QPointer reads as null once the editor is deleted, so a stale editor never matches.
    mutable QPointer<QWidget> m_refused;
    mutable QPointer<QWidget> m_told;
    mutable QVariant m_toldValue;
    mutable QPersistentModelIndex m_toldIndex;
};

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Turns pick mode off, which sets the edit triggers and Tab moving between cells.
    setPickMode(false);
    m_delegate = new CellDelegate(this);
    setItemDelegate(m_delegate);
    // Rows are the font's height plus 6 pixels, and the vertical header is a narrow strip.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
}

void DbGrid::setQueryModel(QueryModel *model)
{
    m_model = model;
    setModel(model);
    // Widths are applied again on a reset, on column changes and on horizontal header changes;
    // positionChanged moves the view to the query's row.
    connect(model, &QueryModel::modelReset, this, &DbGrid::applyColumns);
    connect(model, &QueryModel::columnsChanged, this, &DbGrid::applyColumns);
    connect(model, &QueryModel::headerDataChanged, this, [this](Qt::Orientation o) {
        if (o == Qt::Horizontal)
            applyColumns();
    });
    connect(model, &QueryModel::positionChanged, this, &DbGrid::followQuery);
    applyColumns();
}

void DbGrid::applyColumns()
{
    if (!m_model)
        return;
    const QList<GridColumn> &cols = m_model->columns();
    // Each width is the largest of the set width, the header title's hint and the sampled
    // contents.
    for (int i = 0; i < cols.size(); ++i) {
        // The widths suit a narrower font than ours: neither a title nor a usual value is cut.
        setColumnWidth(i, std::max({cols[i].width, horizontalHeader()->sectionSizeHint(i), contentWidth(i)}));
        setColumnHidden(i, !cols[i].visible);
    }
}

int DbGrid::contentWidth(int column) const
{
    // The first rows stand for the rest; a long text does not take the whole grid.
    constexpr int kRows = 200;
    constexpr int kMost = 320;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int width = 0;
    // At most 200 rows are sampled, and the loop stops once 320 pixels is reached.
    const int rows = std::min(m_model->rowCount(), kRows);
    for (int r = 0; r < rows && width < kMost; ++r) {
        const QModelIndex cell = m_model->index(r, column);
        width = std::max(width, itemDelegateForIndex(cell)->sizeHint(option, cell).width());
    }
    // showGrid() adds one pixel for the grid line: contents 150 wide become 151, and the total is
    // capped at 320.
    return std::min(width + showGrid(), kMost);
}

int DbGrid::columnsWidth() const
{
    // The vertical header, both sides of the frame and the scroll bar's width count whether or not
    // the bar shows; then each shown column is added.
    int width = verticalHeader()->width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; m_model && c < m_model->columnCount(); ++c) {
        if (!isColumnHidden(c))
            width += columnWidth(c);
    }
    return width;
}

void DbGrid::fitWindowToColumns()
{
    QWidget *w = window();
    // The window keeps its width outside the grid: a window of 800 with a grid of 600 and columns
    // of 700 wants 900. The screen's width caps it.
    int wanted = w->width() - width() + columnsWidth();
    if (const QScreen *s = w->screen())
        wanted = std::min(wanted, s->availableGeometry().width());
    // The window only grows, never shrinks.
    if (wanted > w->width())
        w->resize(wanted, w->height());
}

void DbGrid::followQuery()
{
    // A move the grid made itself, or no model, is not followed.
    if (!m_model || m_syncing)
        return;
    const int row = m_model->currentRow();
    m_syncing = true;
    if (row < 0) {
        // No current row in the query clears the view's current cell.
        selectionModel()->clearCurrentIndex();
    } else if (row != currentIndex().row()) {
        // Keeps the column the clerk was in, or column 0 when there was none.
        const int column = std::max(currentIndex().column(), 0);
        // With several rows selectable the selection is the clerk's alone.
        const auto how = multiSelect() ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect;
        selectionModel()->setCurrentIndex(m_model->index(row, column), how);
        scrollTo(currentIndex());
    }
    m_syncing = false;
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_syncing)
        return;
    // An editor still open here holds a value the model refused: the row waits for it.
    if (state() == QAbstractItemView::EditingState && previous.isValid() && current.row() != previous.row()) {
        // Goes back to the previous cell, guarded so this handler does not act on its own move.
        m_syncing = true;
        selectionModel()->setCurrentIndex(previous, multiSelect() ? QItemSelectionModel::NoUpdate
                                                                  : QItemSelectionModel::ClearAndSelect);
        m_syncing = false;
        return;
    }
    // Only a move to another row is told to the model.
    if (!m_model || !current.isValid() || current.row() == m_model->currentRow())
        return;
    // When moveTo fails, the view goes back to the model's row in the same column and leaves the
    // selection as it is.
    if (!m_model->moveTo(current.row())) {
        m_syncing = true;
        selectionModel()->setCurrentIndex(m_model->index(m_model->currentRow(), current.column()),
                                          QItemSelectionModel::NoUpdate);
        m_syncing = false;
    }
}

void DbGrid::setMultiSelect(bool on)
{
    if (on) {
        // A check list: Space or a click toggles a row, the arrows move without changing the choice.
        setSelectionMode(QAbstractItemView::MultiSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
    } else {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectItems);
    }
    // Switching either way drops the clerk's choice.
    clearSelection();
}

bool DbGrid::multiSelect() const
{
    return selectionMode() == QAbstractItemView::MultiSelection;
}

QList<int> DbGrid::selectedRowNumbers() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    // selectedRows lists a row only when all its columns are selected; the numbers are sorted in
    // ascending order.
    const QModelIndexList selected = selectionModel()->selectedRows();
    for (const QModelIndex &i : selected)
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DbGrid::setPickMode(bool on)
{
    m_pick = on;
    // A double click belongs to the dialog (it picks); out of a pick typing or F2 edits.
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                             | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(!on);
}

void DbGrid::keyboardSearch(const QString &search)
{
    // A pick finds by the first shown column (the class), whichever cell is current.
    int first = 0;
    // Finds the first column that is not hidden, falling back to the last one. Outside a pick,
    // first stays 0 and nothing moves.
    while (m_pick && model() && first < model()->columnCount() - 1 && isColumnHidden(first))
        ++first;
    const QModelIndex current = currentIndex();
    // The search looks in the current cell's column, so the current cell first moves to that
    // column in the same row.
    if (m_pick && current.isValid() && current.column() != first)
        selectionModel()->setCurrentIndex(model()->index(current.row(), first),
                                          multiSelect() ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
    QTableView::keyboardSearch(search);
}

bool DbGrid::editable() const
{
    // The grid can be edited only when edit triggers are on and the model allows changes.
    return editTriggers() != QAbstractItemView::NoEditTriggers && m_model && m_model->canModify();
}

bool DbGrid::atEnd(bool next) const
{
    const QModelIndex current = currentIndex();
    // No current cell counts as the end, so Tab leaves.
    if (!model() || !current.isValid())
        return true;
    const int lastRow = model()->rowCount() - 1;
    if (current.row() != (next ? lastRow : 0))
        return false;
    // No shown column further on in the order the clerk sees.
    const QHeaderView *header = horizontalHeader();
    // The grid is at its end only on the last row going forward, or the first row going back, and
    // only when no shown column lies further on in visual order. For example, forward on the last
    // row at visual column 2 of 4 with column 3 hidden gives true.
    const int here = header->visualIndex(current.column());
    for (int v = next ? here + 1 : here - 1; v >= 0 && v < header->count(); v += next ? 1 : -1) {
        if (!isColumnHidden(header->logicalIndex(v)))
            return false;
    }
    return true;
}

void DbGrid::leave(bool next)
{
    // Uses the scroll area's version, skipping QTableView's move from cell to cell, so the focus
    // goes to the next widget.
    QAbstractScrollArea::focusNextPrevChild(next);
}

bool DbGrid::focusNextPrevChild(bool next)
{
    // Tab moves between cells only while the grid can be edited and a cell lies further on;
    // otherwise it leaves the grid.
    if (tabKeyNavigation() && editable() && !atEnd(next))
        return QTableView::focusNextPrevChild(next);
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    if (isCtrlTab(*event)) {
        leave(isForward(*event));
        event->accept();
        return;
    }
    // Esc on a new row never written drops it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_model
        && m_model->query().state() == db::Query::State::Insert && state() != QAbstractItemView::EditingState) {
        // This happens only when no cell editor is open.
        m_model->cancelRecord();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A refused value stays in its cell, with the focus, for the clerk to correct.
    if (m_delegate->takeRefused(editor)) {
        // The focus returns to the editor instead of the view closing it.
        editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Tab in the last cell's editor leaves the grid as Tab in the last cell does.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if ((next || hint == QAbstractItemDelegate::EditPreviousItem) && atEnd(next)) {
        // Closed with NoHint so the view does not move to another cell before the focus leaves.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        leave(next);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

bool DbGrid::finishEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return true;
    bool taken = true;
    // The open editors are the viewport's visible direct children. Each is committed and then
    // closed, and closeEditor keeps a refused one open.
    const QList<QWidget *> editors = viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors) {
        if (editor->isVisible()) {
            commitData(editor);
            // The result is false when any editor's value was refused.
            taken = taken && !m_delegate->refused(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    return taken;
}

void DbGrid::dropEditors()
{
    const QList<QWidget *> editors = viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors) {
        // The base closeEditor with RevertModelCache skips the refused check, so every open editor
        // closes without writing.
        if (editor->isVisible())
            QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
}

bool DbGrid::saveOrDrop()
{
    // Returns true when every editor commits and the row posts; no model counts as posted.
    if (finishEditing() && (!m_model || m_model->postRecord()))
        return true;
    platform::Dotaz ask(QStringLiteral("Neuložený záznam"), {QStringLiteral("Zahodit"), QStringLiteral("Zpět")},
                        platform::DotazIcon::Warning);
    // The wording depends on whether a whole row is being edited or only a typed cell value was
    // refused.
    ask.text = m_model && m_model->isEditing()
        ? QStringLiteral("Rozepsaný záznam nelze uložit. Zahodit ho a zavřít okno?\n"
                         "„Zpět“ nechá okno otevřené, abyste záznam opravili.")
        : QStringLiteral("Zapsanou hodnotu nelze uložit. Zahodit ji a zavřít okno?\n"
                         "„Zpět“ nechá okno otevřené, abyste hodnotu opravili.");
    // Answer 2 is Zpět, so Enter keeps the window open; only the first button, Zahodit, discards.
    ask.defaultAnswer = 2;
    if (ask.execute(window()) != 1)
        return false;
    // The editors close without writing, then the row is cancelled; true lets the window close.
    dropEditors();
    if (m_model)
        m_model->cancelRecord();
    return true;
}

// ---- DbNavigator ----

DbNavigator::DbNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Each button is 32 wide, is not auto-default so it never becomes a dialog's default button,
    // and is named so that button() can find it.
    auto add = [&](const char *name, const QString &text, const QString &hint, void (DbNavigator::*click)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    m_insert = add("nbInsert", QStringLiteral("+"), QStringLiteral("Přidat záznam (Insert)"), &DbNavigator::insertClick);
    m_delete = add("nbDelete", QStringLiteral("\u2212"), QStringLiteral("Smazat záznam (Ctrl+Delete)"), &DbNavigator::deleteClick);
    m_edit = add("nbEdit", QStringLiteral("\u25B2"), QStringLiteral("Upravit záznam"), &DbNavigator::editClick);
    m_post = add("nbPost", QStringLiteral("\u2713"), QStringLiteral("Uložit změny"), &DbNavigator::postClick);
    m_cancel = add("nbCancel", QStringLiteral("\u2717"), QStringLiteral("Zrušit změny"), &DbNavigator::cancelClick);
    // With no grid every button is disabled.
    updateButtons();
}

void DbNavigator::setGrid(DbGrid *grid)
{
    // The shortcuts are rebuilt only when the grid changes; deleting the old ones is harmless when
    // they are still null.
    if (grid != m_grid) {
        delete m_insertKey;
        delete m_deleteKey;
        // In the grid and in a cell being typed into (a cell editor keeps Ctrl+Delete for its text).
        m_insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), grid, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        m_deleteKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), grid, nullptr, nullptr,
                                    Qt::WidgetWithChildrenShortcut);
        // The keys do nothing while their button is disabled.
        connect(m_insertKey, &QShortcut::activated, this, [this] {
            if (m_insert->isEnabled())
                insertClick();
        });
        connect(m_deleteKey, &QShortcut::activated, this, [this] {
            if (m_delete->isEnabled())
                deleteClick();
        });
    }
    m_grid = grid;
    QueryModel *model = grid->queryModel();
    // The buttons follow the model's moves and resets.
    connect(model, &QueryModel::positionChanged, this, &DbNavigator::updateButtons);
    connect(model, &QueryModel::modelReset, this, &DbNavigator::updateButtons);
    updateButtons();
}

QPushButton *DbNavigator::button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

void DbNavigator::updateButtons()
{
    // Insert needs a model that allows changes; delete also needs a current row; edit needs a row
    // not already being edited; post and cancel work only while editing.
    QueryModel *model = m_grid ? m_grid->queryModel() : nullptr;
    const bool can = model && model->canModify();
    const bool editing = can && model->isEditing();
    m_insert->setEnabled(can);
    m_delete->setEnabled(can && model->currentRow() >= 0);
    m_edit->setEnabled(can && !editing && model->currentRow() >= 0);
    m_post->setEnabled(editing);
    m_cancel->setEnabled(editing);
}

void DbNavigator::insertClick()
{
    if (!m_grid)
        return;
    // An editor whose value was refused stops the insert.
    if (!m_grid->finishEditing())
        return;
    m_grid->queryModel()->insertRecord();
    m_grid->setFocus();
}

void DbNavigator::deleteClick()
{
    if (!m_grid)
        return;
    if (!m_grid->finishEditing())
        return;
    // Deletes only on the first button; the default answer is Zpět.
    platform::Dotaz confirm(QStringLiteral("Potvrzení"), {QStringLiteral("Smazat"), QStringLiteral("Zpět")},
                            platform::DotazIcon::Question);
    confirm.text = QStringLiteral("Smazat záznam?");
    confirm.defaultAnswer = 2;
    if (confirm.execute(window()) == 1)
        m_grid->queryModel()->deleteRecord();
}

void DbNavigator::editClick()
{
    // No editor is committed before editing starts.
    if (m_grid)
        m_grid->queryModel()->editRecord();
}

void DbNavigator::postClick()
{
    if (!m_grid)
        return;
    if (!m_grid->finishEditing())
        return;
    // Posts only after every open editor's value has been taken.
    m_grid->queryModel()->postRecord();
}

void DbNavigator::cancelClick()
{
    if (m_grid)
        m_grid->queryModel()->cancelRecord();   // the reset drops a cell being typed into
}

}  // namespace common
