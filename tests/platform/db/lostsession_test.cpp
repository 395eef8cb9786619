// A script whose session the server ends while a part of it runs, and scripts longer than the
// server takes in one packet. The guards that unwind (the multi-statement option, the
// transaction, a server lock, a prepared statement) leave the closed connection alone; the
// rows stay as they were, and the next use opens a new session. Runs under AddressSanitizer too.
#include "platform/db/script.h"
#include "platform/db/zamek.h"
#include "tests/support/testdb.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <memory>
#include <optional>

using namespace testsupport;

namespace {

class LostSessionTest : public ::testing::Test {
protected:
    LostSessionTest() : conn(online.settings())
    {
        online.run(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(100));"
                                  "INSERT INTO t VALUES (1, 'stary');"
                                  "CREATE TRIGGER t_spi BEFORE INSERT ON t FOR EACH ROW SET @x = IF(NEW.v = 'spi', SLEEP(60), 0)"));
    }

    // START TRANSACTION, a delete, the INSERT of rows in parts and as arrays, commit.
    static QList<db::EncodedStatement> script(const QList<QByteArray> &parts)
    {
        auto bulk = std::make_shared<db::BulkRows>("INSERT INTO t VALUES (?,?)", 2);
        for (const char *row : {"10|a", "11|spi", "12|b"}) {
            for (const QByteArray &v : QByteArray(row).split('|'))
                bulk->add(v);
            bulk->endRow();
        }
        return {{0, {"START TRANSACTION"}, nullptr}, {1, {"DELETE FROM t"}, nullptr}, {2, parts, bulk}, {3, {"commit"}, nullptr}};
    }

    QStringList rows() { return joinedRows(online.admin(), QStringLiteral("select id, v from t order by id")); }

    TestDatabase online{TestDatabase::Online, QStringLiteral("QXTvolbaka")};
    db::Connection conn;
};

TEST_F(LostSessionTest, SessionKilledWhileAPartRunsLeavesTheRowsAndTheConnectionClosed)
{
    const QList<QByteArray> parts = {"INSERT INTO t VALUES (10, 'a')", "DO SLEEP(60)", "INSERT INTO t VALUES (12, 'b')"};
    const struct {
        const char *name;
        bool arrays;
        QList<QByteArray> parts;
        bool underLock;
    } cases[] = {
        {"text parts in one packet", false, parts, false},
        {"a text part alone", false, {"DO SLEEP(60)"}, false},
        {"bound arrays", true, parts, false},
        {"text parts under a server lock", false, parts, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        conn.setBoundArrays(c.arrays);
        std::optional<db::Zamek> lock;
        if (c.underLock) {
            lock.emplace(conn, QStringLiteral("test"));
            ASSERT_TRUE(lock->ziskej());
        }
        db::ScriptRunner runner(conn);
        runner.setStatements("text", script(c.parts));
        {
            KillWhenAsleep killer(online.name());
            try {
                runner.execute(true);
                ADD_FAILURE() << "no error";
            } catch (const db::ScriptError &e) {
                EXPECT_EQ(e.index(), 2);
                EXPECT_TRUE(e.code() == CR_SERVER_LOST || e.code() == CR_SERVER_GONE_ERROR || e.code() == 1927) << e.code();
                EXPECT_TRUE(e.message().contains(QStringLiteral("Spojení s databází se přerušilo"))) << e.what();
            }
            EXPECT_TRUE(killer.killed());
        }
        EXPECT_FALSE(conn.isConnected());
        if (lock) {
            // Nothing runs on the connection until the lock held in the lost session lets go.
            EXPECT_THROW(conn.handle(), db::DbError);
            lock->uvolni();
            EXPECT_FALSE(lock->drzi());
            EXPECT_FALSE(conn.isConnected()) << "letting go touches no session";
            lock.reset();
        }
        EXPECT_EQ(rows(), QStringList(QStringLiteral("1|stary")));
        // The next use opens a new session.
        EXPECT_EQ(firstNumber(conn, QStringLiteral("select count(*) from t")), 1);
    }
}

// With the server taking 1 MiB a packet: parts of 3 MiB together go in packets that fit, and
// the same rows go as arrays in pieces that fit; a single statement over the limit is refused
// before it is sent, and the session stays.
TEST_F(LostSessionTest, PacketsStayWithinTheServersLimit)
{
    constexpr int kRows = 30000;
    const QByteArray filler(90, 'x');
    QList<QByteArray> parts;
    auto bulk = std::make_shared<db::BulkRows>("INSERT INTO t VALUES (?,?)", 2);
    QByteArray part;
    for (int i = 100; i < 100 + kRows; ++i) {
        part += (part.isEmpty() ? QByteArray("INSERT INTO t VALUES ") : QByteArray(",")) + "(" + QByteArray::number(i) + ",'"
                + filler + "')";
        if (part.size() > 60000) {
            parts << part;
            part.clear();
        }
        bulk->add(QByteArray::number(i));
        bulk->add(filler);
        bulk->endRow();
    }
    parts << part;
    ASSERT_GT(parts.size(), 16);
    for (const bool arrays : {false, true}) {
        SCOPED_TRACE(arrays ? "arrays" : "text");
        connectWithPacketLimit(conn, 1024 * 1024);
        conn.setBoundArrays(arrays);
        ASSERT_EQ(conn.maxPacket(), 1024 * 1024);
        db::ScriptRunner runner(conn);
        runner.setStatements("text", {{0, {"DELETE FROM t WHERE id >= 100"}, nullptr}, {1, parts, bulk}});
        runner.execute(true);
        EXPECT_TRUE(conn.isConnected());
        EXPECT_EQ(firstNumber(conn, QStringLiteral("select count(*) from t where id >= 100")), kRows);
    }

    QByteArray tooLong = "select '" + QByteArray(1024 * 1024, 'y') + "'";
    db::ScriptRunner runner(conn);
    runner.setStatements("text", {{0, {"DELETE FROM t WHERE id >= 100"}, nullptr}, {1, {tooLong}, nullptr}});
    try {
        runner.execute(true);
        ADD_FAILURE() << "no error";
    } catch (const db::ScriptError &e) {
        EXPECT_EQ(e.index(), 1);
        EXPECT_TRUE(e.message().contains(QStringLiteral("max_allowed_packet"))) << e.what();
    }
    EXPECT_TRUE(conn.isConnected()) << "nothing was sent";
    EXPECT_EQ(firstNumber(conn, QStringLiteral("select count(*) from t where id >= 100")), kRows) << "rolled back";
    EXPECT_THROW(conn.exec(QString::fromLatin1(tooLong)), db::DbError);
    EXPECT_TRUE(conn.isConnected());
}

}  // namespace
