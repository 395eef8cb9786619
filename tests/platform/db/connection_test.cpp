/*
 * Tests db::Connection and db::Query against a test school database. Text travels to and from the
 * server as Windows-1250, and anything outside that encoding is refused before it is stored. quote
 * and quoteList keep any value inside its literal, and the session's rules hold. Indexes are found
 * by their leading columns, and withIndexHint runs the work once more without a hint the server
 * rejects. Each test uses SchoolDbTest's connection conn and its tables.
 */
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "tests/support/testdb.h"

using namespace testsupport;

namespace {

const QString kCzech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ áčďéěíňóřšťúůýž");

class ConnectionTest : public SchoolDbTest {};

TEST_F(ConnectionTest, CzechTextRoundTripsAsWindows1250)
{
    // Only the first 30 characters of the text go into jmeno, and the same 30 are compared below.
    conn.exec(QStringLiteral("INSERT INTO zaci (id, srok, jmeno, ulice) VALUES (1, '20262027', %1, %2)")
                  .arg(conn.quote(kCzech.left(30)), conn.quote(QStringLiteral("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"))));
    db::Query q(conn);
    q.setSql(QStringLiteral("select jmeno, ulice, hex(ulice) as h from zaci"));
    q.open();
    // Field names are looked up without regard to case, so JMENO finds jmeno.
    EXPECT_EQ(q.field(QStringLiteral("JMENO")).asString(), kCzech.left(30));
    EXPECT_EQ(q.field(QStringLiteral("ulice")).asString(), QStringLiteral("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"));
    // Windows-1250 bytes of Á Č Ď É Ě Í Ň Ó Ř Š Ť Ú Ů Ý Ž
    EXPECT_EQ(q.field(QStringLiteral("h")).asString(), QStringLiteral("C1C8CFC9CCCDD2D3D88A8DDAD9DD8E"));
}

TEST_F(ConnectionTest, TextOutsideWindows1250IsRefusedAndNothingStored)
{
    // Each value holds at least one character with no Windows-1250 form.
    for (const QString &bad : {QStringLiteral("Жанна"), QStringLiteral("naïve ☺"), QStringLiteral("日本")}) {
        try {
            conn.exec(QStringLiteral("INSERT INTO zaci (id, srok, jmeno) VALUES (1, '20262027', %1)").arg(conn.quote(bad)));
            ADD_FAILURE() << "stored " << bad.toStdString();
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Windows-1250"))) << e.what();
        }
    }
    db::Query q(conn);
    q.setSql(QStringLiteral("select count(*) as n from zaci"));
    q.open();
    // A count of zero shows that no refused insert left a row behind.
    EXPECT_EQ(q.field(QStringLiteral("n")).asInteger(), 0);
}

TEST_F(ConnectionTest, QuotedValuesNeverEscapeTheirLiteral)
{
    // The values include both kinds of quote, a trailing backslash, a semicolon, text that would
    // end the statement if it were left unquoted, a backslash before a quote, and a null QString.
    const QStringList values = {QStringLiteral("O'Brien"), QStringLiteral("a\\"), QStringLiteral("x;y"),
                                QStringLiteral("say \"hi\""), QStringLiteral("'); DROP TABLE zaci; --"),
                                QStringLiteral("\\'"), QString()};
    for (int i = 0; i < values.size(); ++i)
        conn.exec(QStringLiteral("INSERT INTO zaci (id, srok, jmeno) VALUES (%1, '20262027', %2)").arg(i + 1).arg(conn.quote(values[i])));
    db::Query q(conn);
    // All seven rows must match the IN list, so the null QString was stored and quoted as an empty
    // string, since a NULL would never match IN.
    q.setSql(QStringLiteral("select id, jmeno from zaci where jmeno in (%1) order by id").arg(conn.quoteList(values)));
    q.open();
    ASSERT_EQ(q.recordCount(), values.size());
    // next() runs in the loop's increment, after each row has been checked.
    for (int i = 0; i < values.size(); ++i, q.next())
        EXPECT_EQ(q.field(QStringLiteral("jmeno")).asString(), values[i]);
    // An empty list gives an empty string, not an empty literal.
    EXPECT_EQ(conn.quoteList({}), QString());
}

TEST_F(ConnectionTest, SessionRulesHoldWhateverTheServerDefault)
{
    conn.exec(QStringLiteral("INSERT INTO disketa (id, kcpocet, pzal, kc) VALUES (1, 100, 20, 0)"));
    // Double quotes are string literals; assignments of one UPDATE apply left to right.
    conn.exec(QStringLiteral("UPDATE disketa SET zrusen=\"Z\", kcpocet=kcpocet+1, kc=kcpocet+pzal"));
    db::Query q(conn);
    q.setSql(QStringLiteral("select zrusen, kc from disketa"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("zrusen")).asString(), QStringLiteral("Z"));
    // kcpocet becomes 101 before kc is assigned, so kc = 101 + 20 = 121 crowns, which is 12100
    // hellers.
    EXPECT_EQ(q.field(QStringLiteral("kc")).asMoney(), platform::Money(12100));
    // A value too long for its column is refused, not cut.
    EXPECT_THROW(conn.exec(QStringLiteral("UPDATE disketa SET trida='ABCD'")), db::DbError);
}

TEST_F(ConnectionTest, IndexFoundByItsLeadingColumns)
{
    // srok and mesic lead jidlo_mesic, srok and id lead the primary key, and the column names
    // match without regard to case.
    EXPECT_EQ(conn.indexStartingWith(QStringLiteral("jidlo"), {QStringLiteral("srok"), QStringLiteral("mesic")}),
              QStringLiteral("jidlo_mesic"));
    EXPECT_EQ(conn.indexStartingWith(QStringLiteral("jidlo"), {QStringLiteral("SROK"), QStringLiteral("id")}),
              QStringLiteral("PRIMARY"));
    // Not the columns of a longer index's middle, nor an index the server keeps ignored, nor a
    // name a statement cannot carry.
    EXPECT_EQ(conn.indexStartingWith(QStringLiteral("jidlo"), {QStringLiteral("mesic")}), QString());
    conn.exec(QStringLiteral("ALTER TABLE jidlo ALTER INDEX jidlo_mesic IGNORED"));
    EXPECT_EQ(conn.indexStartingWith(QStringLiteral("jidlo"), {QStringLiteral("srok"), QStringLiteral("mesic")}), QString());
    conn.exec(QStringLiteral("ALTER TABLE jidlo ALTER INDEX jidlo_mesic NOT IGNORED"));
    conn.exec(QStringLiteral("ALTER TABLE jidlo RENAME INDEX jidlo_mesic TO `mesic roku`"));
    EXPECT_EQ(conn.indexStartingWith(QStringLiteral("jidlo"), {QStringLiteral("srok"), QStringLiteral("mesic")}), QString());
    // An unknown table gives an empty name rather than an error.
    EXPECT_EQ(conn.indexStartingWith(QStringLiteral("nosuchtable"), {QStringLiteral("srok")}), QString());
}

// A hint the server refuses (the index hidden or dropped after it was looked up) is left out
// and the work runs once more; any other failure is the work's own.
TEST_F(ConnectionTest, AStatementWhoseIndexHintIsRefusedRunsAgainWithoutIt)
{
    const QStringList mesicni = {QStringLiteral("srok"), QStringLiteral("mesic")};
    const struct {
        const char *nazev;
        const char *predem;    // run before the index is looked up
        const char *mezitim;   // run before the first try
        QStringList napovedy;  // the hints the work got
    } pripady[] = {
        {"the index as found", "", "", {QStringLiteral(" FORCE INDEX (`jidlo_mesic`)")}},
        {"ignored meanwhile", "", "ALTER TABLE jidlo ALTER INDEX jidlo_mesic IGNORED",
         {QStringLiteral(" FORCE INDEX (`jidlo_mesic`)"), QString()}},
        {"dropped meanwhile", "ALTER TABLE jidlo ALTER INDEX jidlo_mesic NOT IGNORED",
         "ALTER TABLE jidlo DROP INDEX jidlo_mesic", {QStringLiteral(" FORCE INDEX (`jidlo_mesic`)"), QString()}},
        {"no index", "", "", {QString()}},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.nazev);
        // The ignored case leaves jidlo_mesic ignored, so the dropped case first makes it visible
        // again for the lookup to find it.
        if (*p.predem)
            conn.exec(QString::fromLatin1(p.predem));
        QStringList napovedy;
        const QString pocet = db::withIndexHint(conn, QStringLiteral("jidlo"), mesicni, [&](const QString &napoveda) {
            // The change runs inside the first try, after the lookup, so the hint the work
            // received is already stale when the statement uses it.
            if (napovedy.isEmpty() && *p.mezitim)
                conn.exec(QString::fromLatin1(p.mezitim));
            napovedy << napoveda;
            return conn.selectTexts(QStringLiteral("select count(*) from jidlo") + napoveda + QStringLiteral(" where srok='x'"))
                .value(0)
                .value(0);
        });
        // A count over a condition that matches nothing is "0" with or without the hint.
        EXPECT_EQ(pocet, QStringLiteral("0"));
        EXPECT_EQ(napovedy, p.napovedy);
    }
    int pokusu = 0;
    // An error in the work itself, here an unknown column, is passed on after a single try.
    EXPECT_THROW(db::withIndexHint(conn, QStringLiteral("jidlo"), {QStringLiteral("srok")},
                                   [&](const QString &napoveda) {
                                       ++pokusu;
                                       conn.exec(QStringLiteral("select nosuchcolumn from jidlo") + napoveda);
                                   }),
                 db::DbError);
    EXPECT_EQ(pokusu, 1);
}

TEST_F(ConnectionTest, UnreachableServerGivesAnError)
{
    auto s = school.settings();
    s.password = QStringLiteral("wrong");
    db::Connection bad(s);
    // A wrong password makes connect throw DbError and leaves the connection unconnected.
    EXPECT_THROW(bad.connect(), db::DbError);
    EXPECT_FALSE(bad.isConnected());
}

}  // namespace
