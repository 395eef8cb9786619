/*
 * Dialog that moves an open db::Query to a row found by one field's value. In plain mode the user
 * types a template, and accepting locates the matching row. In extended mode cbFieldsChange walks
 * every row, storing its record number in m_rowBookmarks and its text in m_rowTexts, and lists the
 * texts. Selecting an entry moves the data set to that entry's row. Context mode filters the list
 * to entries containing the template. An event filter on every control routes arrow keys to the
 * list. Cancelling restores the row saved at construction.
 */
#include "common/searchform.h"

#include "platform/widgets/busycursor.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Case-insensitive comparison by the clerk's (Czech) rules.
int compareText(const QString &a, const QString &b)
{
    // Built once on first use and shared by every comparison afterwards.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Czech, QLocale::Czechia));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

bool beginsWith(const QString &entry, const QString &text)
{
    // Only the first text.size() characters of entry are compared. Entry "Novák" with text "nov"
    // compares "Nov" to "nov", which is equal when case is ignored.
    return compareText(entry.left(text.size()), text) == 0;
}

// Holds an index into m_rowBookmarks, not the list position, so an entry keeps its row after
// filtering.
constexpr int kRowRole = Qt::UserRole;

}  // namespace

// m_savedRow is taken here, before any search can move the data set, so cancelling can return to
// it.
TSearchForm2::TSearchForm2(QWidget *owner, int width, const QString &initialField, const QStringList &fields,
                           db::Query &dataSet)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_dataSet(dataSet), m_savedRow(dataSet.recNo())
{
    setObjectName(QStringLiteral("SearchForm2"));
    setWindowTitle(QStringLiteral("Hledat"));
    if (owner)
        setFont(owner->window()->font());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    patop = new QWidget(this);
    patop->setObjectName(QStringLiteral("patop"));
    auto *top = new QHBoxLayout(patop);
    top->addWidget(new QLabel(QStringLiteral("Prohledávat"), patop));
    cbFields = new QComboBox(patop);
    cbFields->setObjectName(QStringLiteral("cbFields"));
    top->addWidget(cbFields, 1);
    top->addWidget(new QLabel(QStringLiteral("Co hledat"), patop));
    edtemplate = new QLineEdit(patop);
    edtemplate->setObjectName(QStringLiteral("edtemplate"));
    top->addWidget(edtemplate, 2);
    layout->addWidget(patop);

    pamiddle = new QWidget(this);
    pamiddle->setObjectName(QStringLiteral("pamiddle"));
    auto *middle = new QVBoxLayout(pamiddle);
    middle->setContentsMargins(4, 0, 4, 0);
    lbfindvalues = new QListWidget(pamiddle);
    lbfindvalues->setObjectName(QStringLiteral("lbfindvalues"));
    lbfindvalues->setSelectionMode(QAbstractItemView::SingleSelection);
    lbfindvalues->setUniformItemSizes(true);
    middle->addWidget(lbfindvalues);
    layout->addWidget(pamiddle, 1);

    pabottom = new QWidget(this);
    pabottom->setObjectName(QStringLiteral("pabottom"));
    auto *bottom = new QHBoxLayout(pabottom);
    btok = new QPushButton(QStringLiteral("převzít"), pabottom);
    btok->setObjectName(QStringLiteral("btok"));
    btcancel = new QPushButton(QStringLiteral("storno"), pabottom);
    btcancel->setObjectName(QStringLiteral("btcancel"));
    // With auto-default off, a focused button does not become the default; UpdateOkDefault alone
    // decides that.
    for (QPushButton *b : {btok, btcancel})
        b->setAutoDefault(false);
    ckExtendedSearch = new QCheckBox(QStringLiteral("zobrazit výběr"), pabottom);
    ckExtendedSearch->setObjectName(QStringLiteral("ckExtendedSearch"));
    ckContext = new QCheckBox(QStringLiteral("hledat i části"), pabottom);
    ckContext->setObjectName(QStringLiteral("ckContext"));
    ckContext->setVisible(false);
    bottom->addWidget(btok);
    bottom->addWidget(btcancel);
    bottom->addWidget(ckExtendedSearch);
    bottom->addWidget(ckContext);
    bottom->addStretch();
    layout->addWidget(pabottom);
    // The list panel and ckContext appear only once extended search is ticked.
    pamiddle->hide();

    btok->setDefault(true);
    resize(width, height());

    connect(btok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btcancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ckExtendedSearch, &QCheckBox::toggled, this, &TSearchForm2::ckExtendedSearchClick);
    connect(ckContext, &QCheckBox::toggled, this, &TSearchForm2::ckContextClick);
    connect(edtemplate, &QLineEdit::textChanged, this, &TSearchForm2::edTemplateChange);
    connect(lbfindvalues, &QListWidget::currentRowChanged, this, &TSearchForm2::listCurrentChanged);
    connect(lbfindvalues, &QListWidget::itemDoubleClicked, btok, &QPushButton::click);
    // Every control is filtered, so arrow keys drive the list wherever focus is.
    for (QWidget *w : std::initializer_list<QWidget *>{cbFields, edtemplate, lbfindvalues, btok, btcancel,
                                                       ckExtendedSearch, ckContext})
        w->installEventFilter(this);

    // cbFieldsChange is connected only after FillFields, so selecting the initial item does not
    // fire it. FillFields calls it directly once instead.
    m_field = initialField;
    FillFields(initialField, fields);
    connect(cbFields, &QComboBox::currentIndexChanged, this, &TSearchForm2::cbFieldsChange);
}

