// The receive from the online ordering database against a school database and an online
// database on the test server: the protocol, the write-back with its journal, the marking,
// and what a bad row or a failure half-way leaves.

#include "exchange/onlinedownload.h"

#include "platform/base/zpravy.h"
#include "tests/support/qstring_print.h"
#include "tests/exchange/mealmonth_codes.h"
#include "tests/exchange/online/online_fixture.h"
#include "tests/exchange/online/online_site.h"

#include <QFile>

namespace {

using namespace exchange;
using testsupport::OnlineTest;
using testsupport::TestDatabase;
using testsupport::zmenaNaWebu;

const QString ico = QStringLiteral("70985103");
const QString srok = QStringLiteral("20262027");

// Diners 1 to 6 with both meal kinds; today is Monday 26 October 2026.
class OnlineDownloadTest : public OnlineTest {
protected:
    OnlineDownloadTest()
    {
        for (int id = 1; id <= 6; ++id)
            addDiner(id, 2);
    }

    QString kody(int id, const QDate& datum, int jidlo = 1) { return kodyDne(conn, srok, id, datum, jidlo); }

    QStringList denik()
    {
        return rows(conn, QStringLiteral("select id, datum, jidlo, obj_p, obj_n, datcas, odkud from zmeny order by id, datum, obj_n"));
    }

    QStringList neprectene()
    {
        return rows(onlineConn, QStringLiteral("select ident from zmeny where precteno is null order by ident"));
    }

    PrijemOnline::Vysledek prijmi()
    {
        PrijemOnline prijem(conn, onlineConn, srok, ico);
        platform::Zpravy zpravy;
        const PrijemOnline::Vysledek v = prijem.prijmi(zpravy);
        hlaseni << zpravy.texty();
        return v;
    }

