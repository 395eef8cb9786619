/*
 * Integration tests of OnlineUpload, which reads the school's diners and meal months through conn.
 * It builds one SQL script with per-statement encodings, and ScriptRunner sends that to the online
 * database through onlineConn. build() yields either an UploadScript or a MissingMonth. The
 * fixture helpers unwrap that result, run it, and read objed rows back as pipe-joined strings in a
 * fixed order, so two uploads compare line by line. Local meal data is set up through conn and
 * platform::Clock before build(), because the input takes its time from the clock.
 */
#include "exchange/onlineupload.h"
#include "platform/db/script.h"
#include "tests/support/qstring_print.h"
#include "tests/exchange/online/online_fixture.h"

#include <QDir>
#include <QFile>

using namespace testsupport;

namespace {

// Adds to OnlineTest the helpers that build, run and read back an upload for the school kIco.
class UploadTest : public OnlineTest {
protected:
    // The lines of a text as the files hold it.
    static QStringList lines(const QByteArray &text)
    {
        // Lines in the encoded script end in CRLF. A final CRLF leaves an empty last element,
        // which is dropped so the count matches the golden file.
        QStringList out = db::Connection::decode(text).split(QStringLiteral("\r\n"));
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }
    exchange::UploadInput input() const
    {
        // The time is read from platform::Clock at each call, so tests that set the clock must do
        // so before building.
        return {kSrok, 2026, 2027, kIco, false, platform::Clock::now()};
    }
    exchange::UploadScript build()
    {
        exchange::OnlineUpload upload(conn, onlineConn, input());
        auto built = upload.build();
        // A MissingMonth is reported as a failure. std::get then throws, which ends the test.
        if (auto *missing = std::get_if<exchange::MissingMonth>(&built))
            ADD_FAILURE() << "missing month " << missing->mesic << ", id " << missing->id;
        return std::get<exchange::UploadScript>(built);
    }
    void runScript(const exchange::UploadScript &s)
    {
        db::ScriptRunner runner(onlineConn);
        runner.setStatements(s.script, s.statements);
        runner.execute(true);
    }
    QStringList objed(const QString &where)
    {
        // Callers supply only the condition. The ICO filter and the ordering make results from two
        // uploads line up by index.
        return rows(onlineConn, QStringLiteral("select ID, JIDLO, DATUM, DENTX, JINE, OBJ, DATUM_UZ, DATUM_UZ2 from objed"
                                               " where ICO='70985103' and ")
                                    + where + QStringLiteral(" order by ID, JIDLO, DATUM"));
    }
};

using UploadBothWays = BothWays<UploadTest>;
// Each UploadBothWays test runs once for each Bool value, with the name given by sendWay.
INSTANTIATE_TEST_SUITE_P(Send, UploadBothWays, ::testing::Bool(), sendWay);

TEST_F(UploadTest, ScriptOfASmallSchool)
{
    smallSchool();
    const exchange::UploadScript built = build();
    const QStringList script = lines(built.script);
    const QStringList golden = sourceFile(QStringLiteral("tests/exchange/online/upload_small_school.txt"))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // On a mismatch the whole script is saved in the temp directory for inspection. The first
    // differing line is reported before any difference in length.
    if (script != golden) {
        QFile actual(QDir::temp().filePath(QStringLiteral("upload_small_school.actual")));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(script.join(QLatin1Char('\n')).toUtf8() + '\n');
        for (int i = 0; i < std::min(script.size(), golden.size()); ++i)
            ASSERT_EQ(script[i], golden[i]) << "line " << i + 1 << "; whole script in " << actual.fileName().toStdString();
        ASSERT_EQ(script.size(), golden.size()) << "whole script in " << actual.fileName().toStdString();
    }
    // Two diners with two meal kinds give 2*2*14 objed rows for the days ahead and 2*2*28 prehled
    // rows for the days back. uhrady has one row per diner for each past month, which here is
    // September only.
    EXPECT_EQ(built.diners, 2);
    EXPECT_EQ(built.objedRows, 2 * 2 * 14);
    EXPECT_EQ(built.prehledRows, 2 * 2 * 28);
    EXPECT_EQ(built.uhradyRows, 2);
    // The side files hold the pieces of the script.
    for (const QByteArray &piece : {built.objed, built.prehled})
        EXPECT_TRUE(built.script.contains(piece));
    // The statements as sent are those the text splits into.
    const QStringList split = db::splitScript(script.join(QLatin1Char('\n')));
    ASSERT_EQ(built.statements.size(), split.size());
    for (int i = 0; i < split.size(); ++i) {
        EXPECT_EQ(built.statements[i].index, i);
        ASSERT_EQ(built.statements[i].parts.size(), 1) << "a small school's statements go whole";
        // CRLF is turned into LF and the text trimmed, because the split works on the LF-joined
        // text.
        EXPECT_EQ(db::Connection::decode(built.statements[i].parts[0]).replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed(),
                  split[i]);
    }
    // The three INSERTs carry their rows for arrays too, as many as their text.
    QList<int> arrays;
    // Only statements with a bulk payload count. Their order follows the INSERTs in the script:
    // uhrady, objed, prehled.
    for (const db::EncodedStatement &st : built.statements)
        if (st.bulk)
            arrays << st.bulk->rows();
    EXPECT_EQ(arrays, QList<int>({built.uhradyRows, built.objedRows, built.prehledRows}));
}

TEST_P(UploadBothWays, OnlineRowsFollowTheDayRules)
{
    smallSchool();
    // The procedure the upload calls is replaced with one that records this school's row counts in
    // the three tables. This shows when and how often the upload calls it.
    online.run(QStringLiteral(
        "DROP PROCEDURE jidelnicek_dopln;"
        "CREATE TABLE dopln_stav (ICO VARCHAR(12), objed INT, prehled INT, uhrady INT);"
        "CREATE PROCEDURE jidelnicek_dopln(IN p_ico VARCHAR(12)) INSERT INTO dopln_stav SELECT p_ico,"
        " (SELECT count(*) FROM objed WHERE ICO=p_ico), (SELECT count(*) FROM prehled WHERE ICO=p_ico),"
        " (SELECT count(*) FROM uhrady WHERE ICO=p_ico)"));
    const exchange::UploadScript s = build();
    runScript(s);

    const struct {
        int id, kind;
        QDate day;
        const char *row;   // DENTX|JINE|OBJ|DATUM_UZ|DATUM_UZ2
    } ahead[] = {
        {1, 1, {2026, 10, 27}, "27.10.2026 úterý||0|2026-10-26|2026-10-23"},      // cancelled: "0"
        {1, 1, {2026, 10, 28}, "28.10.2026 středa|S||2026-10-26|2026-10-23"},     // holiday
        {1, 1, {2026, 10, 29}, "29.10.2026 čtvrtek||1|2026-10-27|2026-10-26"},    // no codes: "1"
        {1, 1, {2026, 10, 30}, "30.10.2026 pátek||2|2026-10-29|2026-10-27"},
        {1, 1, {2026, 10, 31}, "31.10.2026 sobota|N||2026-10-29|2026-10-27"},     // holiday and Saturday
        {1, 1, {2026, 11, 2}, "02.11.2026 pondělí||0|2026-10-30|2026-10-29"},    // Monday: Friday, Thursday
        {2, 1, {2026, 10, 27}, "27.10.2026 úterý||1|2026-10-26|2026-10-23"},
        {2, 2, {2026, 10, 30}, "30.10.2026 pátek||1|2026-10-29|2026-10-27"},
        {2, 2, {2026, 11, 2}, "02.11.2026 pondělí|Z||2026-10-30|2026-10-29"},    // month cancelled
        {2, 2, {2026, 11, 7}, "07.11.2026 sobota|Z||2026-11-05|2026-11-04"},     // Saturday of a cancelled month
    };
    // Each expected row is its key columns followed by the row text. Holidays, weekends and
    // cancelled months carry a code in JINE and leave OBJ empty.
    for (const auto &c : ahead) {
        const QString where = QStringLiteral("ID=%1 and JIDLO='%2' and DATUM='%3'").arg(c.id).arg(c.kind).arg(c.day.toString(Qt::ISODate));
        EXPECT_EQ(objed(where), QStringList(QStringLiteral("%1|%2|%3|").arg(c.id).arg(c.kind).arg(c.day.toString(Qt::ISODate))
                                            + QString::fromUtf8(c.row)))
            << where.toStdString();
    }

    const struct {
        int id, kind;
        QDate day;
        const char *jineStav;
    } back[] = {
        {1, 1, {2026, 10, 26}, "|0"},   // cancelled today
        {1, 1, {2026, 10, 23}, "|3"},
        {1, 1, {2026, 10, 22}, "|0"},   // order "0" without cancellation
        {1, 1, {2026, 10, 21}, "|1"},   // no codes
        {1, 1, {2026, 10, 18}, "N|"},
        {1, 2, {2026, 10, 2}, "S|"},
        {2, 1, {2026, 9, 29}, "|1"},   // the window's first day
    };
    // In each past row checked, either JINE holds a day code or STAV holds the order state, never
    // both.
    for (const auto &c : back) {
        EXPECT_EQ(rows(onlineConn, QStringLiteral("select JINE, STAV from prehled where ICO='70985103' and ID=%1 and JIDLO='%2'"
                                                  " and DATUM='%3'")
                                       .arg(c.id)
                                       .arg(c.kind)
                                       .arg(c.day.toString(Qt::ISODate))),
                  QStringList(QString::fromLatin1(c.jineStav)))
            << c.id << "/" << c.kind << " " << c.day.toString().toStdString();
    }
    // 28.9 lies just before the 28-day window back, which runs from 29.9 to today, 26.10.
    EXPECT_EQ(number(onlineConn, "select count(*) from prehled where DATUM='2026-09-28'"), 0);
    EXPECT_EQ(number(onlineConn, "select count(*) from objed where ID=3"), 0);

    // The coming days' order codes are normalised locally; past days and holidays are left alone.
    EXPECT_EQ(storedCode(1, 1, QDate(2026, 10, 27)), "0");
    EXPECT_EQ(storedCode(1, 1, QDate(2026, 10, 29)), "1");
    EXPECT_EQ(storedCode(1, 1, QDate(2026, 10, 30)), "2");
    EXPECT_EQ(storedCode(1, 1, QDate(2026, 10, 28)), "");
    EXPECT_EQ(storedCode(2, 1, QDate(2026, 10, 27)), "1");
    EXPECT_EQ(storedCode(1, 1, QDate(2026, 10, 26)), "1");
    EXPECT_EQ(storedCode(1, 1, QDate(2026, 10, 21)), "");
    EXPECT_EQ(storedCode(2, 2, QDate(2026, 11, 2)), "");
    // With true, the check reads the day's other stored code: the X that cancelled 27.10 and made
    // its order 0.
    EXPECT_EQ(storedCode(1, 1, QDate(2026, 10, 27), true), "X");

    // Bills of past months with the other kinds' bills added.
    EXPECT_EQ(rows(onlineConn, "select ID, MESIC, ROK, CASTKA, UHRAZENO, DAT_UHRADY from uhrady order by ID"),
              QStringList({"1|9|2026|550.50|550.50|2026-10-05", "2|9|2026|0.00|0.00|NULL"}));

    // The procedure ran once, for this school, after the three tables were filled.
    EXPECT_EQ(rows(onlineConn, "select ICO, objed, prehled, uhrady from dopln_stav"), QStringList("70985103|56|112|2"));
    EXPECT_EQ(exchange::OnlineUpload(conn, onlineConn, input()).checkCounts(s), exchange::OnlineUpload::Count::Ok);
    // The upload also stamps the school's skola row, which is checked only as being later than
    // 2020.
    EXPECT_EQ(number(onlineConn, "select count(*) from skola where ICO='70985103' and ZAPSANO > '2020-01-01'"), 1);
}

TEST_P(UploadBothWays, UploadingAgainReplacesTheSchoolsRows)
{
    smallSchool();
    // These rows belong to another ICO. They show that an upload replaces only the rows of its own
    // school.
    online.run(QStringLiteral("INSERT INTO objed (ICO, ID, JIDLO, DATUM, OBJ) VALUES ('11111111', 1, '1', '2026-10-27', '1');"
                              "INSERT INTO uhrady (ICO, ID, MESIC, ROK) VALUES ('11111111', 1, '9', '2026');"));
    runScript(build());
    const QStringList first = objed(QStringLiteral("1=1"));

    // The clerk cancels a day; the next upload sends it.
    setCodes(2, 1, QDate(2026, 10, 29), QStringLiteral("X"), QStringLiteral("1"));
    const exchange::UploadScript second = build();
    runScript(second);
    // The counts stay at 56, 112 and 2, so the second upload replaced the rows rather than adding
    // to them.
    EXPECT_EQ(number(onlineConn, "select count(*) from objed where ICO='70985103'"), 56);
    EXPECT_EQ(number(onlineConn, "select count(*) from prehled where ICO='70985103'"), 112);
    EXPECT_EQ(number(onlineConn, "select count(*) from uhrady where ICO='70985103'"), 2);
    EXPECT_EQ(exchange::OnlineUpload(conn, onlineConn, input()).checkCounts(second), exchange::OnlineUpload::Count::Ok);
    const QStringList again = objed(QStringLiteral("1=1"));
    // The same size lets the rows be compared by position. Only the 29.10 row of diner 2, kind 1
    // may differ, and its DATUM_UZ values stay as they were.
    ASSERT_EQ(again.size(), first.size());
    for (int i = 0; i < first.size(); ++i) {
        if (first[i].startsWith(QStringLiteral("2|1|2026-10-29|")))
            EXPECT_TRUE(again[i].endsWith(QStringLiteral("||0|2026-10-27|2026-10-26"))) << again[i].toStdString();
        else
            EXPECT_EQ(again[i], first[i]);
    }
    // Other schools' rows stay.
    EXPECT_EQ(number(onlineConn, "select count(*) from objed where ICO='11111111'"), 1);
    EXPECT_EQ(number(onlineConn, "select count(*) from uhrady where ICO='11111111'"), 1);
}

// A server that keeps the month index hidden refuses a hint naming it: the meal months are read
// without one, and the online rows are those of an upload through the index.
TEST_P(UploadBothWays, SameOnlineRowsWithTheMonthIndexIgnored)
{
    smallSchool();
    const auto online = [this] {
        return objed(QStringLiteral("1=1"))
               + rows(onlineConn, QStringLiteral("select ID, JIDLO, DATUM, DENTX, JINE, STAV from prehled order by ID, JIDLO, DATUM"))
               + rows(onlineConn, QStringLiteral("select ID, MESIC, ROK, CASTKA, UHRAZENO, DAT_UHRADY from uhrady order by ID, ROK, MESIC"));
    };
    const exchange::UploadScript prvni = build();
    runScript(prvni);
    const QStringList radky = online();
    ASSERT_EQ(radky.size(), 56 + 112 + 2);

    // With the index ignored, a hint naming it fails. The build must then read the months another
    // way.
    conn.exec(QStringLiteral("ALTER TABLE jidlo ALTER INDEX jidlo_mesic IGNORED"));
    const exchange::UploadScript druhy = build();
    // Identical script text shows that the months were read with the same content and in the same
    // order.
    EXPECT_EQ(druhy.script, prvni.script);
    runScript(druhy);
    EXPECT_EQ(online(), radky);
}

TEST_P(UploadBothWays, WindowsStopAtTheEndsOfTheSchoolYear)
{
    addDiner(1, 1);
    // One meal kind a day for the single diner makes each row count equal to a count of days.
    conn.exec(QStringLiteral("UPDATE dni SET pocetjidel=1"));
    auto upload = [&](const QDateTime &now) {
        platform::Clock::setNow(now);
        const exchange::UploadScript s = build();
        runScript(s);
        return s;
    };
    auto codes = [&](int mesic, int from, int to) {
        QStringList columns;
        for (int d = from; d <= to; ++d)
            columns << QStringLiteral("jidlo%1").arg(d);
        // Concatenates the codes of days from..to in a month's jidlo row. Days without a code add
        // nothing, so the result shows only the codes that were set.
        return rows(conn, QStringLiteral("select concat(%1) from jidlo where mesic=%2").arg(columns.join(','), QString::number(mesic)));
    };

    // Late August (Wednesday 25.8.2027): the coming September is next year's.
    exchange::UploadScript s = upload(QDateTime(QDate(2027, 8, 25), QTime(9, 0)));
    // From Wednesday 25.8.2027 the 14 days ahead are cut at 31.8, the end of the year, which
    // leaves 26.8–31.8: six days.
    EXPECT_EQ(s.objedRows, 6);
    EXPECT_EQ(s.prehledRows, 28);
    EXPECT_EQ(rows(onlineConn, "select min(DATUM), max(DATUM) from objed"), QStringList("2027-08-26|2027-08-31"));
    // The 28 days back from 25.8 start at 29.7 and stay inside the year, so none are cut.
    EXPECT_EQ(rows(onlineConn, "select min(DATUM), max(DATUM) from prehled"), QStringList("2027-07-29|2027-08-25"));
    // Of 26.8–31.8, only the four weekdays (26, 27, 30 and 31) get the code 1.
    EXPECT_EQ(codes(8, 26, 31), QStringList("1111"));
    EXPECT_EQ(codes(9, 1, 10), QStringList(QString())) << "this year's September row is left alone";

    // Early September (Thursday 3.9.2026): the last days of August were last year's.
    s = upload(QDateTime(QDate(2026, 9, 3), QTime(9, 0)));
    // From Thursday 3.9.2026 the window ahead is a full 4.9–17.9. The window back starts at 1.9,
    // the year's first day, which gives 3 rows instead of 28.
    EXPECT_EQ(s.objedRows, 14);
    EXPECT_EQ(s.prehledRows, 3);
    EXPECT_EQ(rows(onlineConn, "select min(DATUM), max(DATUM) from objed"), QStringList("2026-09-04|2026-09-17"));
    EXPECT_EQ(rows(onlineConn, "select min(DATUM), max(DATUM) from prehled"), QStringList("2026-09-01|2026-09-03"));
    // Past days 1.9–3.9 are not normalised, so the ten weekdays from 4.9 to 17.9 give the ten
    // ones.
    EXPECT_EQ(codes(9, 1, 17), QStringList("1111111111")) << "4.9. and the weekdays after it";
}

TEST_F(UploadTest, MissingMealMonthEndsTheBuildWithNothingWritten)
{
    smallSchool();
    // This removes diner 2's kind-2 November row, a month the days ahead reach into.
    conn.exec(QStringLiteral("DELETE FROM jidlo WHERE srok=? AND id=2 AND jidlo=2 AND mesic=11"), kSrok);
    exchange::OnlineUpload upload(conn, onlineConn, input());
    const auto built = upload.build();
    ASSERT_TRUE(std::holds_alternative<exchange::MissingMonth>(built));
    EXPECT_EQ(std::get<exchange::MissingMonth>(built).mesic, 11);
    EXPECT_EQ(std::get<exchange::MissingMonth>(built).id, 2);
    // Local codes are untouched: 27.10 keeps its 1 and 29.10 stays empty. After a successful build
    // these become 0 and 1.
    EXPECT_EQ(storedCode(1, 1, QDate(2026, 10, 27)), "1");
    EXPECT_EQ(storedCode(1, 1, QDate(2026, 10, 29)), "");
}

TEST_P(UploadBothWays, PaymentRows)
{
    conn.exec(QStringLiteral("UPDATE dni SET pocetjidel=3"));
    addDiner(1, 3);
    // Making the amounts nullable lets NULL stand in a month's castka.
    conn.exec(QStringLiteral("ALTER TABLE jidlo MODIFY castka DECIMAL(10,2) NULL, MODIFY uhrazeno DECIMAL(10,2) NULL"));
    auto set = [&](int kind, int mesic, const char *assignments) {
        conn.exec(QStringLiteral("UPDATE jidlo SET ") + QLatin1String(assignments)
                      + QStringLiteral(" WHERE srok=? AND id=1 AND jidlo=? AND mesic=?"),
                  kSrok, kind, mesic);
    };
    // Sent on 1.11.2026: September and October.
    platform::Clock::setNow(QDateTime(QDate(2026, 11, 1), QTime(0, 5)));
    set(1, 9, "castka=NULL, uhrazeno=NULL, dat_uhrady='2024-02-04'");   // paid 1001 days ago
    set(1, 10, "castka=10.10, uhrazeno=5.05, dat_uhrady='2024-02-05'");  // 1000 days ago
    set(1, 11, "castka=7.00");                                           // this month
    set(2, 10, "castka=0.90");
    set(3, 10, "castka=NULL");
    set(3, 9, "castka=1.00");
    const exchange::UploadScript s = build();
    // The kinds are summed per month with NULL counted as nothing: October gives 10.10 + 0.90 =
    // 11.00 and September gives 1.00. A payment date 1000 days back is kept, while one 1001 days
    // back comes out NULL.
    EXPECT_EQ(s.uhradyRows, 2);
    runScript(s);
    EXPECT_EQ(rows(onlineConn, "select MESIC, ROK, CASTKA, UHRAZENO, DAT_UHRADY from uhrady order by ROK, MESIC+0"),
              QStringList({"9|2026|1.00|0.00|NULL", "10|2026|11.00|5.05|2024-02-05"}));
}

TEST_F(UploadTest, YearWithoutDinersBuildsNothing)
{
    // The only diner belongs to another school year, so the uploaded year has none and the empty
    // script sends nothing.
    addDiner(3, 2, QStringLiteral("20252026"));
    const exchange::UploadScript s = build();
    EXPECT_EQ(s.diners, 0);
    EXPECT_TRUE(s.script.isEmpty());
}

TEST_F(UploadTest, UnreadOnlineChangesComparePrectenoWithPoslzmena)
{
    const struct {
        const char *precteno, *poslzmena;
        bool unread;
    } cases[] = {
        {"NULL", "NULL", false},
        {"NULL", "'2026-10-20 08:00:00'", true},
        // A change of the receive's own second may have come after its read.
        {"'2026-10-20 08:00:00'", "'2026-10-20 08:00:00'", true},
        {"'2026-10-20 07:59:59'", "'2026-10-20 08:00:00'", true},
        {"'2026-10-20 08:00:01'", "'2026-10-20 08:00:00'", false},
        {"'2026-10-20 08:00:00'", "NULL", false},
    };
    // One upload object serves every case. The results follow each UPDATE, so skola is read again
    // at each call.
    exchange::OnlineUpload upload(conn, onlineConn, input());
    for (const auto &c : cases) {
        online.run(QStringLiteral("UPDATE skola SET PRECTENO=%1, POSLZMENA=%2 WHERE ICO='70985103'")
                       .arg(QLatin1String(c.precteno), QLatin1String(c.poslzmena)));
        EXPECT_EQ(upload.onlineChangesUnread(), c.unread) << c.precteno << " / " << c.poslzmena;
    }
    online.run(QStringLiteral("DELETE FROM skola"));
    EXPECT_FALSE(upload.onlineChangesUnread()) << "no school row";
}

TEST_F(UploadTest, IcoMustBeDigits)
{
    exchange::UploadInput in = input();
    in.ico = QStringLiteral("1' or '1'='1");
    // An ICO that is not all digits makes the constructor throw db::DbError, so nothing is built.
    EXPECT_THROW(exchange::OnlineUpload(conn, onlineConn, in), db::DbError);
}

}  // namespace