bool TSearchForm2::usable() const
{
    return cbFields->count() > 0;
}

void TSearchForm2::FillFields(const QString &initialField, const QStringList &fields)
{
    QStringList names;
    // With no names given, every non-blob field is offered. Given names missing from the data set
    // are dropped, and the data set's own spelling of each name is kept.
    if (fields.isEmpty()) {
        for (int i = 0; i < m_dataSet.fieldCount(); ++i) {
            if (!m_dataSet.field(i).isBlob())
                names << m_dataSet.field(i).name();
        }
    } else {
        for (const QString &name : fields) {
            if (m_dataSet.fieldIndex(name) >= 0)
                names << m_dataSet.field(m_dataSet.fieldIndex(name)).name();
        }
    }
    int selected = -1;
    for (const QString &name : std::as_const(names)) {
        // The clerk reads the field's caption; the search goes by its name.
        cbFields->addItem(m_dataSet.field(m_dataSet.fieldIndex(name)).displayLabel(), name);
        // The first name equal to initialField, ignoring case, becomes current; with no match, the
        // first item does.
        if (selected < 0 && name.compare(initialField, Qt::CaseInsensitive) == 0)
            selected = cbFields->count() - 1;
    }
    if (cbFields->count() == 0)
        return;
    cbFields->setCurrentIndex(selected < 0 ? 0 : selected);
    // Lets the drop-down show every field without scrolling.
    cbFields->setMaxVisibleItems(cbFields->count());
    cbFieldsChange();
}

