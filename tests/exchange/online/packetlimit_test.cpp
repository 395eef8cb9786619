// The upload of a large school to a server that takes 1 MiB a packet, the default of many
// MySQL releases: the statements are sent in packets that fit, as arrays and as text.
#include "exchange/onlineupload.h"
#include "platform/db/script.h"
#include "tests/exchange/online/online_fixture.h"
#include "tests/support/qstring_print.h"

using namespace testsupport;

namespace {

// Compares uploads of about a quarter of a million rows without reading them one by one.
class PacketLimitTest : public OnlineTest {
protected:
    // What the school's rows online are, in a few values.
    QStringList digest()
    {
        // Each table reduces to a count and a sum of CRC32 over the joined columns. Because
        // concat_ws skips NULL arguments, NULL dates are turned into '-' so they keep their place
        // in the joined text.
        return rows(onlineConn, QStringLiteral("select count(*), sum(crc32(concat_ws('|', ID, JIDLO, DATUM, DENTX, JINE, OBJ,"
                                               " ifnull(DATUM_UZ, '-'), ifnull(DATUM_UZ2, '-')))) from objed where ICO='70985103'"))
               + rows(onlineConn, QStringLiteral("select count(*), sum(crc32(concat_ws('|', ID, JIDLO, DATUM, DENTX, JINE, STAV)))"
                                                 " from prehled where ICO='70985103'"))
               + rows(onlineConn, QStringLiteral("select count(*), sum(crc32(concat_ws('|', ID, MESIC, ROK, CASTKA, UHRAZENO,"
                                                 " ifnull(DAT_UHRADY, '-')))) from uhrady where ICO='70985103'"));
    }
};

TEST_F(PacketLimitTest, LargeSchoolUploadsWholeUnderOneMebibytePackets)
{
    constexpr int kDiners = 3000;
    // Recursive CTEs create 3000 diners with two meal kinds for all twelve months, and the
    // recursion limit is raised to allow 3000 steps. Every third diner gets day codes changed, and
    // all diners get September bills, which only the odd ids have paid.
    school.run(QStringLiteral(
                   "SET SESSION max_recursive_iterations=10000;"
                   "INSERT INTO zaci (id, srok, jmeno) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                   " SELECT i, '20262027', CONCAT('Strávník ', i) FROM n;"
                   "INSERT INTO jidlo (id, srok, mesic, rok, jidlo) WITH RECURSIVE m(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM m WHERE k < 12),"
                   " j(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM j WHERE k < 2)"
                   " SELECT z.id, z.srok, m.k, IF(m.k >= 9, 2026, 2027), j.k FROM zaci z, m, j;"
                   "UPDATE jidlo SET den27='X', jidlo28='0', jidlo20='3' WHERE id % 3 = 0;"
                   "UPDATE jidlo SET castka=420.50, uhrazeno=IF(id % 2, 420.50, 0), dat_uhrady='2026-10-20' WHERE mesic=9;")
                   .arg(kDiners));
    exchange::OnlineUpload upload(conn, onlineConn, {kSrok, 2026, 2027, kIco, false, platform::Clock::now()});
    const auto built = std::get<exchange::UploadScript>(upload.build());
    ASSERT_EQ(built.objedRows, kDiners * 2 * 14);
    ASSERT_EQ(built.prehledRows, kDiners * 2 * 28);
    ASSERT_EQ(built.uhradyRows, kDiners);
    // More than 8 MiB of script must be split over many 1 MiB packets.
    ASSERT_GT(built.script.size(), 8 * 1024 * 1024) << "far more than one packet";

    db::ScriptRunner runner(onlineConn);
    runner.setStatements(built.script, built.statements);
    runner.execute(true);
    // A first run at the connection's default packet limit gives the reference digest.
    const QStringList withDefaultLimit = digest();
    ASSERT_EQ(withDefaultLimit.value(0).section(u'|', 0, 0), QString::number(kDiners * 2 * 14));

    for (const bool arrays : {true, false}) {
        SCOPED_TRACE(arrays ? "arrays" : "text");
        online.run(QStringLiteral("DELETE FROM objed; DELETE FROM prehled; DELETE FROM uhrady;"));
        // Before each way the connection is opened again at 1 MiB. The same runner and encoded
        // statements are reused, so only the way of sending changes.
        connectWithPacketLimit(onlineConn, 1024 * 1024);
        onlineConn.setBoundArrays(arrays);
        runner.execute(true);
        EXPECT_TRUE(onlineConn.isConnected());
        EXPECT_EQ(onlineConn.maxPacket(), 1024 * 1024);
        EXPECT_EQ(upload.checkCounts(built), exchange::OnlineUpload::Count::Ok);
        // An equal digest means that splitting the statements into packets neither lost nor
        // changed any row.
        EXPECT_EQ(digest(), withDefaultLimit);
    }
}

}  // namespace
