/*
 * Tests that creating and deleting a diner's rows each run in one transaction: a failure part way
 * through undoes what was already written and leaves the connection outside a transaction.
 */
#include "common/register.h"
#include "platform/db/query.h"
#include "tests/support/testdb.h"

using namespace testsupport;

namespace {

using RegisterTransactionTest = SchoolDbTest;

// The pattern rows come after the month rows: when they cannot be written, no month row stays.
TEST_F(RegisterTransactionTest, AFailureHalfWayLeavesNoRowsOfTheNewDiner)
{
    // Without neprit, writing the pattern rows fails after the month rows are written.
    school.run(QStringLiteral("drop table neprit"));
    common::RadkyStravnika r;
    r.id = 9;
    r.trida = QStringLiteral("1A");
    EXPECT_THROW(common::zalozRadkyStravnika(conn, QStringLiteral("20262027"), 2026, 2027, 2, r), db::DbError);
    EXPECT_EQ(firstNumber(conn, QStringLiteral("select count(*) from jidlo where id=9")), 0);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(RegisterTransactionTest, AFailedDeleteKeepsTheWholeDiner)
{
    common::RadkyStravnika r;
    r.id = 4;
    school.run(QStringLiteral("insert into zaci (id, srok) values (4, '20262027')"));
    common::zalozRadkyStravnika(conn, QStringLiteral("20262027"), 2026, 2027, 1, r);
    // Dropped after the rows exist, so the delete fails part way, and the zaci row and all 12
    // month rows must stay.
    school.run(QStringLiteral("drop table neprit"));
    EXPECT_THROW(common::smazStravnika(conn, QStringLiteral("20262027"), 4), db::DbError);
    EXPECT_EQ(firstNumber(conn, QStringLiteral("select count(*) from zaci where id=4")), 1);
    EXPECT_EQ(firstNumber(conn, QStringLiteral("select count(*) from jidlo where id=4")), 12);
}

}  // namespace
