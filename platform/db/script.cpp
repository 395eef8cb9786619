#include "platform/db/script.h"

#include "platform/db/rows.h"
#include "platform/db/transaction.h"

#include <optional>

#include <mysql.h>

namespace db {

ScriptError::ScriptError(int index, const QString &statement, const DbError &cause)
    : DbError(QStringLiteral("Příkaz č. %1 skriptu selhal: %2").arg(index + 1).arg(cause.message()), cause.code(),
              cause.detail()),
      m_index(index), m_statement(statement)
{
}

QStringList splitScript(const QString &script)
{
    QStringList out;
    QString cur;
    const int n = script.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            cur += c;
            for (++i; i < n; ++i) {
                cur += script[i];
                if (script[i] == QLatin1Char('\\') && c != QLatin1Char('`') && i + 1 < n) {
                    cur += script[++i];
                } else if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) {
                        cur += script[++i];   // doubled quote inside the literal
                    } else {
                        break;
                    }
                }
            }
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-')
                    && (i + 2 >= n || script[i + 2].isSpace()))
                   || c == QLatin1Char('#')) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            cur += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(script[i] == QLatin1Char('*') && i + 1 < n && script[i + 1] == QLatin1Char('/')))
                ++i;
            ++i;
            cur += QLatin1Char(' ');
        } else if (c == QLatin1Char(';')) {
            if (!cur.trimmed().isEmpty())
                out << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

void ScriptRunner::execute(bool inTransaction)
{
    const QStringList statements = splitScript(script());
    m_lastCount = int(statements.size());
    m_rows = {};
    MYSQL *my = m_conn.handle();
    std::optional<Transaction> transaction;
    if (inTransaction)
        transaction.emplace(m_conn);
    for (int i = 0; i < statements.size(); ++i) {
        try {
            const QByteArray raw = Connection::encode(statements[i]);
            if (mysql_real_query(my, raw.constData(), raw.size()) != 0)
                m_conn.raise();
            do {
                if (MYSQL_RES *res = mysql_store_result(my)) {
                    platform::ReportData d;
                    const unsigned nf = mysql_num_fields(res);
                    MYSQL_FIELD *f = mysql_fetch_fields(res);
                    for (unsigned k = 0; k < nf; ++k)
                        d.fieldNames << Connection::decode(QByteArray(f[k].name, int(f[k].name_length)));
                    for (const Row &row : fetchRows(res))
                        d.rows << rowTexts(row);
                    mysql_free_result(res);
                    m_rows = d;
                } else if (mysql_field_count(my) != 0) {
                    m_conn.raise();
                }
            } while (mysql_next_result(my) == 0);
            if (mysql_errno(my) != 0)
                m_conn.raise();
        } catch (const DbError &e) {
            throw ScriptError(i, statements[i], e);   // the guard rolls back
        }
    }
    if (transaction)
        transaction->commit();
}

}  // namespace db
