/*
 * A table model over a db::Query. m_rows caches the query's report rows, m_fieldIndex maps each
 * GridColumn to a query field, and the query's state supplies the current row and the edit buffer.
 * While the query inserts, the model shows one extra row at insertRow. queryRow and bufferRow
 * translate grid rows, so the row being edited or inserted is read from the live fields instead of
 * the cache. setData checks and converts the typed text by column kind, moves to the row, starts
 * editing and writes the field. Query calls run inside guarded, so exceptions become messages
 * through m_onError or a message box, and positionChanged follows every change of the current row
 * or state.
 */
#include "common/querymodel.h"

#include "common/core/texthelpers.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/widgets/cellroles.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/money.h"

#include <QDateTime>
#include <QRegularExpression>

namespace common {

namespace {

// A date with an optional time of day, written d.M.yyyy or yyyy-MM-dd, the time H:mm or H:mm:ss.
// Invalid when the text is none of these or no real date; a zero date gives a null date.
QDateTime readDateTime(const QString &text, bool *zero = nullptr)
{
    // The patterns are compiled once. The ISO form also takes a 'T' before the time, as in
    // "2027-03-15T08:30:00".
    static const QRegularExpression czech(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QString t = text.trimmed();
    int d = 0, m = 0, y = 0;
    QRegularExpressionMatch match = czech.match(t);
    if (match.hasMatch()) {
        d = match.captured(1).toInt();
        m = match.captured(2).toInt();
        y = match.captured(3).toInt();
    } else if ((match = iso.match(t)).hasMatch()) {
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    } else {
        return {};
    }
    // zero is set before validation because QDate(0,0,0) is invalid. For example, "0000-00-00
    // 00:00:00" sets zero and then returns an invalid value, which cellText shows as an empty
    // cell.
    if (zero)
        *zero = y == 0 && m == 0 && d == 0;
    const QTime time = match.captured(4).isEmpty()
        ? QTime(0, 0)
        : QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    const QDate date(y, m, d);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);   // as written: no daylight-saving shift
}

QString dateText(const QDateTime &t) { return t.date().toString(QStringLiteral("d.M.yyyy")); }

// What the clerk typed into a date or date-time cell: the date as the date fields take it
// ("15.3.2027", "15.03.27", "150327"), then an optional time H:mm or H:mm:ss. Empty text gives
// an invalid value (no date); text that is none of these gives nothing.
std::optional<QDateTime> typedDateTime(const QString &text)
{
    // simplified() collapses runs of whitespace, so " 15.3.2027   8:30 " gives exactly two parts;
    // a third part refuses the text.
    const QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QDateTime();
    if (parts.size() > 2)
        return std::nullopt;
    // The date part is read by core::ctenyDatum against today's date. No date, or an invalid one,
    // refuses the text.
    const std::optional<QDate> date = core::ctenyDatum(parts[0], platform::Clock::today());
    if (!date || !date->isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (parts.size() == 2) {
        // The seconds form is tried first. "8:30" fails it and is then read as H:mm, giving
        // 8:30:00.
        time = QTime::fromString(parts[1], QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(parts[1], QStringLiteral("H:mm"));
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(*date, time, Qt::UTC);
}

}  // namespace

QueryModel::QueryModel(db::Query &query, QObject *parent)
    : QAbstractTableModel(parent), m_query(query)
{
}

void QueryModel::setColumns(const QList<GridColumn> &columns)
{
    // This first reset drops the old columns. reload then resets again to rebuild the field
    // indexes and the cached rows for the new columns.
    beginResetModel();
    m_columns = columns;
    endResetModel();
    reload();
}

void QueryModel::setColumnTitle(int column, const QString &title)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void QueryModel::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].visible = visible;
    emit columnsChanged();
}

void QueryModel::reload()
{
    beginResetModel();
    m_fieldIndex.clear();
    for (const GridColumn &c : std::as_const(m_columns))
        m_fieldIndex << (m_query.isActive() ? m_query.fieldIndex(c.field) : -1);
    // m_rows is a snapshot. It changes only when reload, refreshRows or deleteRecord read it
    // again.
    m_rows = m_query.reportData().rows;
    endResetModel();
    emit positionChanged();
}

void QueryModel::refreshRows()
{
    const qsizetype before = m_rows.size();
    m_rows = m_query.reportData().rows;
    // A post either keeps the row count or adds the one inserted row. Any other change needs a
    // full reset. Example: 10 cached rows become 11 after posting an insert. The grid already
    // showed 11 rows during the insert, so repainting the cells is enough.
    if (m_rows.size() != before && m_rows.size() != before + 1) {
        reload();
        return;
    }
    // A posted new row takes the place the grid already showed for it.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit positionChanged();
}

int QueryModel::insertRow() const
{
    if (m_query.state() != db::Query::State::Insert)
        return -1;
    // The new row sits after the current record, or at the end when the query has no current
    // record. Example: recNo 4 puts it at grid row 5, and cached rows from 5 on shift down by one.
    return m_query.recNo() < 0 ? m_query.recordCount() : m_query.recNo() + 1;
}

int QueryModel::bufferRow() const
{
    if (m_query.state() == db::Query::State::Edit)
        return m_query.recNo();
    return insertRow();
}

// Example with the insert row at 5: grid row 3 maps to query row 3, row 5 gives -1 (the new row is
// not cached), and row 7 maps to query row 6.
int QueryModel::queryRow(int row) const
{
    const int ins = insertRow();
    if (ins < 0 || row < ins)
        return row;
    return row == ins ? -1 : row - 1;
}

int QueryModel::currentRow() const
{
    const int ins = insertRow();
    // While inserting, the new row is current, even though recNo still points at the record it was
    // appended after.
    return ins >= 0 ? ins : m_query.recNo();
}

bool QueryModel::isEditing() const
{
    return m_query.state() == db::Query::State::Edit || m_query.state() == db::Query::State::Insert;
}

bool QueryModel::canModify() const
{
    // Changes need an active, writable query that names a table. Anything else makes every cell
    // read-only and setData refuse.
    return m_query.isActive() && !m_query.isReadOnly() && !m_query.tableName().isEmpty();
}

int QueryModel::maxLength(int column) const
{
    const int fi = m_fieldIndex.value(column, -1);
    // 0 means no limit. Unmapped columns also give 0.
    return fi < 0 || fi >= m_query.fieldCount() ? 0 : m_query.field(fi).maxLength();
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_rows.size()) + (insertRow() >= 0 ? 1 : 0);
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QueryModel::Kind QueryModel::kind(int column) const
{
    const int fi = m_fieldIndex.value(column, -1);
    // Unmapped columns are text. The field type decides first, and the column's CellFormat only
    // marks text fields that hold dates.
    if (fi < 0 || fi >= m_query.fieldCount())
        return Kind::Text;
    const db::Field f = m_query.field(fi);
    if (f.isNumeric())
        return Kind::Number;
    if (f.isDate())
        return Kind::Date;
    if (f.isDateTime())
        return Kind::DateTime;
    switch (m_columns[column].format) {
    case CellFormat::Date: return Kind::DateText;
    case CellFormat::DateTime: return Kind::DateTimeText;
    default: return Kind::Text;
    }
}

QString QueryModel::rawText(int row, int column) const
{
    const int fi = m_fieldIndex.value(column, -1);
    if (fi < 0)
        return {};
    // The edited or inserted row is read from the query's current field values, so typed but
    // unposted values show at once.
    if (row == bufferRow())
        return m_query.field(fi).asString();
    const int qr = queryRow(row);
    if (qr < 0 || qr >= m_rows.size())
        return {};
    const QString text = m_rows[qr].value(fi);
    // A single space in the cached rows is shown as an empty cell.
    return text == QLatin1String(" ") ? QString() : text;
}

QString QueryModel::cellText(int row, int column, int role) const
{
    QString text = rawText(row, column);
    const Kind k = kind(column);
    if (k == Kind::Number)
        return text.replace(QLatin1Char('.'), QLatin1Char(','));   // the decimal comma the clerk types
    if (k == Kind::Text || (role == Qt::EditRole && (k == Kind::DateText || k == Kind::DateTimeText)))
        return text;   // a text column is edited as it is stored
    bool zero = false;
    const QDateTime t = readDateTime(text, &zero);
    // A zero date shows as an empty cell, and text that is not a recognised date is shown
    // unchanged.
    if (zero)
        return {};
    if (!t.isValid())
        return text;
    // Text of ten characters or fewer has no time, so only the date shows. Example: "2027-03-15"
    // shows as "15.3.2027". "2027-03-15 08:30:00" displays as "15.3.2027 8:30" and is edited as
    // "15.3.2027 8:30:00", which typedDateTime reads back.
    if (k == Kind::Date || k == Kind::DateText || text.trimmed().size() <= 10)
        return dateText(t);
    const QString time = t.time().toString(role == Qt::EditRole ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm"));
    return dateText(t) + u' ' + time;
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return kind(index.column()) == Kind::Number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role == platform::MaxLengthRole)
        return maxLength(index.column());
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return cellText(index.row(), index.column(), role);
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? m_columns[section].title : QString();
    // Row indicator: current row, row being edited, new row.
    if (section != currentRow())
        return QString();
    switch (m_query.state()) {
    case db::Query::State::Insert: return QStringLiteral("*");
    case db::Query::State::Edit: return QStringLiteral("I");
    default: return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags QueryModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Unmapped columns stay read-only even when the query can be changed.
    if (canModify() && m_fieldIndex.value(index.column(), -1) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool QueryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !canModify())
        return false;
    const int fi = m_fieldIndex.value(index.column(), -1);
    if (fi < 0)
        return false;
    const QString text = value.toString();
    const QString &title = m_columns[index.column()].title;
    // The value is checked and converted first, and only the write is deferred into store. A
    // refused value therefore neither moves the query nor starts editing.
    std::function<void(db::Field &)> store;
    switch (kind(index.column())) {
    case Kind::Number: {
        // Never rounded: more decimals than hellers, or any in a whole-number column, are refused.
        // An amount left empty is 0,00.
        const bool prazdnaCastka = text.trimmed().isEmpty() && !m_query.field(fi).isInteger();
        const std::optional<platform::Money> number =
            prazdnaCastka ? std::optional(platform::Money()) : platform::Money::parseExact(text);
        // Example: "12,5" in an integer column gives 1250 hellers. 1250 % 100 is not 0, so it is
        // refused. "12" gives 1200 and is accepted.
        if (!number || (m_query.field(fi).isInteger() && number->hellers() % 100 != 0)) {
            refuse(QStringLiteral("„%1“ není číslo (sloupec %2).").arg(text, title));
            return false;
        }
        store = [n = *number](db::Field &f) {
            // Whole amounts are written as integers and others as money. So "3,00" stores the
            // integer 3, while "3,50" stores money.
            if (n.hellers() % 100 == 0)
                f.setInteger(n.hellers() / 100);
            else
                f.setMoney(n);
        };
        break;
    }
    case Kind::Date:
    case Kind::DateTime: {
        const bool withTime = kind(index.column()) == Kind::DateTime;
        const std::optional<QDateTime> typed = typedDateTime(text);
        if (!typed) {
            refuse(QStringLiteral("„%1“ není datum (sloupec %2). Zapište ho jako den.měsíc.rok%3, například %4.")
                     .arg(text, title, withTime ? QStringLiteral(" hodiny:minuty") : QString(),
                          withTime ? QStringLiteral("15.3.2027 8:30") : QStringLiteral("15.3.2027")));
            return false;
        }
        if (withTime)
            store = [t = *typed](db::Field &f) { f.setDateTime(t); };
        else
            store = [d = typed->date()](db::Field &f) { f.setDate(d); };
        break;
    }
    default: {
        const int width = maxLength(index.column());
        if (width > 0 && text.size() > width) {
            refuse(QStringLiteral("Text „%1“ je pro sloupec %2 příliš dlouhý: vejde se do něj nejvýše %3 znaků.")
                     .arg(text, title)
                     .arg(width));
            return false;
        }
        store = [text](db::Field &f) { f.setString(text); };
    }
    }
    // Editing a cell of another row first moves there, which posts any pending edit. If that post
    // or the move fails, the typed value is dropped.
    if (index.row() != currentRow() && !moveTo(index.row()))
        return false;
    // The row is read after the move, because the current row may have changed.
    const int row = currentRow();
    const bool ok = guarded([&] {
        if (!isEditing())
            m_query.edit();
        db::Field f = m_query.field(fi);
        store(f);
    });
    if (ok) {
        // The whole row repaints, and its header switches to the edit indicator.
        emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
        emit positionChanged();
    }
    return ok;
}

bool QueryModel::moveTo(int row)
{
    // Staying on the same row returns without posting, so its edit remains open.
    if (row == currentRow())
        return true;
    if (row < 0 || row >= rowCount())
        return false;
    const int before = currentRow();
    // Leaving a row posts its edit first. A refused post, such as an empty required column, keeps
    // the query on that row.
    if (isEditing() && !postRecord())
        return false;
    const bool ok = guarded([&] { m_query.moveTo(row); });
    if (ok) {
        // The old row's indicator is repainted only if that row still exists after the post.
        if (before >= 0 && before < rowCount())
            emit headerDataChanged(Qt::Vertical, before, before);
        emit headerDataChanged(Qt::Vertical, row, row);
        emit positionChanged();
    }
    return ok;
}

bool QueryModel::insertRecord()
{
    if (isEditing() && !postRecord())
        return false;
    if (!canModify()) {
        fail(QStringLiteral("Data nelze měnit (jen pro čtení)."));
        return false;
    }
    // The reset is needed because rowCount grows by the insert row and later rows shift down. It
    // brackets the append even when the append throws.
    beginResetModel();
    const bool ok = guarded([&] { m_query.append(); });
    endResetModel();
    emit positionChanged();
    return ok;
}

bool QueryModel::editRecord()
{
    const bool ok = guarded([&] { m_query.edit(); });
    if (ok) {
        emit headerDataChanged(Qt::Vertical, currentRow(), currentRow());
        emit positionChanged();
    }
    return ok;
}

// Looks for the first mapped, required column whose value is blank and warns about it. The column
// is named by its title, or by its field name when the title is blank. The warning about a new
// record also says that Esc discards it.
bool QueryModel::missingRequired()
{
    for (int c = 0; c < m_columns.size(); ++c) {
        const int fi = m_fieldIndex.value(c, -1);
        if (fi < 0 || fi >= m_query.fieldCount() || !m_query.field(fi).isRequired()
            || !m_query.field(fi).asString().trimmed().isEmpty())
            continue;
        const QString title = m_columns[c].title.trimmed().isEmpty() ? m_columns[c].field : m_columns[c].title.trimmed();
        const bool novy = m_query.state() == db::Query::State::Insert;
        refuse(QStringLiteral("Vyplňte sloupec %1: bez něj záznam nelze uložit.%2")
                 .arg(title, novy ? QStringLiteral(" Nový záznam zahodíte klávesou Esc.") : QString()));
        return true;
    }
    return false;
}

bool QueryModel::postRecord()
{
    if (!isEditing())
        return true;
    if (missingRequired())
        return false;
    if (!guarded([&] { m_query.post(); }))
        return false;
    // After a successful post, refreshRows rereads the cached rows.
    refreshRows();
    return true;
}

bool QueryModel::cancelRecord()
{
    if (!isEditing())
        return true;
    // The reset covers a cancelled insert, which removes the extra row and moves the current row
    // back.
    beginResetModel();
    m_query.cancel();
    endResetModel();
    emit positionChanged();
    return true;
}

bool QueryModel::deleteRecord()
{
    // Deleting an unposted new row just discards it, without a query delete.
    if (m_query.state() == db::Query::State::Insert)
        return cancelRecord();
    beginResetModel();
    const bool ok = guarded([&] { m_query.deleteRow(); });
    // The cache is reread inside the reset, whether or not the delete succeeded.
    m_rows = m_query.reportData().rows;
    endResetModel();
    emit positionChanged();
    return ok;
}

bool QueryModel::guarded(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const std::exception &e) {
        // Only std::exception is turned into a message. The caller sees false and leaves its state
        // unchanged.
        fail(QString::fromUtf8(e.what()));
        return false;
    }
}

void QueryModel::fail(const QString &message) const
{
    // When m_onError is set, it receives both failed operations here and refused input in refuse.
    // Otherwise fail shows an error and refuse shows a warning.
    if (m_onError)
        m_onError(message);
    else
        platform::showError(message);
}

void QueryModel::refuse(const QString &message) const
{
    if (m_onError)
        m_onError(message);
    else
        platform::showWarning(message);
}

}  // namespace common
