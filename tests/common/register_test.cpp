/*
 * Tests how a diner's rows are created and removed: the next free id, the month rows in jidlo and
 * the pattern rows in neprit written for a new diner in a school year, lookup by two keys, and
 * which tables a delete for one year touches.
 */
#include "common/register.h"
#include "platform/db/query.h"
#include "tests/support/testdb.h"

using namespace testsupport;

namespace {

class RegisterTest : public SchoolDbTest {
protected:
    // Returns column n of the query's first row, so each query passed in names its count n.
    int count(const QString &sql)
    {
        db::Query q(conn);
        q.addSql(sql);
        q.open();
        return int(q.field(QStringLiteral("n")).asInteger());
    }
};

TEST_F(RegisterTest, NewIdIsOneAboveTheLargestOfAnyYear)
{
    // No diner at all gives 1; then 41 from 2018/19 outweighs the current year's 7.
    EXPECT_EQ(common::noveIdStravnika(conn), 1);
    school.run(QStringLiteral("insert into zaci (id, srok) values (41, '20182019'), (7, '20262027')"));
    EXPECT_EQ(common::noveIdStravnika(conn), 42);
}

TEST_F(RegisterTest, NewDinerOwnsTwelveMonthsPerKindAndOnePatternPerKind)
{
    common::RadkyStravnika r;
    r.id = 5;
    r.trida = QStringLiteral("1A");
    for (auto &kind : r.mesice)
        for (auto &m : kind)
            m.sazba = platform::Money(3250);
    r.mesice[0][0].sPzal = true;       // January, kind 1
    r.mesice[0][0].pzal = platform::Money(60000);
    r.mesice[1][6].zrusen = true;      // July, kind 2
    r.neprit[0][2] = true;             // Wednesday
    // Two meal kinds in the school year 2018/19 give twelve month rows per kind (24) and one
    // pattern row per kind (2).
    common::zalozRadkyStravnika(conn, QStringLiteral("20182019"), 2018, 2019, 2, r);

    EXPECT_EQ(count(QStringLiteral("select count(*) as n from jidlo where srok='20182019' and id=5")), 24);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from neprit where srok='20182019' and id=5")), 2);
    db::Query q(conn);
    q.addSql(QStringLiteral("select * from jidlo where srok='20182019' and id=5"));
    q.open();
    // Months 9 to 12 fall in the first calendar year and 1 to 8 in the second; mesice is indexed
    // [kind][month − 1], so [0][0] is January of kind 1 and [1][6] is July of kind 2.
    const struct { int mesic, jidlo, rok; const char *zrusen; qint64 pzal; } rows[] = {
        {8, 1, 2019, "", 0}, {9, 1, 2018, "", 0}, {1, 1, 2019, "", 60000}, {12, 2, 2018, "", 0}, {7, 2, 2019, "Z", 0},
    };
    for (const auto &row : rows) {
        ASSERT_TRUE(q.locate(QStringLiteral("id;mesic;jidlo"), {5, row.mesic, row.jidlo}));
        EXPECT_EQ(q.field(QStringLiteral("rok")).asInteger(), row.rok) << row.mesic;
        // A cancelled month is marked Z; the advance pzal is written only where sPzal was set.
        EXPECT_EQ(q.field(QStringLiteral("zrusen")).asString(), QLatin1String(row.zrusen)) << row.mesic;
        EXPECT_EQ(q.field(QStringLiteral("pzal")).asMoney(), platform::Money(row.pzal)) << row.mesic;
        EXPECT_EQ(q.field(QStringLiteral("sazba")).asMoney(), platform::Money(3250));
        // Day codes and amounts start empty.
        EXPECT_EQ(q.field(QStringLiteral("den1")).asString(), QString());
        EXPECT_EQ(q.field(QStringLiteral("jidlo31")).asString(), QString());
        EXPECT_EQ(q.field(QStringLiteral("castka")).asMoney(), platform::Money(0));
        EXPECT_EQ(q.field(QStringLiteral("uhrazeno")).asMoney(), platform::Money(0));
    }
    db::Query p(conn);
    p.addSql(QStringLiteral("select * from neprit where srok='20182019' and id=5"));
    p.open();
    ASSERT_TRUE(p.locate(QStringLiteral("id;jidlo"), {5, 1}));
    // neprit[0][2] marks Wednesday for kind 1, stored as T in neprit3; the other days stay empty.
    EXPECT_EQ(p.field(QStringLiteral("neprit3")).asString(), QStringLiteral("T"));
    EXPECT_EQ(p.field(QStringLiteral("neprit4")).asString(), QString());
    EXPECT_EQ(p.field(QStringLiteral("trida")).asString(), QStringLiteral("1A"));
}

TEST_F(RegisterTest, HolidayIsFoundOnDayAndMonth)
{
    school.run(QStringLiteral("insert into svatky (srok, mesic, den) values ('20262027', 5, 10), ('20262027', 10, 5), ('20252026', 10, 6)"));
    db::Query q(conn);
    q.addSql(QStringLiteral("select * from svatky where srok='20262027'"));
    q.open();
    // The key order den;mesic differs from the insert's column order: 5,10 finds day 5 of October,
    // and 6,10 fails because that holiday belongs to 2025/26, outside the query.
    EXPECT_TRUE(q.locate(QStringLiteral("den;mesic"), {5, 10}));
    EXPECT_EQ(q.field(QStringLiteral("mesic")).asInteger(), 10);
    EXPECT_FALSE(q.locate(QStringLiteral("den;mesic"), {6, 10}));
}

TEST_F(RegisterTest, DeletingADinerKeepsOtherYearsChipHistoryAndJournal)
{
    common::RadkyStravnika r;
    r.id = 3;
    school.run(QStringLiteral("insert into zaci (id, srok) values (3, '20262027'), (3, '20252026');"
                              "insert into karty (id, karta) values (3, 'AB12CD34');"
                              "insert into zmeny (id, odkud) values (3, 'x');"));
    common::zalozRadkyStravnika(conn, QStringLiteral("20262027"), 2026, 2027, 1, r);
    common::zalozRadkyStravnika(conn, QStringLiteral("20252026"), 2025, 2026, 1, r);
    // Only the 2026/27 rows of zaci, jidlo and neprit go; the 2025/26 year, the card and the
    // change journal stay.
    common::smazStravnika(conn, QStringLiteral("20262027"), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from zaci where id=3")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from jidlo where id=3 and srok='20252026'")), 12);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from jidlo where id=3 and srok='20262027'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from neprit where id=3")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from karty where id=3")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) as n from zmeny where id=3")), 1);
}

}  // namespace
