#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace dbf {
class TDsDbfTable;
}  // namespace dbf

namespace platform {

// Table model over a DBF dataset for grids: row i is the i-th record a walk of the table visits
// (its filter and deleted records applied), column j its j-th field. Texts are Windows-1250 in
// the file; numbers show with a decimal comma ("12,50"), right-aligned, dates as dd.MM.yyyy.
// Column titles are the field names unless given. Edits move the table to the
// row and write through Edit, the field and Post; failures go to the error handler (default:
// the application's error message) and leave the row as it was.
class DbfTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using ErrorHandler = std::function<void(const QString &)>;

    explicit DbfTableModel(dbf::TDsDbfTable &table, QObject *parent = nullptr);
    ~DbfTableModel() override;

    dbf::TDsDbfTable &table() const { return m_table; }
    void setErrorHandler(ErrorHandler handler) { m_onError = std::move(handler); }
    // Titles of columns by field name (upper case); other columns keep the field name.
    void setTitles(const QHash<QString, QString> &titles);
    // The field name of a column.
    QString fieldName(int column) const;
    // The record number shown in a row (0 for none).
    qint64 recNoOfRow(int row) const;
    // Reads the table's records again.
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    dbf::TDsDbfTable &m_table;
    int m_listener = 0;
    std::vector<std::int64_t> m_rows;
    int m_columns = 0;
    ErrorHandler m_onError;
    QHash<QString, QString> m_titles;
};

}  // namespace platform
