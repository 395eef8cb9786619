/*
 * Nested guards on one connection share its depth counter. The outermost guard starts and commits
 * the server transaction, and inner guards only count. An inner rollback marks the whole
 * transaction doomed, so the outermost commit rolls back and throws instead of keeping partial
 * work. The session id taken at the start lets rollback skip ROLLBACK once the connection has
 * reconnected.
 */
#include "platform/db/transaction.h"

#include "platform/base/zamky.h"

namespace db {

Transaction::Transaction(Connection &conn) : m_conn(conn), m_outermost(conn.m_transactionDepth == 0)
{
    if (m_outermost) {
        // Clears flags left over from an earlier transaction on this connection.
        m_conn.m_transactionLost = false;
        m_conn.m_transactionDoomed = false;
        m_conn.exec(QStringLiteral("START TRANSACTION"));
        m_session = m_conn.session();
        platform::zmenOtevreneTransakce(1);
    }
    ++m_conn.m_transactionDepth;
}

Transaction::~Transaction()
{
    if (m_open)
        rollback();
}

void Transaction::commit()
{
    if (!m_open)
        return;
    // An inner guard rolled back, so committing would keep only part of the writes.
    if (m_outermost && m_conn.m_transactionDoomed) {
        rollback();
        throw DbError(QStringLiteral("Změny nebyly uloženy: část ukládání selhala."));
    }
    if (m_outermost) {
        try {
            m_conn.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            rollback();
            throw;
        }
        platform::zmenOtevreneTransakce(-1);
    }
    m_open = false;
    --m_conn.m_transactionDepth;
}

void Transaction::rollback() noexcept
{
    // Marked closed first, so the destructor does not roll back a second time.
    m_open = false;
    --m_conn.m_transactionDepth;
    if (!m_outermost) {
        m_conn.m_transactionDoomed = true;
        return;
    }
    platform::zmenOtevreneTransakce(-1);
    m_conn.m_transactionLost = false;
    if (!m_conn.handleOf(m_session))
        return;   // the server rolled back when the session went
    try {
        m_conn.exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
        m_conn.disconnect();   // whatever the server kept, a new session starts clean
    }
}

}  // namespace db
