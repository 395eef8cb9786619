#include "platform/db/query.h"
#include "platform/db/script.h"
#include "tests/support/testdb.h"

#include <errmsg.h>

using namespace testsupport;

namespace {

class ServerErrorTest : public SchoolDbTest {
protected:
    // The error a statement raises; fails the test when there is none.
    db::DbError errorOf(const QString &sql)
    {
        try {
            conn.exec(sql);
        } catch (const db::DbError &e) {
            return e;
        }
        ADD_FAILURE() << "no error from " << sql.toStdString();
        return db::DbError(QString());
    }
};

// Errors the clerk can act on come in Czech, the server's own text beside them as detail.
TEST_F(ServerErrorTest, ErrorsTheClerkCanActOnAreTranslated)
{
    conn.exec(QStringLiteral("INSERT INTO ceny (srok, trida) VALUES ('20262027', '5A')"));
    // A school database may keep its text in latin2, which lacks some Windows-1250 letters.
    conn.exec(QStringLiteral("CREATE TEMPORARY TABLE jinasada (jmeno varchar(10) CHARACTER SET latin2, pocet int)"));
    const struct {
        const char *sql;
        unsigned code;
        const char *message;
        const char *detail;   // part of the server's text (the detail; without a message: the message itself)
    } cases[] = {
        {"INSERT INTO ceny (srok, trida) VALUES ('20262027', '5A')", 1062,
         "Takový záznam už existuje. Zadejte jinou hodnotu, nebo změnu zrušte.", "Duplicate entry"},
        {"UPDATE ceny SET OZNACENI=REPEAT('x', 31)", 1406,
         "Text pro sloupec OZNACENI je příliš dlouhý: vejde se do něj nejvýše 30 znaků. Zkraťte jej.", "Data too long"},
        // zaci.ucet and banka.ucet differ in width: the column is named, no width guessed.
        {"INSERT INTO zaci (id, srok, ucet) VALUES (1, '20262027', REPEAT('1', 31))", 1406,
         "Text pro sloupec ucet je příliš dlouhý. Zkraťte jej.", "Data too long"},
        {"INSERT INTO jinasada (jmeno) VALUES ('a–b')", 1366,
         "Text pro sloupec jmeno obsahuje znak, který databáze školy neumí uložit. Nahraďte ho obyčejným znakem "
         "(například pomlčku „–“ znakem „-“) a akci opakujte.",
         "Incorrect string value"},
        {"INSERT INTO jinasada (pocet) VALUES ('abc')", 1366, nullptr, "Incorrect integer value"},
        {"SELEC 1", 1064, nullptr, "SQL syntax"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const db::DbError e = errorOf(QString::fromUtf8(c.sql));
        EXPECT_EQ(e.code(), c.code);
        if (!c.message) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.detail))) << "the server's text as it is";
            EXPECT_EQ(e.detail(), QString());
            continue;
        }
        EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        EXPECT_TRUE(e.detail().contains(QLatin1String(c.detail))) << e.detail().toStdString();
        const QString shown = QString::fromUtf8(e.what());
        EXPECT_TRUE(shown.startsWith(e.message()) && shown.endsWith(e.detail())) << e.what();
    }

    // A failing script statement keeps both.
    db::ScriptRunner script(conn);
    script.setScript(QStringLiteral("DELETE FROM svatky;\nINSERT INTO ceny (srok, trida) VALUES ('20262027', '5A');"));
    try {
        script.execute();
        ADD_FAILURE() << "the script ran";
    } catch (const db::ScriptError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Příkaz č. 2 skriptu selhal: Takový záznam už existuje. Zadejte jinou "
                                              "hodnotu, nebo změnu zrušte."));
        EXPECT_TRUE(e.detail().contains(QStringLiteral("Duplicate entry")));
    }
}

TEST_F(ServerErrorTest, ServerOutOfReachSaysNelzeSePripojitAndGoneSaysLost)
{
    auto settings = school.settings();
    settings.port = 1;
    db::Connection nowhere(settings);
    try {
        nowhere.connect();
        ADD_FAILURE() << "connected to port 1";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.code() == CR_CONN_HOST_ERROR || e.code() == CR_CONNECTION_ERROR) << e.code();
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nelze se připojit k databázi %1: server není dostupný.")
                                               .arg(school.name())))
            << e.what();
        EXPECT_FALSE(e.detail().isEmpty());
    }

    // The server ends the connection (as a restart would): said so, with nothing of the step
    // written, and the next use connects again.
    db::Query id(conn);
    id.setSql(QStringLiteral("select connection_id()"));
    id.open();
    school.admin().exec(QStringLiteral("KILL ") + id.field(0).asString());
    const db::DbError gone = errorOf(QStringLiteral("DO 1"));
    EXPECT_TRUE(gone.code() == CR_SERVER_GONE_ERROR || gone.code() == CR_SERVER_LOST) << gone.code();
    EXPECT_TRUE(gone.message().startsWith(QStringLiteral("Spojení s databází se přerušilo"))) << gone.what();
    EXPECT_TRUE(gone.message().contains(QStringLiteral("nic nezapsalo"))) << gone.what();
    EXPECT_NO_THROW(conn.exec(QStringLiteral("DO 1")));
}

TEST_F(ServerErrorTest, TextColumnsTellTheirWidth)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("select trida, OZNACENI, skupina, sazba, dph from ceny"));
    q.open();
    const struct {
        const char *field;
        int width;
    } cases[] = {{"trida", 3}, {"oznaceni", 30}, {"skupina", 1}, {"sazba", 0}, {"dph", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(q.field(QLatin1String(c.field)).maxLength(), c.width) << c.field;
}

}  // namespace
