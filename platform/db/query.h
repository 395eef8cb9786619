#pragma once

#include "platform/db/connection.h"
#include "platform/db/rows.h"
#include "platform/base/money.h"
#include "platform/base/reportdata.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace db {

class Query;

// One column of the current row (or of the edit buffer while editing).
class Field {
public:
    Field(Query *q, int index) : m_q(q), m_index(index) {}

    QString name() const;
    // What the clerk reads for the field: its label when one was set, otherwise its name.
    QString displayLabel() const;
    bool isNull() const;
    // Stored text; NULL and a single blank read as the empty text.
    QString asString() const;
    qint64 asInteger() const;             // NULL and empty give 0; non-numbers throw
    platform::Money asMoney() const;      // NULL gives 0; a value not exact in hellers throws
    QDate asDate() const;                 // invalid for NULL or a zero date
    QDateTime asDateTime() const;
    bool isNumeric() const;
    bool isInteger() const;    // a whole-number type
    bool isDate() const;       // DATE
    bool isDateTime() const;   // DATETIME, TIMESTAMP
    bool isBlob() const;
    // Characters a text column holds, from the result's metadata; 0 for numbers.
    int maxLength() const;
    // A new row needs a value here: part of the table's key, or NOT NULL without a default
    // (a column the server numbers itself excepted).
    bool isRequired() const;

    // Only in Edit or Insert state.
    void setString(const QString &v);
    void setInteger(qint64 v);
    void setMoney(platform::Money v);
    void setDate(const QDate &v);        // an invalid date stores NULL
    void setDateTime(const QDateTime &v);
    void setNull();

private:
    Query *m_q;
    int m_index;
};

// A result set held in memory with the dataset operations the dialogs use.
class Query {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Query(Connection &conn);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Connection &connection() { return m_conn; }

    // SQL text, line by line.
    void clearSql();
    void addSql(const QString &line);
    void setSql(const QString &text);
    QString sql() const { return m_sql.join(QLatin1Char('\n')); }

    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    void refresh();                 // re-runs the query, keeping the row on the same key where possible
    // Adds a line with values for its "?" marks (see statement.h).
    template <class A, class... R>
    void addSql(const QString &pattern, const A &first, const R &...rest)
    {
        addSql(db::sql(m_conn, pattern, first, rest...));
    }
    quint64 execSql();              // for statements without rows; gives the rows matched

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_pos; }     // 0-based row index, -1 when empty
    void moveTo(int row);
    bool isEmpty() const { return m_rows.empty(); }

    int fieldCount() const { return int(m_cols.size()); }
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const;   // without regard to case; -1 when missing
    Field field(const QString &name);            // throws DbError when missing
    Field field(int index) { return Field(this, index); }
    // The caption shown for a field instead of its name; kept when the query is reopened.
    void setDisplayLabel(const QString &field, const QString &label);

    // "a;b;c" with as many values; finds the first row whose fields equal them.
    // Numbers compare by value, text exactly or without regard to case.
    bool locate(const QString &keyFields, const QVariantList &values, bool caseInsensitive = false);

    // Row changes of a single-table query, written at once by the table's whole primary key
    // (all columns when the table has none). A query that did not read every key column
    // cannot change rows.
    void edit();
    void append();
    void post();
    void cancel();
    void deleteRow();
    State state() const { return m_state; }
    void setReadOnly(bool ro) { m_readOnly = ro; }
    bool isReadOnly() const { return m_readOnly; }
    void setBeforePost(std::function<void(Query &)> hook) { m_beforePost = std::move(hook); }
    QString tableName() const { return m_table; }

    // The rows for a print: all of them, or just the current one.
    platform::ReportData reportData(bool currentRowOnly = false) const;

private:
    friend class Field;
    struct Column {
        QString name;
        QString orgName;
        QString orgTable;
        int type = 0;
        bool primaryKey = false;
        bool autoIncrement = false;
        bool required = false;
        bool numeric = false;
        bool blob = false;
        int length = 0;
    };

    const Cell &cell(int col) const;
    void setCell(int col, Cell value);
    void requireBrowse(const char *what) const;
    void requireWritable();
    QString whereForRow(const Row &row);
    QString whereForInserted();
    std::vector<int> rowIdentity() const;
    QString columnRef(int col) const;
    QString sqlValue(const Cell &c);
    void reloadRow(int pos, const QString &where);

    Connection &m_conn;
    QStringList m_sql;
    std::vector<Column> m_cols;
    std::vector<Row> m_rows;
    Row m_buffer;
    std::vector<bool> m_changed;
    int m_pos = -1;
    int m_savedPos = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    bool m_readOnly = false;
    QString m_table;
    QString m_database;
    std::vector<int> m_keyCols;       // the primary key's columns in this result
    QStringList m_missingKey;         // key columns the query did not read
    std::function<void(Query &)> m_beforePost;
    QHash<QString, QString> m_labels;   // by field name in lower case
};

}  // namespace db
