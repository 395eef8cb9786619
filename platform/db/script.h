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

// Statements of a script already in the server's encoding (Connection::encode), as the program
// built them: index is the number (from 0) of the script's statement each belongs to. Several
// consecutive ones of one index (the parts of a long INSERT) go to the server together.
// The rows of a one-row INSERT ("... VALUES (?,...,?)"), sent with its values bound as arrays
// where the server takes them; values in the server's encoding, row by row.
struct BulkRows {
    QByteArray sql;
    int columns = 0;
    QByteArray data;               // the values one after another
    std::vector<qsizetype> ends;   // where each value ends in data
    std::vector<char> nulls;       // beside ends

    void add(QByteArrayView value)
    {
        data += value;
        ends.push_back(data.size());
        nulls.push_back(0);
    }
    void addNull()
    {
        ends.push_back(data.size());
        nulls.push_back(1);
    }
    int rows() const { return columns > 0 ? int(ends.size() / size_t(columns)) : 0; }
};

// bulk, where set on the first of a statement's parts, carries the same rows as the parts: it
// goes instead of them where the server takes bound arrays.
struct EncodedStatement {
    QByteArray sql;
    int index = 0;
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

    // With inTransaction the statements run between START TRANSACTION and COMMIT,
    // and a failure rolls them all back.
    void execute(bool inTransaction = false);

    int statementCount() const { return m_lastCount; }
    // Rows of the last statement that returned any (a CALL may).
    const platform::ReportData &lastRows() const { return m_rows; }

    // Bound arrays where the server takes them (on unless switched off).
    void setArrays(bool on) { m_arrays = on; }

private:
    void run(const QList<EncodedStatement> &statements, const QList<QString> &texts);

    Connection &m_conn;
    QStringList m_lines;
    QByteArray m_text;
    QList<EncodedStatement> m_statements;
    bool m_arrays = true;
    int m_lastCount = 0;
    platform::ReportData m_rows;
};

}  // namespace db
