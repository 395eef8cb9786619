#include "platform/db/query.h"
#include "platform/db/script.h"
#include "tests/support/testdb.h"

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
    r.execute();
    EXPECT_EQ(r.statementCount(), 5);
    ASSERT_EQ(r.lastRows().rows.size(), 1);
    EXPECT_EQ(r.lastRows().rows[0][0], QStringLiteral("12345678"));
}

}  // namespace
