// A server lock and the session it belongs to: letting go of a lock whose session ended, what
// the clerk is told when the session ends under a statement, the wait for a lock, and the
// count of held locks that boxes are checked against.

#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/db/zamek.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/zamky.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QTimer>

#include <errmsg.h>

#include <chrono>
#include <functional>
#include <optional>
#include <semaphore>
#include <thread>

using namespace testsupport;

namespace {

const QString kDruh = QStringLiteral("zkouska");

class ZamekTest : public SchoolDbTest {
protected:
    QString idSezeni(db::Connection &c) { return c.selectTexts(QStringLiteral("select CONNECTION_ID()")).value(0).value(0); }

    // Ends conn's session while it runs a long statement; gives the error the statement got.
    std::optional<db::DbError> ukonciBehemPrikazu(const char *kill)
    {
        const QString id = idSezeni(conn);
        std::optional<db::DbError> chyba;
        std::thread prikaz([&] {
            try {
                conn.exec(QStringLiteral("DO SLEEP(30)"));
            } catch (const db::DbError &e) {
                chyba = e;
            }
        });
        db::Connection &spravce = school.admin();
        for (int pokus = 0; pokus < 500; ++pokus) {
            const QString stav = spravce
                                     .selectTexts(QStringLiteral("select count(*) from information_schema.processlist"
                                                                 " where id=%1 and info like 'DO SLEEP%'")
                                                      .arg(id))
                                     .value(0)
                                     .value(0);
            if (stav == u"1")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        spravce.exec(QString::fromLatin1(kill) + id);
        prikaz.join();
        return chyba;
    }

    // Another workstation gets the lock (the server frees it a moment after the session ends).
    bool jinaStaniceZiska()
    {
        db::Connection jina(school.settings());
        const QString jmeno = db::Zamek::jmeno(kDruh, school.name());
        const bool ziskala =
            jina.selectTexts(db::sql(jina, QStringLiteral("select GET_LOCK(?, 60)"), jmeno)).value(0).value(0) == u"1";
        jina.exec(QStringLiteral("do RELEASE_LOCK(?)"), jmeno);
        return ziskala;
    }
};

// However the session ends under a held lock (between statements or inside one, the
// connection killed), letting go of the lock neither throws nor keeps it, and the connection
// works again once no lock relies on it.
TEST_F(ZamekTest, ALockThatWentWithItsSessionIsLetGoQuietly)
{
    const struct {
        const char *jak;
        bool behemPrikazu;
    } pripady[] = {{"killed between statements", false}, {"killed inside a statement", true}};
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.jak);
        {
            db::Zamek zamek(conn, kDruh);
            ASSERT_TRUE(zamek.ziskej());
            EXPECT_EQ(platform::drzeneZamky(), 1);
            if (p.behemPrikazu) {
                const std::optional<db::DbError> chyba = ukonciBehemPrikazu("KILL CONNECTION ");
                ASSERT_TRUE(chyba.has_value());
                EXPECT_TRUE(chyba->code() == 1927 || chyba->code() == CR_SERVER_LOST
                            || chyba->code() == CR_SERVER_GONE_ERROR)
                    << chyba->code();
            } else {
                school.admin().exec(QStringLiteral("KILL ") + idSezeni(conn));
            }
            EXPECT_NO_THROW(zamek.uvolni());
            EXPECT_FALSE(zamek.drzi());
            EXPECT_EQ(platform::drzeneZamky(), 0);
        }
        EXPECT_TRUE(jinaStaniceZiska());
        EXPECT_NO_THROW(conn.exec(QStringLiteral("DO 1")));
    }

    // Destroyed while held after its session ended: no exception leaves the destructor.
    {
        auto zamek = std::make_unique<db::Zamek>(conn, kDruh);
        ASSERT_TRUE(zamek->ziskej());
        school.admin().exec(QStringLiteral("KILL ") + idSezeni(conn));
        EXPECT_NO_THROW(zamek.reset());
    }
    EXPECT_TRUE(jinaStaniceZiska());
}