    QStringList hlaseni;
};

QByteArray bajty(const QString& soubor)
{
    QFile f(soubor);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The receive runs its scripts as a MariaDB and as a MySQL site takes them.
using OnlineDownloadTestBothWays = testsupport::BothWays<OnlineDownloadTest>;
INSTANTIATE_TEST_SUITE_P(Send, OnlineDownloadTestBothWays, ::testing::Bool(), testsupport::sendWay);

// The changes of fixtures/izmeny.sql give the bytes make_izmeny.py wrote from the layout; the
// bad rows and the day of the next school year are listed there, neither written nor counted.
TEST_P(OnlineDownloadTestBothWays, ProtokolJakoVRozlozeni)
{
    online.run(testsupport::sourceFile(QStringLiteral("tests/exchange/fixtures/izmeny.sql")));
    PrijemOnline prijem(conn, onlineConn, srok, ico);
    EXPECT_EQ(prijem.pocetNeprectenych(), 10);
    platform::Zpravy zpravy;
    const PrijemOnline::Vysledek v = prijem.prijmi(zpravy);
    EXPECT_EQ(v.prectenych, 10);
    ASSERT_EQ(v.vadne.size(), 2);
    EXPECT_TRUE(zpravy.isEmpty()) << zpravy.texty().join(u'\n').toStdString();

    const QByteArray ocekavano = bajty(QStringLiteral(OBEDAR_SOURCE_DIR "/tests/exchange/fixtures/izmeny.txt"));
    ASSERT_FALSE(ocekavano.isEmpty());
    EXPECT_EQ(bajty(path(QStringLiteral("prog/izmeny.txt"))), ocekavano);
    // The scratch script is kept as "a.txt" and the table stays on the server.
    EXPECT_TRUE(bajty(path(QStringLiteral("prog/a.txt"))).contains("CREATE table tmp70985103"));
    EXPECT_EQ(rows(onlineConn, QStringLiteral("select count(*) from tmp70985103")), QStringList{QStringLiteral("7")});

    // Every row read is marked, the bad ones too; a row read before keeps its time.
    EXPECT_TRUE(neprectene().isEmpty());
    EXPECT_EQ(rows(onlineConn, QStringLiteral("select precteno from zmeny where ident=11")),
              QStringList{QStringLiteral("2026-10-25 09:00:00")});
    EXPECT_EQ(rows(onlineConn, QStringLiteral("select count(distinct precteno) from zmeny where ident<=10")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(onlineConn, QStringLiteral("select count(*) from skola s join zmeny z on z.precteno=s.PRECTENO"
                                               " where s.ICO='70985103' and z.ident=1")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(onlineConn, QStringLiteral("select PRECTENO from skola where ICO='11111111'")), QStringList{QStringLiteral("NULL")});

    EXPECT_EQ(kody(5, QDate(2026, 10, 29)), QStringLiteral("|")) << "a code the site does not write";
    EXPECT_EQ(kody(6, QDate(2026, 9, 2)), QStringLiteral("|")) << "2 September 2027 is not last September";
    EXPECT_EQ(kody(3, QDate(2026, 10, 29), 2), QStringLiteral("i|0"));
    EXPECT_EQ(denik().size(), 8);
}

TEST_P(OnlineDownloadTestBothWays, ZapisZmenyDoMesicu)
{
    conn.exec(QStringLiteral("UPDATE jidlo SET den28='X', jidlo28='0', den29='S', jidlo29='0'"
                             " WHERE srok=? AND id=2 AND jidlo=1 AND mesic=10"),
              srok);
    struct Zmena {
        int id;
        const char* datum;
        const char* objP;
        const char* objN;
        const char* typ;
        const char* jidlo;
    };
    // In ident order: a cancellation and a later order of the same day, an order that
    // removes an office "X", a typed order ("m" even when the type is empty) that removes a
    // pattern "S", a diner of another year, a meal kind without its month.
    const Zmena zmeny[] = {
        {1, "2026-10-27", "1", "0", "NULL", "1"}, {1, "2026-10-30", "1", "0", "NULL", "1"},
        {1, "2026-10-30", "0", "2", "NULL", "1"}, {2, "2026-10-28", "0", "1", "NULL", "1"},
        {2, "2026-10-29", "0", "3", "''", "1"},   {9, "2026-10-27", "1", "0", "NULL", "1"},
        {1, "2026-11-03", "1", "0", "'web'", "3"},
    };
    for (const Zmena& z : zmeny)
        zmenaNaWebu(online, z.id, QString::fromLatin1(z.datum), QString::fromLatin1(z.objP), QString::fromLatin1(z.objN),
                    QString::fromLatin1(z.typ), QString::fromLatin1(z.jidlo));
    prijmi();

    EXPECT_EQ(hlaseni, QStringList({QStringLiteral("nenašel strávníka, ID 9"), QStringLiteral("nenašel měsíc 11 , id 1")}));
    EXPECT_EQ(kody(1, QDate(2026, 10, 27)), QStringLiteral("i|0"));
    EXPECT_EQ(kody(1, QDate(2026, 10, 30)), QStringLiteral("|2"));
    EXPECT_EQ(kody(2, QDate(2026, 10, 28)), QStringLiteral("|1"));
    EXPECT_EQ(kody(2, QDate(2026, 10, 29)), QStringLiteral("|3"));
    EXPECT_EQ(kody(1, QDate(2026, 10, 27), 2), QStringLiteral("|")) << "another meal kind";
    EXPECT_EQ(denik(), QStringList({
                           "1|2026-10-27|1|1|0|2026-10-26 8:05:09|i",
                           "1|2026-10-30|1|1|0|2026-10-26 8:05:09|i",
                           "1|2026-10-30|1|0|2|2026-10-26 8:05:09|i",
                           "1|2026-11-03|3|1|0|2026-10-26 8:05:09|m",
                           "2|2026-10-28|1|0|1|2026-10-26 8:05:09|i",
                           "2|2026-10-29|1|0|3|2026-10-26 8:05:09|m",
                       }));
    EXPECT_TRUE(neprectene().isEmpty());
    // The journal's own time is the server's.
    EXPECT_EQ(rows(conn, QStringLiteral("select count(*) from zmeny where zapis=''")), QStringList{QStringLiteral("0")});
}

// A statement that fails half-way stops the receive: the changes written before it stay
// written, none is marked read, and the next receive writes the rest once and marks them all.
TEST_P(OnlineDownloadTestBothWays, SelhaniUprostredNicNezapiseDvakrat)
{
    addDiner(7, 2);
    zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    zmenaNaWebu(online, 7, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    zmenaNaWebu(online, 2, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    zmenaNaWebu(online, 3, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));

    // First the journal of the main database refuses diner 7, then the online side refuses
    // to mark change 3 read.
    const struct {
        const char* nazev;
        TestDatabase* databaze;
        const char* spoust;
        QStringList denik;   // ids journalled
    } selhani[] = {
        {"hlavní databáze", &school,
         "CREATE TRIGGER jed BEFORE INSERT ON zmeny FOR EACH ROW"
         " IF NEW.id = 7 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'jed'; END IF",
         {"1"}},
        {"online databáze", &online,
         "CREATE TRIGGER jed BEFORE UPDATE ON zmeny FOR EACH ROW"
         " IF NEW.ident = 3 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'jed'; END IF",
         {"1", "2", "3", "7"}},
    };
    for (const auto& s : selhani) {
        SCOPED_TRACE(s.nazev);
        s.databaze->admin().exec(QString::fromLatin1(s.spoust));
        EXPECT_THROW(prijmi(), db::DbError);
        EXPECT_EQ(rows(conn, QStringLiteral("select id from zmeny order by id")), s.denik);
        EXPECT_EQ(neprectene(), QStringList({"1", "2", "3", "4"}));
        EXPECT_EQ(kody(7, QDate(2026, 10, 27)), s.denik.contains(QStringLiteral("7")) ? QStringLiteral("i|0") : QStringLiteral("|"));
        EXPECT_EQ(rows(onlineConn, QStringLiteral("select PRECTENO from skola where ICO='70985103'")),
                  QStringList{QStringLiteral("NULL")});
        s.databaze->admin().exec(QStringLiteral("DROP TRIGGER jed"));
    }

    prijmi();
    EXPECT_TRUE(neprectene().isEmpty());
    EXPECT_EQ(rows(conn, QStringLiteral("select id, count(*) from zmeny group by id order by id")),
              QStringList({"1|1", "2|1", "3|1", "7|1"}));
    for (int id : {1, 2, 3, 7})
        EXPECT_EQ(kody(id, QDate(2026, 10, 27)), QStringLiteral("i|0")) << id;
}

TEST_P(OnlineDownloadTestBothWays, BezZmenAIcoZCislic)
{
    PrijemOnline prijem(conn, onlineConn, srok, ico);
    EXPECT_EQ(prijem.pocetNeprectenych(), 0);
    prijem.bezZmen();
    EXPECT_EQ(rows(onlineConn, QStringLiteral("select PRECTENO is not null from skola where ICO='70985103'")),
              QStringList{QStringLiteral("1")});
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("prog/izmeny.txt"))));

    // The number names the scratch table: anything but digits is refused before any statement.
    for (const QString& spatne : {QString(), QStringLiteral("7098 5103"), QStringLiteral("1;DROP TABLE skola")})
        EXPECT_THROW(PrijemOnline(conn, onlineConn, srok, spatne), db::DbError) << spatne.toStdString();
}

}  // namespace
