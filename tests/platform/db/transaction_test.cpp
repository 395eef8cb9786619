/*
 * Checks db::Transaction as a scope guard over the fixture's connection: only an explicit commit
 * keeps the inserted rows, while leaving the scope, a thrown error or a failed nested guard rolls
 * them back. A guard opened inside another on the same connection joins it, so its commit ends
 * nothing and its unwinding spoils the outer commit. Row counts are read through a second
 * connection, so they show only committed data. The last test kills the session inside a
 * transaction and checks that later statements fail rather than run on a new session outside it.
 */
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tests/support/testdb.h"

#include <stdexcept>

using namespace testsupport;

namespace {

class TransactionTest : public SchoolDbTest {
protected:
    // Opens a fresh connection for every count, because conn itself would also see its own
    // uncommitted inserts.
    int rows()
    {
        db::Connection other(school.settings());   // sees only what was committed
        return int(firstNumber(other, QStringLiteral("select count(*) from svatky")));
    }
    // Every row shares srok and mesic and differs only in den, so inserting the same den twice
    // breaks the table's key.
    void insert(int den) { conn.exec(QStringLiteral("insert into svatky (srok, mesic, den) values ('20262027',10,?)"), den); }
};

TEST_F(TransactionTest, CommitKeepsAndEveryOtherExitRollsBack)
{
    {
        db::Transaction t(conn);
        insert(1);
        insert(2);
        // Still 0 from outside: both inserts are visible only to conn until the commit.
        EXPECT_EQ(rows(), 0);
        t.commit();
    }
    EXPECT_EQ(rows(), 2);
    {
        db::Transaction t(conn);
        insert(3);
    }   // left without commit
    EXPECT_EQ(rows(), 2);
    EXPECT_THROW(
        {
            db::Transaction t(conn);
            insert(4);
            insert(4);   // duplicate key
            t.commit();
        },
        db::DbError);
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(TransactionTest, InnerGuardJoinsAndItsFailureSpoilsTheWhole)
{
    {
        db::Transaction outer(conn);
        insert(1);
        {
            db::Transaction inner(conn);
            insert(2);
            inner.commit();
        }
        EXPECT_EQ(rows(), 0);   // the inner commit did not end the outer transaction
        outer.commit();
    }
    EXPECT_EQ(rows(), 2);
    {
        db::Transaction outer(conn);
        insert(3);
        try {
            db::Transaction inner(conn);
            insert(4);
            throw std::runtime_error("failed half way");
        } catch (const std::runtime_error &) {
        }
        // The inner guard unwound without committing, so the outer commit is refused with DbError,
        // and leaving the scope then rolls back insert 3 as well.
        EXPECT_THROW(outer.commit(), db::DbError);
    }
    EXPECT_EQ(rows(), 2);
}

TEST_F(TransactionTest, ALostConnectionIsNotSilentlyReopenedInsideTheTransaction)
{
    {
        db::Transaction t(conn);
        insert(1);
        db::Query id(conn);
        id.setSql(QStringLiteral("select connection_id()"));
        id.open();
        // The admin connection kills conn's session by the server id that conn read for itself
        // inside the transaction.
        school.admin().exec(QStringLiteral("kill ?"), id.field(0).asInteger());
        EXPECT_THROW(insert(2), db::DbError);
        EXPECT_THROW(insert(3), db::DbError);   // would otherwise run outside the transaction
    }
    EXPECT_EQ(rows(), 0);
    insert(5);   // after the guard, the connection opens again
    EXPECT_EQ(rows(), 1);
}

}  // namespace