void TSearchForm2::cbFieldsChange()
{
    m_field = cbFields->currentData().toString();
    // Every field of a query holds data, so both ways of searching are open.
    ckExtendedSearch->setEnabled(true);
    // In plain mode the template is cleared without raising edTemplateChange, and no list is
    // built.
    if (!ckExtendedSearch->isChecked()) {
        const QSignalBlocker block(edtemplate);
        edtemplate->clear();
    } else {
        {
            const platform::BusyCursor busy;
            lbfindvalues->setUpdatesEnabled(false);
            {
                const QSignalBlocker block(lbfindvalues);
                lbfindvalues->clear();
            }
            m_rowBookmarks.clear();
            m_rowTexts.clear();
            const int fi = m_dataSet.fieldIndex(m_field);
            const QSignalBlocker block(lbfindvalues);
            // The walk moves the data set's cursor. Signals are blocked so listCurrentChanged
            // cannot move it as well. For example, the third row visited gets index 2, and its
            // record number is stored at m_rowBookmarks[2].
            for (m_dataSet.first(); !m_dataSet.eof(); m_dataSet.next()) {
                const int index = int(m_rowBookmarks.size());
                m_rowBookmarks << m_dataSet.recNo();
                m_rowTexts.append({m_dataSet.field(fi).asString(), index});
                addEntry(m_rowTexts.last().text, index);
            }
            // Returning to the first row here is followed by setCurrentRow(0), which moves the
            // data set to entry 0's row.
            m_dataSet.first();
            lbfindvalues->setUpdatesEnabled(true);
        }
        {
            const QSignalBlocker block(edtemplate);
            // Context mode starts with an empty template, which shows the whole list. Prefix mode
            // starts with the first entry's text.
            if (ckContext->isChecked())
                edtemplate->clear();
            else if (lbfindvalues->count() > 0)
                edtemplate->setText(lbfindvalues->item(0)->text());
        }
        // Not blocked, so listCurrentChanged moves the data set to this entry's row.
        if (lbfindvalues->count() > 0)
            lbfindvalues->setCurrentRow(0);
    }
    // Focus is not taken while the field drop-down is open.
    if (isVisible() && !cbFields->view()->isVisible())
        edtemplate->setFocus();
    UpdateOkDefault();
}

void TSearchForm2::ckExtendedSearchClick()
{
    // Showing or hiding ckContext, resizing, and rebuilding the list all follow the extended check
    // box.
    ckContext->setVisible(ckExtendedSearch->isChecked());
    resizeForList();
    cbFieldsChange();
}

void TSearchForm2::ckContextClick()
{
    // Before the dialog is shown, the template is cleared silently, so a preset context mode
    // starts with the full list.
    if (isVisible()) {
        edtemplate->setFocus();
    } else {
        const QSignalBlocker block(edtemplate);
        edtemplate->clear();
    }
    FilterValues(edtemplate->text());
    edtemplate->selectAll();
    UpdateOkDefault();
}

void TSearchForm2::edTemplateChange(const QString &text)
{
    if (ckExtendedSearch->isChecked()) {
        if (ckContext->isChecked()) {
            FilterValues(text);
        } else {
            // Prefix mode searches the entries currently shown, in their shown order.
            QStringList entries;
            for (int i = 0; i < lbfindvalues->count(); ++i)
                entries << lbfindvalues->item(i)->text();
            const int found = FindPrefix(entries, text);
            if (found >= 0)
                lbfindvalues->setCurrentRow(found);
        }
    }
    UpdateOkDefault();
}

int TSearchForm2::FindPrefix(const QStringList &entries, const QString &text)
{
    if (text.isEmpty())
        return -1;
    bool sorted = true;
    // The order is checked on every call, comparing each neighbouring pair with the same collator.
    for (qsizetype i = 1; i < entries.size() && sorted; ++i)
        sorted = compareText(entries[i - 1], entries[i]) <= 0;
    if (!sorted) {
        // The data set's order (diners by class) is not the text's order: take the first match.
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (beginsWith(entries[i], text))
                return int(i);
        }
        return -1;
    }
    // Ascending entries: the first whose beginning is not smaller than the text.
    qsizetype low = 0;
    qsizetype high = entries.size() - 1;
    bool found = false;
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        // Lower-bound search on each entry's leading part. For entries Adam, Bára, Cyril and text
        // "b": middle 1 gives "B", equal, so high becomes 0. Middle 0 gives "A", smaller, so low
        // becomes 1, and 1 is returned. The result is -1 only when every leading part is smaller
        // than text.
        if (compareText(entries[middle].left(text.size()), text) < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            found = true;
        }
    }
    return found ? int(low) : -1;
}