// A statement whose session the server ends is told as a lost connection with nothing of the
// step written, not as a failure to connect; the next statement opens a new session.
TEST_F(ZamekTest, ASessionEndedUnderAStatementIsToldAsLost)
{
    const struct {
        const char *jak;
        std::function<std::optional<db::DbError>()> ukonci;
    } pripady[] = {
        {"inside a statement", [this] { return ukonciBehemPrikazu("KILL CONNECTION "); }},
        {"between statements",
         [this]() -> std::optional<db::DbError> {
             school.admin().exec(QStringLiteral("KILL ") + idSezeni(conn));
             try {
                 conn.exec(QStringLiteral("DO 1"));
             } catch (const db::DbError &e) {
                 return e;
             }
             return std::nullopt;
         }},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.jak);
        const std::optional<db::DbError> chyba = p.ukonci();
        ASSERT_TRUE(chyba.has_value());
        EXPECT_TRUE(chyba->message().startsWith(QStringLiteral("Spojení s databází se přerušilo")))
            << chyba->message().toStdString();
        EXPECT_TRUE(chyba->message().contains(QStringLiteral("nic nezapsalo"))) << chyba->message().toStdString();
        EXPECT_FALSE(chyba->detail().isEmpty()) << "the server's text stays as the detail";
        EXPECT_FALSE(conn.isConnected());
        EXPECT_NO_THROW(conn.exec(QStringLiteral("DO 1")));
    }
}

// A waiting lock takes a lock the other workstation lets go during the wait, and gives up
// once the wait is over; the wait runs on the program's clock.
TEST_F(ZamekTest, AWaitingLockWaitsForTheOtherWorkstation)
{
    const platform::FakeTime cas(QDateTime(QDate(2026, 9, 1), QTime(8, 0)));
    db::Connection druhe(school.settings());
    auto drziDruhe = std::make_unique<db::Zamek>(druhe, kDruh);
    ASSERT_TRUE(drziDruhe->ziskej());

    db::Zamek zamek(conn, kDruh);
    EXPECT_FALSE(zamek.ziskej(3000));
    EXPECT_EQ(platform::Clock::now(), QDateTime(QDate(2026, 9, 1), QTime(8, 0, 3)));

    QTimer::singleShot(0, [&] { drziDruhe.reset(); });
    EXPECT_TRUE(zamek.ziskej(3000));
    EXPECT_EQ(platform::Clock::now(), QDateTime(QDate(2026, 9, 1), QTime(8, 0, 3, 50)));
    EXPECT_EQ(db::Zamek::zpravaObsazeno(QStringLiteral("výpočet")),
              QStringLiteral("Na jiné stanici právě probíhá výpočet. Nic nebylo změněno; počkejte, až tam skončí, a "
                             "zkuste to znovu."));
}

// A box shown while this thread holds a lock fails a script that refuses it; a lock of
// another thread (another workstation in a test) does not count.
TEST_F(ZamekTest, ABoxUnderALockFailsTheScript)
{
    QStringList chyby;
    platform::ScriptedAnswers boxy([&](const QString &chyba) { chyby << chyba; });
    boxy.expect(QStringLiteral("pod zámkem")).expect(QStringLiteral("volně")).expect(QStringLiteral("jinde"));
    {
        db::Zamek zamek(conn, kDruh);
        ASSERT_TRUE(zamek.ziskej());
        platform::showMessage(QStringLiteral("pod zámkem"));
    }
    platform::showMessage(QStringLiteral("volně"));
    std::binary_semaphore drzi(0), ukazano(0);
    std::thread jinde([&] {
        db::Connection druhe(school.settings());
        db::Zamek zamek(druhe, QStringLiteral("jiny"));
        EXPECT_TRUE(zamek.ziskej());
        drzi.release();
        ukazano.acquire();
    });
    drzi.acquire();
    platform::showMessage(QStringLiteral("jinde"));
    ukazano.release();
    jinde.join();
    EXPECT_EQ(chyby, QStringList{QStringLiteral("box \"pod zámkem\" shown while a server lock is held")});
    EXPECT_EQ(boxy.pending(), 0);
}

}  // namespace
