/*
 * Exposes a DBF table to Qt views. reload copies the record numbers from VisibleRecords into
 * m_rows and the field count into m_columns, and data reads each cell from its record through
 * ReadRecord and dbfValueText. A table listener refreshes only the rows that show the current
 * record when it changes while browsing, and resets the whole model on other events except
 * scrolling. setData first checks the clerk's text with storedText, then moves the table to the
 * record, edits, sets the field and posts, and cancels on an exception.
 */
#include "platform/widgets/dbfmodel.h"

#include "dbf/dataset.h"
#include "platform/base/cp1250.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/widgets/cellroles.h"
#include "platform/widgets/dotaz.h"

#include <QDate>

#include <stdexcept>

namespace platform {

namespace {

bool isNumber(const dbf::TDsField &field)
{
    switch (field.Descriptor().typeLetter()) {
    case 'N': case 'F': case 'I': case '+':
        return true;
    default:
        return false;
    }
}

// Characters a text field holds (a byte each in the file); 0 for other fields.
int textWidth(const dbf::TDsField &field)
{
    return field.Descriptor().typeLetter() == 'C' ? field.Size() : 0;
}

// The clerk's text as the field's SetAsString takes it; false with a message when it does not fit.
bool storedText(const dbf::TDsField &field, const QString &text, std::string &out, QString &error)
{
    const QString t = text.trimmed();
    if (isNumber(field)) {
        QString n = t;
        n.replace(QLatin1Char(','), QLatin1Char('.'));
        if (!n.isEmpty() && !dbf::ParseDecimal(n.toStdString())) {
            error = QStringLiteral("„%1“ není číslo. Zadejte číslo, desetinná místa za čárkou.").arg(text);
            return false;
        }
        out = n.toStdString();
        return true;
    }
    switch (field.Descriptor().typeLetter()) {
    case 'D': {
        if (t.isEmpty()) {
            out.clear();
            return true;
        }
        QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) {
            error = QStringLiteral("„%1“ není datum. Zadejte datum jako den.měsíc.rok.").arg(text);
            return false;
        }
        out = d.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        return true;
    }
    default: {
        QString bad;
        // Text fields use the untrimmed text, so spaces count toward the width. With a width of
        // 10, a 12-byte text fails with a message giving 10 and 12.
        const auto bytes = toCp1250(text, &bad);
        if (!bytes) {
            error = QStringLiteral("Text obsahuje znaky, které soubor neuloží (%1). Opravte je.").arg(bad);
            return false;
        }
        const int width = textWidth(field);
        if (width > 0 && bytes->size() > width) {
            error = QStringLiteral("Text je pro sloupec %1 příliš dlouhý: vejde se do něj nejvýše %2 znaků, zapsáno je %3. "
                                   "Zkraťte ho.")
                        .arg(fromCp1250(QByteArray::fromStdString(field.FieldName())))
                        .arg(width)
                        .arg(bytes->size());
            return false;
        }
        out = bytes->toStdString();
        return true;
    }
    }
}

}  // namespace

DbfTableModel::DbfTableModel(dbf::TDsDbfTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_onError([](const QString &text) { showError(text); })
{
    // The lambda captures this, which is why the destructor removes the listener.
    m_listener = m_table.AddListener([this](dbf::DataEvent event) {
        if (event == dbf::DataEvent::Scrolled)
            return;
        // An empty table gives record number 0; every row holding the current record is reported
        // changed across all its columns.
        if (event == dbf::DataEvent::RecordChanged && m_table.Active() && m_table.State() == dbf::DataSetState::Browse) {
            const qint64 recNo = m_table.IsEmpty() ? 0 : m_table.RecNo();
            for (std::size_t i = 0; i < m_rows.size(); ++i)
                if (m_rows[i] == recNo)
                    emit dataChanged(index(int(i), 0), index(int(i), m_columns - 1));
            return;
        }
        // Any other event, and a record change outside Browse, rebuilds the rows and resets the
        // model.
        reload();
    });
    reload();
}

DbfTableModel::~DbfTableModel()
{
    m_table.RemoveListener(m_listener);
}

void DbfTableModel::reload()
{
    beginResetModel();
    // The row list is a snapshot; it changes only on reload.
    m_rows = m_table.VisibleRecords();
    m_columns = m_table.Active() ? m_table.FieldCount() : 0;
    endResetModel();
}

qint64 DbfTableModel::recNoOfRow(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[std::size_t(row)] : 0;
}

int DbfTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DbfTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DbfTableModel::data(const QModelIndex &index, int role) const
{
    // Checked against the table's live field count rather than m_columns.
    if (!index.isValid() || index.column() >= m_table.FieldCount())
        return QVariant();
    const dbf::TDsField &field = m_table.Fields(index.column());
    if (role == Qt::TextAlignmentRole)
        return isNumber(field) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role == MaxLengthRole)
        return textWidth(field);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    // Each cell reads its whole record image; a failed read shows an empty cell.
    std::vector<char> image;
    if (!m_table.ReadRecord(recNoOfRow(index.row()), image))
        return QVariant();
    QString text = dbfValueText(m_table, field, image, DbfDateForm::Clerk);
    if (isNumber(field))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QVariant DbfTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_table.FieldCount())
        return QVariant();
    const QString name = fieldName(section);
    // Titles are looked up by the upper-cased field name, with the field name as the fallback.
    return m_titles.value(name.toUpper(), name);
}

void DbfTableModel::setTitles(const QHash<QString, QString> &titles)
{
    m_titles = titles;
    if (m_columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

QString DbfTableModel::fieldName(int column) const
{
    if (column < 0 || column >= m_table.FieldCount())
        return QString();
    return fromCp1250(QByteArray::fromStdString(m_table.Fields(column).FieldName()));
}

Qt::ItemFlags DbfTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || m_table.ReadOnly() || index.column() >= m_table.FieldCount())
        return f;
    const dbf::TDsField &field = m_table.Fields(index.column());
    const dbf::TFieldType t = field.DataType();
    // Only these types become editable; other field types stay read-only.
    if (t == dbf::TFieldType::ftString || t == dbf::TFieldType::ftFloat || t == dbf::TFieldType::ftInteger ||
        t == dbf::TFieldType::ftDate || t == dbf::TFieldType::ftBoolean)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DbfTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    dbf::TDsField &field = m_table.Fields(index.column());
    std::string text;
    QString error;
    if (!storedText(field, value.toString(), text, error)) {
        m_onError(error);
        return false;
    }
    try {
        m_table.SetRecNo(recNoOfRow(index.row()));
        m_table.Edit();
        field.SetAsString(text);
        m_table.Post();
    } catch (const std::exception &e) {
        // Cancel drops the pending edit, so the record keeps its stored values.
        m_table.Cancel();
        m_onError(QString::fromLocal8Bit(e.what()));
        return false;
    }
    // The whole row is reported changed, from column 0 to the last.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(m_columns - 1));
    return true;
}

}  // namespace platform
