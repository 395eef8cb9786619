/*
 * Tests the script layer. splitScript cuts SQL text into statements, and ScriptRunner runs them on
 * a connection, reporting the first failure as a ScriptError with the failing statement's index
 * counted from zero. Runs with and without a transaction show what stays written after a failure.
 * Online-database tests check a procedure call and the rows of the last statement. They also check
 * rows bound as arrays through BulkRows, including NULL and empty values, and how BulkRows
 * enforces a row's width.
 */
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "tests/support/testdb.h"

#include <memory>

using namespace testsupport;

namespace {

TEST(ScriptSplit, SplitsAtSemicolonsOutsideQuotesAndComments)
{
    const struct {
        QString script;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("a;b;;c"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("insert into t values ('x;y', \"p;q\");\nselect 1"),
         {QStringLiteral("insert into t values ('x;y', \"p;q\")"), QStringLiteral("select 1")}},
        {QStringLiteral("select 'it''s; ok';select 'a\\';b'"), {QStringLiteral("select 'it''s; ok'"), QStringLiteral("select 'a\\';b'")}},
        {QStringLiteral("-- note; here\nselect 1; /* x;y */ select 2 # z;w\n"), {QStringLiteral("select 1"), QStringLiteral("select 2")}},
        {QStringLiteral("select `a;b` from t"), {QStringLiteral("select `a;b` from t")}},
        {QStringLiteral("   ;  \n"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(db::splitScript(c.script), c.expected) << c.script.toStdString();
}

class ScriptTest : public SchoolDbTest {};

TEST_F(ScriptTest, FirstErrorStopsWithItsIndexAndTransactionRollsBack)
{
    db::ScriptRunner r(conn);
    r.setScript(QStringLiteral("insert into svatky (srok,mesic,den) values ('20262027',12,24);\n"
                               "insert into svatky (srok,mesic,den) values ('20262027',12,25);\n"
                               "insert into nosuchtable values (1);\n"
                               "insert into svatky (srok,mesic,den) values ('20262027',12,26);"));
    try {
        // The third statement names a missing table, so the index is 2. execute(true) wraps all
        // four statements in a transaction, so the two inserts before it are undone.
        r.execute(true);
        FAIL() << "no error";
    } catch (const db::ScriptError &e) {
        EXPECT_EQ(e.index(), 2);
        EXPECT_TRUE(e.statement().contains(QStringLiteral("nosuchtable")));
    }
    db::Query q(conn);
    q.setSql(QStringLiteral("select count(*) as n from svatky"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("n")).asInteger(), 0);

    // Without a transaction the statements before the failing one stay written.
    EXPECT_THROW(r.execute(false), db::ScriptError);
    // refresh reruns the count: the two rows before the failure stay written, and the fourth
    // statement never ran.
    q.refresh();
    EXPECT_EQ(q.field(QStringLiteral("n")).asInteger(), 2);
}

TEST(ScriptOnline, CallOfTheStandInProcedureIsRecordedAndRowsAreReadOff)
{
    TestDatabase online(TestDatabase::Online, QStringLiteral("QXTvolbaka"));
    db::Connection conn(online.settings());
    db::ScriptRunner r(conn);
    r.setScript(QStringLiteral("START TRANSACTION;\ndelete from objed WHERE ICO='12345678';\n"
                               "call jidelnicek_dopln('12345678');\ncommit;\n"
                               "select ICO from dopln_volani;"));
    // Five statements run; lastRows holds the result of the final select, one row whose first
    // column is the ICO passed to the call.
    r.execute();
    EXPECT_EQ(r.statementCount(), 5);
    ASSERT_EQ(r.lastRows().rows.size(), 1);
    EXPECT_EQ(r.lastRows().rows[0][0], QStringLiteral("12345678"));
}

// Rows bound as arrays, more than go in one array: the values as given (NULL, empty, Czech
// letters); a bad value stops the script at its statement and the transaction takes all back.
TEST(ScriptOnline, RowsBoundAsArraysAreWrittenAsGivenAndAFailureRollsBack)
{
    TestDatabase online(TestDatabase::Online, QStringLiteral("QXTvolbaka"));
    db::Connection conn(online.settings());
    // With an odd count, 6001 rows have an even i and 6000 an odd one; the counts below rely on
    // that split.
    const int n = 12001;
    // Only the last row takes its DATUM from lastDate, so a bad date there fails the statement
    // after all earlier rows are bound.
    const auto rows = [&](const QByteArray &lastDate) {
        auto b = std::make_shared<db::BulkRows>(
            "INSERT into objed (ICO,ID,JIDLO,DATUM,DENTX,JINE,OBJ,DATUM_UZ,DATUM_UZ2) VALUES (?,?,?,?,?,?,?,?,?)", 9);
        for (int i = 0; i < n; ++i) {
            b->add("12345678");
            b->add(QByteArray::number(i));
            b->add("1");
            b->add(i == n - 1 ? lastDate : QByteArray("2027-03-10"));
            b->add(db::Connection::encode(QStringLiteral("středa")));
            // JINE is always empty; for even i, OBJ is empty and DATUM_UZ is NULL; for odd i they
            // are X and 2027-03-09; DATUM_UZ2 is always NULL.
            b->add("");
            b->add(i % 2 ? QByteArray("X") : QByteArray());
            if (i % 2)
                b->add("2027-03-09");
            else
                b->addNull();
            b->addNull();
            b->endRow();
        }
        return b;
    };
    const auto count = [&](const QString &where) {
        return firstNumber(conn, QStringLiteral("select count(*) from objed where ") + where);
    };
    db::ScriptRunner r(conn);
    r.setStatements("delete from objed;\r\nINSERT ...;\r\n",
                    {{0, {"delete from objed"}, nullptr}, {1, {"INSERT ..."}, rows("2027-03-11")}});
    r.execute(true);
    EXPECT_EQ(count(QStringLiteral("1")), n);
    // The even rows match here, so OBJ='' matches the empty values that were bound, not NULL.
    EXPECT_EQ(count(QStringLiteral("DATUM_UZ is null and DATUM_UZ2 is null and OBJ='' and JINE=''")), (n + 1) / 2);
    EXPECT_EQ(count(QStringLiteral("DATUM_UZ='2027-03-09' and OBJ='X'")), n / 2);
    EXPECT_EQ(count(QStringLiteral("ICO='12345678' and JIDLO='1' and DENTX='středa' and ID between 0 and 12000")), n);
    EXPECT_EQ(count(QStringLiteral("DATUM='2027-03-11' and ID=12000")), 1);

    r.setStatements("delete from objed;\r\nINSERT ...;\r\n",
                    {{0, {"delete from objed"}, nullptr}, {1, {"INSERT ..."}, rows("2027-02-30")}});
    try {
        r.execute(true);
        FAIL() << "no error";
    } catch (const db::ScriptError &e) {
        EXPECT_EQ(e.index(), 1);
        EXPECT_FALSE(e.message().isEmpty());
    }
    // The count is still 12001: the transaction undid the delete as well, leaving the first run's
    // rows.
    EXPECT_EQ(count(QStringLiteral("1")), n);
}

// A row of another width than the statement's is refused where it is built, never sent short.
TEST(ScriptBulkRows, RowOfAnotherWidthIsRefusedWhereItIsBuilt)
{
    const struct {
        const char *name;
        int values;   // in the second row
    } cases[] = {{"one short", 2}, {"one over", 4}, {"none", 0}};
    // The second row gets 2, 4 or 0 values; endRow throws each time and the row count stays 1.
    // complete() is true only in the 0 case, where no value of an unfinished row is pending.
    for (const auto &c : cases) {
        db::BulkRows b("INSERT INTO t (a,b,c) VALUES (?,?,?)", 3);
        for (const char *v : {"1", "2", "3"})
            b.add(v);
        b.endRow();
        for (int i = 0; i < c.values; ++i)
            b.add("x");
        EXPECT_THROW(b.endRow(), db::DbError) << c.name;
        EXPECT_EQ(b.rows(), 1) << c.name;
        EXPECT_EQ(b.complete(), c.values == 0) << c.name;
    }
    // A statement with no parameters is refused when BulkRows is constructed.
    EXPECT_THROW(db::BulkRows("INSERT INTO t () VALUES ()", 0), db::DbError);
}

}  // namespace
