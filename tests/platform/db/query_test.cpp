/*
 * Exercises db::Query against the SchoolDbTest school database. It covers building SQL in pieces,
 * cursor movement with its bof and eof flags, field lookup in any letter case, blank and NULL
 * values, locate on semicolon-separated key lists, edit and append, posting a row that has
 * vanished, read-only mode, a before-post hook and a join. SetUp seeds ceny with two classes for
 * 20262027 and one for 20252026, and jidlo with two rows that differ in jidlo, zrusen and den5.
 * Results are checked through the same query or through a second check query on the same conn.
 */
#include "platform/db/query.h"
#include "tests/support/testdb.h"

using namespace testsupport;

namespace {

class QueryTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        // vars holds text with leading zeros, such as '007', which must read back unchanged.
        school.run(QStringLiteral(
            "INSERT INTO ceny (srok, trida, sazba, skupina, vars) VALUES ('20262027','1A',32.50,'1','007'),"
            "('20262027','2B',34.00,'2','012'),('20252026','1A',30.00,'1','001');"
            "INSERT INTO jidlo (id, srok, mesic, rok, jidlo, zrusen, den5) VALUES (7,'20262027',10,2026,1,'Z',' '),"
            "(7,'20262027',10,2026,2,' ','X');"));
    }
};

TEST_F(QueryTest, NavigatesAndReadsFieldsWithoutRegardToCase)
{
    db::Query q(conn);
    // clearSql followed by two addSql calls joins the pieces into one statement; the leading space
    // of the second piece keeps "order by" apart from the where clause.
    q.clearSql();
    q.addSql(QStringLiteral("select * from ceny where srok='20262027'"));
    q.addSql(QStringLiteral(" order by trida"));
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    // A freshly opened query with rows starts on the first row, with bof set and eof clear.
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.field(QStringLiteral("TRIDA")).asString(), QStringLiteral("1A"));
    // 32.50 reads as Money(3250), counted in hundredths.
    EXPECT_EQ(q.field(QStringLiteral("Sazba")).asMoney(), platform::Money(3250));
    EXPECT_EQ(q.field(QStringLiteral("vars")).asString(), QStringLiteral("007"));
    q.next();
    EXPECT_EQ(q.field(QStringLiteral("trida")).asString(), QStringLiteral("2B"));
    q.next();
    // Moving past the last row sets eof but leaves the cursor on 2B, so its fields still read.
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.field(QStringLiteral("trida")).asString(), QStringLiteral("2B"));
    q.prior();
    q.prior();
    EXPECT_TRUE(q.bof());
    q.last();
    EXPECT_EQ(q.field(QStringLiteral("trida")).asString(), QStringLiteral("2B"));
    EXPECT_THROW(q.field(QStringLiteral("nope")), db::DbError);
    q.close();
    q.setSql(QStringLiteral("select * from ceny where srok='19001901'"));
    q.open();
    // An empty result sets both flags. A known column reads as an empty string, while the unknown
    // name "nope" threw above.
    EXPECT_TRUE(q.eof() && q.bof());
    EXPECT_EQ(q.field(QStringLiteral("trida")).asString(), QString());
}

TEST_F(QueryTest, BlankAndNullFlagsReadEmpty)
{
    db::Query q(conn);
    // den6 and dat_uhrady are not filled by SetUp; dat_uhrady must come back as an invalid QDate.
    q.setSql(QStringLiteral("select jidlo, zrusen, den5, den6, dat_uhrady, null as nic from jidlo order by jidlo"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("zrusen")).asString(), QStringLiteral("Z"));
    // A flag holding a single space reads as an empty string, the same as NULL; only isNull tells
    // the two apart.
    EXPECT_EQ(q.field(QStringLiteral("den5")).asString(), QString());
    EXPECT_EQ(q.field(QStringLiteral("nic")).asString(), QString());
    EXPECT_TRUE(q.field(QStringLiteral("nic")).isNull());
    EXPECT_FALSE(q.field(QStringLiteral("dat_uhrady")).asDate().isValid());
    q.next();
    EXPECT_EQ(q.field(QStringLiteral("zrusen")).asString(), QString());
    EXPECT_EQ(q.field(QStringLiteral("den5")).asString(), QStringLiteral("X"));
}

TEST_F(QueryTest, LocatesOnKeyLists)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("select * from jidlo where srok='20262027'"));
    q.open();
    // The key list is matched in order against the values, and text or number forms of a value
    // both match: "7" and "1" as strings find the row with jidlo 1.
    EXPECT_TRUE(q.locate(QStringLiteral("id;mesic;jidlo"), {7, 10, 2}));
    EXPECT_EQ(q.field(QStringLiteral("den5")).asString(), QStringLiteral("X"));
    EXPECT_TRUE(q.locate(QStringLiteral("id;mesic;jidlo"), {QStringLiteral("7"), 10, QStringLiteral("1")}));
    EXPECT_EQ(q.field(QStringLiteral("jidlo")).asInteger(), 1);
    const int before = q.recNo();
    // A locate that finds nothing leaves the cursor where it was.
    EXPECT_FALSE(q.locate(QStringLiteral("id;mesic;jidlo"), {7, 11, 1}));
    EXPECT_EQ(q.recNo(), before);
    // An unknown field, or fewer values than key fields, throws instead of returning false.
    EXPECT_THROW(q.locate(QStringLiteral("id;nope"), {7, 1}), db::DbError);
    EXPECT_THROW(q.locate(QStringLiteral("id;mesic"), {7}), db::DbError);
}

