/*
 * Tests db::sql, which replaces each ? mark in a pattern with an argument formatted by its C++
 * type, and the same marks used through Connection::exec and Query::addSql. It checks the
 * formatting of each type, that marks inside quotes and comments stay text, and that a value full
 * of quotes, backslashes and a semicolon is stored and matched unchanged. It also checks that
 * wrong argument counts, empty lists and bad names throw DbError.
 */
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "tests/support/testdb.h"

using namespace testsupport;

namespace {

using StatementTest = SchoolDbTest;

TEST_F(StatementTest, EachArgumentIsFormattedByItsType)
{
    // S binds conn, so each case reads as a pattern followed by its arguments.
    const auto S = [this](const QString &pattern, auto... args) { return db::sql(conn, pattern, args...); };
    EXPECT_EQ(S(QStringLiteral("insert into jidlo (id,srok,sazba,zrusen) values (?,?,?,?)"), 7, QStringLiteral("20262027"),
                platform::Money(3250), QStringLiteral(" ")),
              QStringLiteral("insert into jidlo (id,srok,sazba,zrusen) values (7,'20262027',32.50,' ')"));
    // Money(-5) is five hundredths, printed as -0.05; 1 shifted left by 40 prints in full; nullptr
    // becomes NULL.
    EXPECT_EQ(S(QStringLiteral("? ? ?"), platform::Money(-5), qint64(1) << 40, nullptr), QStringLiteral("-0.05 1099511627776 NULL"));
    // An invalid QDate becomes NULL; the time prints its hour without a leading zero, as 7:05:09.
    EXPECT_EQ(S(QStringLiteral("datum=? and cas=? and x=?"), QDate(2026, 9, 1), QDateTime(QDate(2026, 9, 1), QTime(7, 5, 9)), QDate()),
              QStringLiteral("datum='2026-09-01' and cas='2026-09-01 7:05:09' and x=NULL"));
    // A QStringList expands to quoted items separated by commas; a db::Name goes in unquoted; an
    // empty optional becomes NULL.
    EXPECT_EQ(S(QStringLiteral("trida in (?)"), QStringList{QStringLiteral("5"), QStringLiteral("6B")}), QStringLiteral("trida in ('5','6B')"));
    EXPECT_EQ(S(QStringLiteral("set ?=?"), db::Name(QStringLiteral("den31")), QStringLiteral("X")), QStringLiteral("set den31='X'"));
    EXPECT_EQ(S(QStringLiteral("v=?"), std::optional<int>()), QStringLiteral("v=NULL"));
}

TEST_F(StatementTest, MarksInsideQuotesAndCommentsAreText)
{
    EXPECT_EQ(db::sql(conn, QStringLiteral("select concat(jmeno,\" ? \",'?',`a?`) /* ? */ from zaci where id=? -- ?"), 3),
              QStringLiteral("select concat(jmeno,\" ? \",'?',`a?`) /* ? */ from zaci where id=3 -- ?"));
    // The backslash-escaped quote keeps the first ? inside the string, so only the last mark takes
    // the argument.
    EXPECT_EQ(db::sql(conn, QStringLiteral("select 'it\\'s ?', ?"), 1), QStringLiteral("select 'it\\'s ?', 1"));
}

TEST_F(StatementTest, HostileTextStaysAValue)
{
    const QString evil = QStringLiteral("x'or 1=1\\';drop table ceny;--");
    conn.exec(QStringLiteral("insert into ceny (srok, trida, oznaceni) values (?,?,?)"), QStringLiteral("20262027"),
              QStringLiteral("1A"), evil);
    db::Query q(conn);
    q.addSql(QStringLiteral("select oznaceni from ceny where oznaceni=?"), evil);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(QStringLiteral("oznaceni")).asString(), evil);
}

TEST_F(StatementTest, MisuseIsAnErrorNotAStatement)
{
    // Too few or too many arguments, an empty list, and a name with a semicolon, a space or a
    // backtick, or an empty name, all throw.
    EXPECT_THROW(db::sql(conn, QStringLiteral("id=? and srok=?"), 1), db::DbError);
    EXPECT_THROW(db::sql(conn, QStringLiteral("id=?"), 1, 2), db::DbError);
    EXPECT_THROW(db::sql(conn, QStringLiteral("trida in (?)"), QStringList()), db::DbError);
    for (const char *bad : {"den1;drop", "den 1", "den`1", ""})
        EXPECT_THROW(db::Name(QString::fromLatin1(bad)), db::DbError) << bad;
}

}  // namespace
