#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Query;
}

namespace common {

// How a column's values show: by the field's type, or as dates or date-times
// for a text field that holds them ("2026-12-15 8:05:00", "15.12.2026 8:05:00").
enum class CellFormat { ByType, Date, DateTime };

// One grid column: the field it shows, its title, width in pixels and visibility.
struct GridColumn {
    QString field;
    QString title;
    int width = 64;
    bool visible = true;
    CellFormat format = CellFormat::ByType;
};

// Table model over a db::Query for data-aware grids. Row i is the query's row i;
// while a row is being inserted it shows as an extra row after the current one
// (where the query puts it on post). Edits write through Query::edit/field/post.
// Dates show as d.M.yyyy, date-times as d.M.yyyy H:mm (edited with their seconds),
// numbers with a decimal comma, right-aligned; typed values are read back the same way.
// Failures go to the error handler (default: the application's error message; a typed value
// the column cannot take, a refusal with the warning icon) and leave the query as it was.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using ErrorHandler = std::function<void(const QString &)>;

    explicit QueryModel(db::Query &query, QObject *parent = nullptr);

    db::Query &query() const { return m_query; }

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    void setColumnTitle(int column, const QString &title);
    void setColumnVisible(int column, bool visible);
    void setErrorHandler(ErrorHandler handler) { m_onError = std::move(handler); }

    // Re-reads the rows; call after the query was opened, closed or changed by code.
    void reload();

    // Grid row of the query's position (the new row while inserting); -1 without rows.
    int currentRow() const;
    bool isEditing() const;
    bool canModify() const;
    // Characters a text column takes at the most (its width in the database); 0: no limit.
    int maxLength(int column) const;

    // Moves the query to a grid row, posting a pending change first.
    bool moveTo(int row);
    // Navigator operations.
    bool insertRecord();
    bool editRecord();
    bool postRecord();
    bool cancelRecord();
    bool deleteRecord();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The query's position or state changed (the navigator follows it).
    void positionChanged();
    void columnsChanged();

private:
    int bufferRow() const;    // grid row shown from the edit buffer, -1 when none
    int insertRow() const;    // grid row of the new row while inserting, -1 otherwise
    int queryRow(int row) const;
    enum class Kind { Text, Number, Date, DateTime, DateText, DateTimeText };
    Kind kind(int column) const;
    QString rawText(int row, int column) const;
    QString cellText(int row, int column, int role) const;
    void refreshRows();
    bool guarded(const std::function<void()> &action);
    // Refuses, naming it, the first shown column the row cannot be written without.
    bool missingRequired();
    void fail(const QString &message) const;
    void refuse(const QString &message) const;

    db::Query &m_query;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndex;
    QList<QStringList> m_rows;
    ErrorHandler m_onError;
};

}  // namespace common
