#pragma once

#include "platform/db/connection.h"
#include "platform/base/reportdata.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace db {

// A statement of a script failed; index counts from 0.
class ScriptError : public DbError {
public:
    ScriptError(int index, const QString &statement, const DbError &cause);
    int index() const { return m_index; }
    QString statement() const { return m_statement; }

private:
    int m_index;
    QString m_statement;
};

// Splits at ";" outside quotes, backquotes and comments; empty statements are dropped.
QStringList splitScript(const QString &script);

// The rows of a one-row INSERT ("... VALUES (?,...,?)"), sent with its values bound as arrays
// where the server takes them; values in the server's encoding, row by row. A row takes
// exactly the statement's number of values: endRow() refuses any other count.
class BulkRows {
public:
    BulkRows(QByteArray sql, int columns);

    void add(QByteArrayView value)
    {
        m_data += value;
        m_ends.push_back(m_data.size());
        m_nulls.push_back(0);
    }
    void addNull()
    {
        m_ends.push_back(m_data.size());
        m_nulls.push_back(1);
    }
    // Ends the row the values since the last one belong to (DbError when they are not a row).
    void endRow();

    const QByteArray &sql() const { return m_sql; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    // No value waits for the end of its row.
    bool complete() const { return m_ends.size() == size_t(m_rows) * size_t(m_columns); }
    // Value k of the rows, counted row by row.
    QByteArrayView value(size_t k) const
    {
        const qsizetype start = k > 0 ? m_ends[k - 1] : 0;
        return QByteArrayView(m_data).sliced(start, m_ends[k] - start);
    }
    bool isNull(size_t k) const { return m_nulls[k] != 0; }

private:
    QByteArray m_sql;
    int m_columns;
    int m_rows = 0;
    QByteArray m_data;               // the values one after another
    std::vector<qsizetype> m_ends;   // where each value ends in data
    std::vector<char> m_nulls;       // beside ends
};

// One statement of a script already in the server's encoding (Connection::encode), as the
// program built it: index is its number in the script (from 0); parts are whole statements
// that together do what it does (the rows of a long INSERT in parts), sent together as far as
// the server's packet limit allows. bulk, where set, carries the same rows as the parts: it
// goes instead of them where the server takes bound arrays.
struct EncodedStatement {
    int index = 0;
    QList<QByteArray> parts;
    std::shared_ptr<const BulkRows> bulk;
};

// Runs a script statement by statement; the first error stops it.
class ScriptRunner {
public:
    explicit ScriptRunner(Connection &conn) : m_conn(conn) {}

    void clear();
    void addLine(const QString &line) { m_lines << line; }
    void setScript(const QString &text);
    // The script's text (its lines in the server's encoding, each ended by CR LF) and the
    // statements made of it, run as they are: the text is not split again.
    void setStatements(const QByteArray &text, QList<EncodedStatement> statements);
    QString script() const;

    // With inTransaction the statements run between START TRANSACTION and COMMIT, and a
    // failure rolls them all back; the script's own lines that begin or commit a transaction
    // are left to that guard then.
    void execute(bool inTransaction = false);

    int statementCount() const { return m_lastCount; }
    // Rows of the last statement that returned any (a CALL may).
    const platform::ReportData &lastRows() const { return m_rows; }

private:
    void run(const QList<EncodedStatement> &statements, const QList<QString> &texts, bool inTransaction);

    Connection &m_conn;
    QStringList m_lines;
    QByteArray m_text;
    QList<EncodedStatement> m_statements;
    int m_lastCount = 0;
    platform::ReportData m_rows;
};

}  // namespace db