TEST_F(QueryTest, EditPostsOnlyTheCurrentRowByItsKey)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("select * from ceny"));
    q.open();
    // Without a where clause ceny holds the 1A rows of both years, so the locate needs srok and
    // trida.
    ASSERT_TRUE(q.locate(QStringLiteral("srok;trida"), {QStringLiteral("20262027"), QStringLiteral("1A")}));
    q.edit();
    q.field(QStringLiteral("SAZBA")).setMoney(platform::Money(3399));
    // The value contains an apostrophe, and the check below reads it back unchanged.
    q.field(QStringLiteral("oznaceni")).setString(QStringLiteral("Třída O'Neil"));
    q.post();
    EXPECT_EQ(q.field(QStringLiteral("sazba")).asMoney(), platform::Money(3399));

    db::Query check(conn);
    check.setSql(QStringLiteral("select srok, sazba, oznaceni from ceny where trida='1A' order by srok"));
    check.open();
    // Ordered by srok, the 20252026 row comes first and keeps its 30.00.
    EXPECT_EQ(check.field(QStringLiteral("sazba")).asMoney(), platform::Money(3000));   // other year untouched
    check.next();
    EXPECT_EQ(check.field(QStringLiteral("sazba")).asMoney(), platform::Money(3399));
    EXPECT_EQ(check.field(QStringLiteral("oznaceni")).asString(), QStringLiteral("Třída O'Neil"));
}

TEST_F(QueryTest, AppendReadsBackDefaultsAndAutoKeys)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("select * from disketa"));
    q.open();
    q.append();
    q.field(QStringLiteral("id")).setInteger(5);
    q.field(QStringLiteral("jmeno")).setString(QStringLiteral("Řehoř"));
    q.post();
    // Only id and jmeno were set; after post, ids is positive, kc is zero and zrusen is blank.
    EXPECT_GT(q.field(QStringLiteral("ids")).asInteger(), 0);
    EXPECT_EQ(q.field(QStringLiteral("kc")).asMoney(), platform::Money(0));
    EXPECT_EQ(q.field(QStringLiteral("zrusen")).asString(), QString());
    q.append();
    q.field(QStringLiteral("id")).setInteger(6);
    q.post();
    EXPECT_EQ(q.recordCount(), 2);
    // first() moves to id 5; deleting it leaves id 6 as the current and only row, and the check
    // query confirms that the table agrees.
    q.first();
    q.deleteRow();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(QStringLiteral("id")).asInteger(), 6);
    db::Query check(conn);
    check.setSql(QStringLiteral("select id from disketa"));
    check.open();
    EXPECT_EQ(check.recordCount(), 1);
    EXPECT_EQ(check.field(QStringLiteral("id")).asInteger(), 6);
}

TEST_F(QueryTest, PostOfARowThatIsGoneChangesNothingAndSaysSo)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("select * from ceny where srok='20262027' order by trida"));
    q.open();
    // The row is deleted behind q; posting the edit must throw, and the count of 2 shows that
    // nothing was inserted in its place.
    conn.exec(QStringLiteral("DELETE FROM ceny WHERE srok='20262027' AND trida='1A'"));
    q.edit();
    q.field(QStringLiteral("sazba")).setMoney(platform::Money(100));
    EXPECT_THROW(q.post(), db::DbError);
    db::Query check(conn);
    check.setSql(QStringLiteral("select count(*) as n from ceny"));
    check.open();
    EXPECT_EQ(check.field(QStringLiteral("n")).asInteger(), 2);
}

TEST_F(QueryTest, ReadOnlyJoinsAndHooks)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("select * from ceny where srok='20262027'"));
    q.open();
    // setReadOnly acts on an already open query and can be switched off again.
    q.setReadOnly(true);
    EXPECT_THROW(q.edit(), db::DbError);
    q.setReadOnly(false);
    // The hook fills srok before the appended row is posted; the test never sets srok itself, so
    // the value read back proves the hook ran.
    q.setBeforePost([](db::Query &row) { row.field(QStringLiteral("srok")).setString(QStringLiteral("20262027")); });
    q.append();
    q.field(QStringLiteral("trida")).setString(QStringLiteral("3C"));
    q.post();
    EXPECT_EQ(q.field(QStringLiteral("srok")).asString(), QStringLiteral("20262027"));

    db::Query join(conn);
    // A join of ceny and jidlo is refused both for edit and for setting a field.
    join.setSql(QStringLiteral("select c.trida, j.id from ceny c join jidlo j on 1=1"));
    join.open();
    EXPECT_THROW(join.edit(), db::DbError);
    EXPECT_THROW(join.field(QStringLiteral("trida")).setString(QStringLiteral("x")), db::DbError);
}

}  // namespace
