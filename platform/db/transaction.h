#pragma once

#include "platform/db/connection.h"

namespace db {

// Writes that belong together: begun here, kept only by commit(); leaving the scope without
// commit() (an exception, an early return) rolls them back. A guard opened inside another on
// the same connection joins it: only the outermost one begins and commits.
class Transaction {
public:
    explicit Transaction(Connection &conn);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    void rollback() noexcept;

    Connection &m_conn;
    bool m_outermost;
    quint64 m_session = 0;   // the session the transaction was begun in
    bool m_open = true;
};

}  // namespace db