void TSearchForm2::FilterValues(const QString &text)
{
    if (!ckExtendedSearch->isChecked())
        return;
    // An empty template shows every entry even in context mode. Matching upper-cases both sides
    // and does not use the collator.
    const bool byPart = ckContext->isChecked() && !text.isEmpty();
    const QString upper = text.toUpper();
    lbfindvalues->setUpdatesEnabled(false);
    {
        const QSignalBlocker block(lbfindvalues);
        lbfindvalues->clear();
        for (const RowText &rt : std::as_const(m_rowTexts)) {
            // rt.row travels with the entry, so a filtered entry still maps to its own row.
            if (!byPart || rt.text.toUpper().contains(upper))
                addEntry(rt.text, rt.row);
        }
    }
    lbfindvalues->setUpdatesEnabled(true);
    // In prefix mode the template takes the first remaining entry without re-running the search.
    if (!ckContext->isChecked() && lbfindvalues->count() > 0) {
        const QSignalBlocker block(edtemplate);
        edtemplate->setText(lbfindvalues->item(0)->text());
    }
    if (lbfindvalues->count() > 0)
        lbfindvalues->setCurrentRow(0);
    UpdateOkDefault();
}

void TSearchForm2::addEntry(const QString &text, int row)
{
    auto *item = new QListWidgetItem(text);
    item->setData(kRowRole, row);
    // A fixed height that matches the item height resizeForList reserves for each row.
    item->setSizeHint(QSize(1, lbfindvalues->fontMetrics().height() + 2));
    lbfindvalues->addItem(item);
}

void TSearchForm2::listCurrentChanged(int entry)
{
    if (entry < 0)
        return;
    QListWidgetItem *item = lbfindvalues->item(entry);
    // The data set always stands on the row of the selected entry.
    const int row = m_rowBookmarks.value(item->data(kRowRole).toInt(), -1);
    if (row >= 0 && m_dataSet.recNo() != row) {
        try {
            // A failed move is shown to the user and goes no further.
            m_dataSet.moveTo(row);
        } catch (const std::exception &e) {
            platform::showError(e, this);
        }
    }
    // The template follows the list only while the user is in the list and not filtering by part;
    // otherwise the template would be overwritten while being typed.
    if (lbfindvalues->hasFocus() && !ckContext->isChecked())
        putTemplate(item->text());
    UpdateOkDefault();
}

void TSearchForm2::putTemplate(const QString &text)
{
    {
        // Blocked so that edTemplateChange does not search again on text taken from the list.
        const QSignalBlocker block(edtemplate);
        edtemplate->setText(text);
    }
    edtemplate->selectAll();
}

void TSearchForm2::resizeForList()
{
    // The top and bottom panels' hints plus a fixed margin. Extended mode adds room for ten rows,
    // one pixel apart, plus the list's frame.
    int h = patop->sizeHint().height() + pabottom->sizeHint().height() + 35;
    if (ckExtendedSearch->isChecked()) {
        const int itemHeight = lbfindvalues->fontMetrics().height() + 2;
        h += 10 * (itemHeight + 1) + 2 * lbfindvalues->frameWidth();
        pamiddle->show();
    } else {
        pamiddle->hide();
    }
    resize(width(), h);
}

void TSearchForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows raised by the window system are skipped. Other shows re-size the dialog, centre it
    // over the owner's window and focus the template.
    if (event->spontaneous())
        return;
    resizeForList();
    if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->frameGeometry().center() - rect().center());
    raise();
    activateWindow();
    edtemplate->setFocus();
}

