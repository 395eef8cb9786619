#pragma once

#include "platform/db/connection.h"
#include "platform/base/reportdata.h"

#include <QStringList>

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

// Runs a script statement by statement; the first error stops it.
class ScriptRunner {
public:
    explicit ScriptRunner(Connection &conn) : m_conn(conn) {}

    void clear() { m_lines.clear(); }
    void addLine(const QString &line) { m_lines << line; }
    void setScript(const QString &text) { m_lines = text.split(QLatin1Char('\n')); }
    QString script() const { return m_lines.join(QLatin1Char('\n')); }

    // With inTransaction the statements run between START TRANSACTION and COMMIT,
    // and a failure rolls them all back.
    void execute(bool inTransaction = false);

    int statementCount() const { return m_lastCount; }
    // Rows of the last statement that returned any (a CALL may).
    const platform::ReportData &lastRows() const { return m_rows; }

private:
    Connection &m_conn;
    QStringList m_lines;
    int m_lastCount = 0;
    platform::ReportData m_rows;
};

}  // namespace db
