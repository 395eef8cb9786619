/*
 * Tests the saving of new diners: which months a regular payment covers, how a monthly amount
 * drops to whole crowns, and how zalozStravnika hands out ids under a shared lock. Two
 * workstations are modelled as two db::Connection objects, one per thread. The lock tests use a
 * second connection either to hold the lock first or to save after a failure. FakeTime lets the
 * ten-second wait be checked without really waiting.
 */
#include "common/core/karta.h"
#include "common/register.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/db/zamek.h"
#include "tests/support/testdb.h"

#include <QSet>
#include <thread>

using namespace testsupport;

namespace {

// Months run in school-year order, September to August; a payment from month od covers od through
// August, so od 1 skips September to December.
TEST(PravidelnaPlatbaTest, FromTheChosenMonthToAugust)
{
    const struct {
        int od;
        QList<int> mesice;
    } pripady[] = {
        {9, {9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8}},
        {11, {11, 12, 1, 2, 3, 4, 5, 6, 7, 8}},
        {1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {3, {3, 4, 5, 6, 7, 8}},
        {8, {8}},
    };
    for (const auto &p : pripady) {
        QList<int> mesice;
        for (int m : {9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8})
            if (core::platiPravidelnaPlatba(m, p.od))
                mesice << m;
        EXPECT_EQ(mesice, p.mesice) << "od " << p.od;
    }
}

TEST(PravidelnaPlatbaTest, MonthsTakeWholeCrowns)
{
    // Money counts hundredths: 450.75 becomes 450 crowns, 0.99 becomes 0, and −10.50 becomes −10,
    // so the cut goes toward zero, not down.
    EXPECT_EQ(common::pravidelnaPlatbaMesice(platform::Money(45075)), platform::Money::crowns(450));
    EXPECT_EQ(common::pravidelnaPlatbaMesice(platform::Money(99)), platform::Money(0));
    EXPECT_EQ(common::pravidelnaPlatbaMesice(platform::Money(-1050)), platform::Money::crowns(-10));
}

class NovyStravnikTest : public SchoolDbTest {
protected:
    static void vlozZaka(db::Connection &c, int id)
    {
        c.exec(QStringLiteral("insert into zaci (id, srok) values (?, '20262027')"), id);
    }
};

// Workstations saving new diners at the same moment: every diner gets an id of its own.
TEST_F(NovyStravnikTest, ConcurrentSavesNeverShareAnId)
{
    // An id of 41 in an older year makes the new ids start at 42, because a new id is one above
    // the largest of any year.
    school.run(QStringLiteral("insert into zaci (id, srok) values (41, '20242025')"));
    constexpr int kKazdy = 60;
    QList<int> ids[2];
    std::string chyby[2];
    auto pracoviste = [&](int i) {
        try {
            // Each thread opens its own connection, as separate workstations would.
            db::Connection c(school.settings());
            for (int n = 0; n < kKazdy; ++n)
                ids[i] << common::zalozStravnika(c, [&c](int id) { vlozZaka(c, id); });
        } catch (const std::exception &e) {
            chyby[i] = e.what();
        }
    };
    std::thread a(pracoviste, 0);
    std::thread b(pracoviste, 1);
    a.join();
    b.join();
    ASSERT_EQ(chyby[0], "");
    ASSERT_EQ(chyby[1], "");
    QSet<int> vsechna;
    for (const QList<int> &l : ids)
        for (int id : l)
            vsechna.insert(id);
    EXPECT_EQ(vsechna.size(), 2 * kKazdy);
    EXPECT_EQ(firstValue(conn, QStringLiteral("select count(distinct id) from zaci where srok='20262027'")),
              QString::number(2 * kKazdy));
    // 120 distinct ids inside 42 to 161 (41 + 2 × 60) means the two threads filled that range with
    // no gap and no repeat.
    EXPECT_EQ(firstValue(conn, QStringLiteral("select concat(min(id), '-', max(id)) from zaci where srok='20262027'")),
              QStringLiteral("42-%1").arg(41 + 2 * kKazdy));
}

// A save that fails writes nothing and does not keep the lock from the next one.
TEST_F(NovyStravnikTest, FailedSaveLeavesNoRowAndFreesTheId)
{
    // The insert into the missing table chybi throws after the diner row is written; that row must
    // be rolled back and the transaction closed.
    EXPECT_THROW(common::zalozStravnika(conn,
                                        [this](int id) {
                                            vlozZaka(conn, id);
                                            conn.exec(QStringLiteral("insert into chybi values (1)"));
                                        }),
                 db::DbError);
    EXPECT_FALSE(conn.inTransaction());
    db::Connection druhe(school.settings());
    // A new connection still gets id 1: the failed save left no row and let go of the lock.
    EXPECT_EQ(common::zalozStravnika(druhe, [&druhe](int id) { vlozZaka(druhe, id); }), 1);
    EXPECT_EQ(firstValue(conn, QStringLiteral("select count(*) from zaci")), "1");
}

// Another workstation holding the lock longer than the wait: a Czech message, nothing written.
TEST_F(NovyStravnikTest, BusyLockIsReportedAfterTheWait)
{
    const platform::FakeTime time(QDateTime(QDate(2026, 9, 1), QTime(8, 0)));
    db::Connection druhe(school.settings());
    // Another connection takes the diner-saving lock first, so the save on conn has to wait for
    // it.
    db::Zamek drziDruhe(druhe, core::zamekUlozeniStravniku());
    ASSERT_TRUE(drziDruhe.ziskej());
    try {
        common::zalozStravnika(conn, [this](int id) { vlozZaka(conn, id); });
        ADD_FAILURE() << "saved under another workstation's lock";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("jiné pracoviště"))) << e.what();
    }
    // The clock moved exactly ten seconds, because the wait runs on the platform clock that
    // FakeTime controls.
    EXPECT_EQ(platform::Clock::now(), QDateTime(QDate(2026, 9, 1), QTime(8, 0, 10))) << "ten seconds of waiting";
    EXPECT_EQ(firstValue(conn, QStringLiteral("select count(*) from zaci")), "0");
}

}  // namespace