bool TSearchForm2::eventFilter(QObject *watched, QEvent *event)
{
    // While childKey forwards a copy to the list, the list's own filter must let it through
    // untouched.
    if (event->type() != QEvent::KeyPress || m_forwarding)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    bool consumed = false;
    if (watched == cbFields) {
        // Enter in the field box goes on to the template.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            edtemplate->setFocus();
            consumed = true;
        }
    } else {
        // Any control but the field box, including the list itself, has its arrow keys turned into
        // a forwarded copy. Only the template checks for characters not allowed in a number.
        consumed = childKey(key) || (watched == edtemplate && templateKey(key));
    }
    UpdateOkDefault();
    return consumed || QDialog::eventFilter(watched, event);
}

bool TSearchForm2::childKey(QKeyEvent *key)
{
    if (!ckExtendedSearch->isChecked())
        return false;
    int code = key->key();
    if (code != Qt::Key_Up && code != Qt::Key_Down && code != Qt::Key_PageUp && code != Qt::Key_PageDown)
        return false;
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Ctrl+PgUp becomes Home and Ctrl+PgDn becomes End. Any other modifiers are dropped from the
    // forwarded key.
    if (mods == Qt::ControlModifier)
        code = code == Qt::Key_PageUp ? Qt::Key_Home : code == Qt::Key_PageDown ? Qt::Key_End : code;
    QKeyEvent forwarded(QEvent::KeyPress, code, Qt::NoModifier);
    m_forwarding = true;
    QCoreApplication::sendEvent(lbfindvalues, &forwarded);
    m_forwarding = false;
    // Lets the list settle its new current row before it is read below.
    QCoreApplication::processEvents();
    if (!ckContext->isChecked() && lbfindvalues->currentItem())
        putTemplate(lbfindvalues->currentItem()->text());
    return true;
}

bool TSearchForm2::templateKey(QKeyEvent *key)
{
    // An extended search with an empty template accepts any key. Otherwise a numeric field takes
    // only digits, signs, comma and dot, and other printable keys beep and are swallowed.
    if (ckExtendedSearch->isChecked() && edtemplate->text().isEmpty())
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || !fieldIsNumeric())
        return false;
    if (QStringLiteral("0123456789+-,.").contains(text.at(0)))
        return false;
    QApplication::beep();
    return true;
}

bool TSearchForm2::fieldIsNumeric() const
{
    const int fi = m_dataSet.fieldIndex(m_field);
    return fi >= 0 && m_dataSet.field(fi).isNumeric();
}

void TSearchForm2::UpdateOkDefault()
{
    bool isDefault = true;
    if (ckExtendedSearch->isChecked()) {
        QListWidgetItem *item = lbfindvalues->currentItem();
        // OK is default only with a selected entry that is matched by part or equals the template
        // exactly. For example, template "Nov" with entry "Novák" leaves OK without default.
        isDefault = item && item->isSelected() && (ckContext->isChecked() || edtemplate->text() == item->text());
    }
    btok->setDefault(isDefault);
}

bool TSearchForm2::LocateTemplate()
{
    const platform::BusyCursor busy;
    return m_dataSet.locate(m_field, {edtemplate->text()}, true);
}

void TSearchForm2::done(int result)
{
    if (result == QDialog::Accepted) {
        // Plain mode accepts only when the template is located. On failure the message is shown
        // and the dialog stays open. Extended mode already stands on the selected row.
        if (!ckExtendedSearch->isChecked() && !LocateTemplate()) {
            QApplication::beep();
            platform::Dotaz error(QStringLiteral("Error"), {QStringLiteral("OK")}, platform::DotazIcon::Stop);
            error.text = QStringLiteral("Record not found");
            error.execute(this);
            return;
        }
    } else if (m_savedRow >= 0 && m_dataSet.isActive()) {
        m_dataSet.moveTo(m_savedRow);
    }
    QDialog::done(result);
}

int GetShiftState()
{
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    // Flags are OR-ed, so Shift with Ctrl held gives 1 | 4 = 5.
    return (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::AltModifier ? 2 : 0) | (mods & Qt::ControlModifier ? 4 : 0);
}
