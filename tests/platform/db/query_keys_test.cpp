/*
 * Tests how db::Query decides which rows an edit, delete or refresh may touch. SetUp seeds ceny
 * and zaci with rows of two school years that share a class and an id. Each test opens a query
 * through otevri, drives edit, post, deleteRow, append, locate or refresh, and then checks the
 * table with count, a firstNumber query on the same conn. The cases cover a select that leaves
 * srok out of the key, one that includes it, the keyless banka, a row deleted behind the query,
 * and reading money with asMoney.
 */
#include "platform/db/query.h"
#include "tests/support/testdb.h"

using namespace testsupport;

namespace {

// Uses the school database and conn from SchoolDbTest.
class QueryKeysTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        // Year 20252026 repeats class 1A in ceny and id 7 in zaci, so a write keyed only on trida
        // or id would also match the other year; the checks below count exactly those rows.
        school.run(QStringLiteral(
            "INSERT INTO ceny (srok, trida, oznaceni, sazba) VALUES ('20262027','1A','první',32.50),"
            "('20252026','1A','loni',30.00),('20262027','2B','druhá',34.00);"
            "INSERT INTO zaci (srok, id, jmeno, trida) VALUES ('20262027',7,'Nováková Eva','1A'),"
            "('20252026',7,'Nováková Eva','1A');"));
    }
    // The result of firstNumber is cast to int; the counts in these tests are small.
    int count(const QString &sql) { return int(firstNumber(conn, sql)); }
    static void otevri(db::Query &q, const QString &sql)
    {
        q.setSql(sql);
        q.open();
    }
    // Sets the field of the row being edited or appended to text and posts the row.
    static void zapis(db::Query &q, const char *field, const QString &text)
    {
        q.field(QLatin1String(field)).setString(text);
        q.post();
    }
};

// A query that left out part of the key (srok) must not reach the rows of other school years.
TEST_F(QueryKeysTest, PartialKeyQueriesCannotChangeOtherYearsRows)
{
    const struct {
        const char *select;
        const char *column;
        const char *check;
    } cases[] = {
        {"select trida, oznaceni from ceny where srok='20262027' and trida='1A'", "oznaceni",
         "select count(*) from ceny where oznaceni='loni'"},
        {"select id, jmeno from zaci where srok='20262027' and id=7", "jmeno",
         "select count(*) from zaci where srok='20252026' and jmeno='Nováková Eva'"},
    };
    // Each case narrows the select to one current-year row but leaves srok out; edit and deleteRow
    // must both throw, and the check query proves the 20252026 row still has its value.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.select);
        db::Query q(conn);
        otevri(q, QString::fromUtf8(c.select));
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_THROW(q.edit(), db::DbError);
        EXPECT_THROW(q.deleteRow(), db::DbError);
        EXPECT_EQ(count(QString::fromUtf8(c.check)), 1);
    }
    // The totals equal the SetUp inserts, three ceny rows and two zaci rows, so nothing was
    // deleted in either year.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ceny")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from zaci")), 2);
}

TEST_F(QueryKeysTest, FullKeyQueriesEditAndDeleteOnlyTheirYearsRow)
{
    db::Query q(conn);
    // srok is in the select list here, so the full key is known and edit goes through.
    otevri(q, QStringLiteral("select srok, trida, oznaceni from ceny where srok='20262027' and trida='1A'"));
    q.edit();
    zapis(q, "oznaceni", QStringLiteral("nová"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ceny where oznaceni='nová'")), 1);
    // The 20252026 row of 1A keeps 'loni', which shows that the update matched srok as well as
    // trida.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ceny where oznaceni='loni'")), 1);
    q.deleteRow();
    // After deleteRow only one 1A row is left: the 20252026 row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ceny where trida='1A'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ceny where srok='20252026'")), 1);
}

// banka has no key: an appended row is read back, can be edited and deleted, and leaves nothing.
TEST_F(QueryKeysTest, KeylessTableAppendEditDeleteLeavesNothingBehind)
{
    db::Query q(conn);
    otevri(q, QStringLiteral("select * from banka"));
    // The edit right after the append has to find the new row although banka has no key column;
    // the count then requires both values to be on that one row.
    q.append();
    zapis(q, "nazev", QStringLiteral("ZŠ Nádražní"));
    q.edit();
    zapis(q, "ico", QStringLiteral("12345678"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from banka where ico='12345678' and nazev='ZŠ Nádražní'")), 1);
    q.deleteRow();
    // Both the table and the query's own row set end up empty.
    EXPECT_EQ(count(QStringLiteral("select count(*) from banka")), 0);
    EXPECT_TRUE(q.isEmpty());
}

TEST_F(QueryKeysTest, DeletingARowAnotherWorkstationRemovedSaysSo)
{
    db::Query q(conn);
    otevri(q, QStringLiteral("select * from ceny where srok='20262027' order by trida"));
    // This delete goes through conn directly, so q still holds the 1A row at its cursor; after
    // deleteRow throws, q keeps one row and the table keeps its other two rows.
    conn.exec(QStringLiteral("delete from ceny where srok='20262027' and trida='1A'"));
    EXPECT_THROW(q.deleteRow(), db::DbError);
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ceny")), 2);
}

TEST_F(QueryKeysTest, RefreshKeepsTheCursorOnTheSameKey)
{
    db::Query q(conn);
    otevri(q, QStringLiteral("select * from ceny where srok='20262027' order by trida"));
    // Ordered by trida, 2B sits at index 1 after 1A; inserting 0X moves it to index 2, and refresh
    // follows trida rather than the old index.
    ASSERT_TRUE(q.locate(QStringLiteral("trida"), {QStringLiteral("2B")}));
    EXPECT_EQ(q.recNo(), 1);
    // Another workstation adds a class that sorts first: the row index moves, the key does not.
    conn.exec(QStringLiteral("insert into ceny (srok, trida) values ('20262027','0X')"));
    q.refresh();
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(q.field(QStringLiteral("trida")).asString(), QStringLiteral("2B"));
}

TEST_F(QueryKeysTest, MoneyThatIsNotExactInHellersIsRefused)
{
    db::Query q(conn);
    // Money counts hundredths: 12.5 and 12.500 both give 1250. 12.505 needs a third decimal, '1e3'
    // is in exponent form and 'x' is no number, so each of these throws; NULL gives a default
    // Money.
    otevri(q, QStringLiteral("select 12.5 as a, 12.500 as b, 12.505 as c, '1e3' as d, 'x' as e, null as f"));
    EXPECT_EQ(q.field(QStringLiteral("a")).asMoney(), platform::Money(1250));
    EXPECT_EQ(q.field(QStringLiteral("b")).asMoney(), platform::Money(1250));
    EXPECT_THROW(q.field(QStringLiteral("c")).asMoney(), db::DbError);
    EXPECT_THROW(q.field(QStringLiteral("d")).asMoney(), db::DbError);
    EXPECT_THROW(q.field(QStringLiteral("e")).asMoney(), db::DbError);
    EXPECT_EQ(q.field(QStringLiteral("f")).asMoney(), platform::Money());
}

}  // namespace
