/*
 * Tests the per-school billing lock ZamekVypoctu, a server lock named by ZamekVypoctu::jmeno and
 * held through a connection. The first test follows one school's lock across two connections, a
 * second school's own lock, release, and loss when the holder's session ends. It also checks that
 * lock names stay valid for long database names. The second test runs billing alone to record a
 * reference result, zeroes the meal amounts, then starts two threads with their own connections at
 * the same moment. It expects exactly one complete run, one refusal carrying the lock's message,
 * and the reference result unchanged.
 */
#include "billing/zamek.h"
#include "tests/billing/skola.h"

#include <chrono>
#include <latch>
#include <semaphore>
#include <thread>

using namespace billingtest;

namespace {

using ZamekTest = SkolaTest;

TEST_F(ZamekTest, OneBillingRunPerSchoolAtATime)
{
    db::Connection a(school.settings());
    db::Connection b(school.settings());
    billing::ZamekVypoctu za(a);
    billing::ZamekVypoctu zb(b);
    EXPECT_TRUE(za.ziskej());
    // A holder asking again gets true, so its own repeated ziskej never refuses it.
    EXPECT_TRUE(za.ziskej()) << "the holder may ask again";
    EXPECT_FALSE(zb.ziskej());

    // Another school's run is not held up.
    testsupport::TestDatabase jina;
    // A separate test database gives another school name and so another lock name, which is why zc
    // succeeds while za holds.
    db::Connection c(jina.settings());
    billing::ZamekVypoctu zc(c);
    EXPECT_TRUE(zc.ziskej());

    za.uvolni();
    EXPECT_TRUE(zb.ziskej());
    zb.uvolni();

    // A workstation that goes away frees the lock with its session (the server ends the
    // session a moment after the client leaves, so b waits for it on the server).
    EXPECT_TRUE(za.ziskej());
    a.disconnect();
    db::Query q(b);
    // b asks the server directly with a 10 second wait, so the delay before the server frees the
    // ended session's lock does not fail the test; 1 means taken.
    q.addSql(QStringLiteral("select GET_LOCK(?, 10)"), billing::ZamekVypoctu::jmeno(school.name()));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
    // za still thinks it holds the lock; on the ended session ziskej must throw rather than report
    // success.
    EXPECT_THROW(za.ziskej(), db::DbError) << "a's hold ended with its session";

    // Long database names still give a valid and distinct lock name.
    const QString dlouhe = QString(64, 'x');
    EXPECT_LE(billing::ZamekVypoctu::jmeno(dlouhe).size(), 64);
    // Two 64-character names differing only in the last character must give different lock names.
    EXPECT_NE(billing::ZamekVypoctu::jmeno(dlouhe), billing::ZamekVypoctu::jmeno(dlouhe.left(63) + "y"));
}

TEST_F(ZamekTest, TwoWorkstationsStartingTogetherLeaveOneCompleteResult)
{
    for (int id = 1; id <= 40; ++id) {
        // Odd ids go to 5A and even ids to 6B; besides day 4 marked X, day id%28+1 is marked i,
        // e.g. id 3 gets day 4 again and id 30 gets day 3.
        zak(id, QStringLiteral("Žák %1").arg(id), id % 2 ? "5A" : "6B", id);
        mesic(id, 3, 1, "25.00", {{4, "X"}, {id % 28 + 1, "i"}});
        mesic(id, 3, 2, "10.00");
    }
    p.rezim = 6;
    const auto vysledek = [this] {
        return hodnota("select concat(count(*), '/', sum(kc), '/', sum(vs<>''), '/', count(distinct vs)) from disketa");
    };
    spust();
    const QString samotny = vysledek();
    // 80 rows is 40 pupils times 2 meals; every row has a non-empty vs and there are 40 distinct
    // ones.
    ASSERT_TRUE(samotny.startsWith("80/") && samotny.endsWith("/80/40")) << samotny.toStdString();
    // Zeroing the amounts makes the final check that all 80 are non-zero meaningful: only a
    // completed run writes them back.
    conn.exec(QStringLiteral("UPDATE jidlo SET castka=0"));

    struct Stanice {
        bool probehl = false;
        bool odmitnut = false;
        QString zprava;
        bool dockal = false;
    };
    Stanice stanice[2];
    std::latch start(2);
    std::binary_semaphore odmitnuta(0);
    const auto pracuj = [&](Stanice &s) {
        db::Connection spojeni(school.settings());
        common::ProgramContext c = ctx;
        c.ZConnection1 = &spojeni;
        billing::ParametryVypoctu pozadavek = p;
        // The run's first step waits until the other workstation has been refused.
        bool cekal = false;
        // Only the first progress report waits, up to 20 seconds; dockal records whether the
        // refusal came within that time.
        const platform::Progress cekaNaDruhou = [&](int, int) {
            if (!cekal) {
                cekal = true;
                s.dockal = odmitnuta.try_acquire_for(std::chrono::seconds(20));
            }
        };
        billing::ZamekVypoctu zamek(spojeni);
        billing::Vypocet v(c, pozadavek, {}, {cekaNaDruhou, {}});
        // Connecting before the latch keeps connection setup time from deciding which thread wins.
        spojeni.connect();
        start.arrive_and_wait();
        try {
            v.spust(zamek);
            s.probehl = true;
        } catch (const billing::VypocetObsazen &e) {
            s.odmitnut = true;
            s.zprava = e.zprava();
            odmitnuta.release();
        } catch (const std::exception &e) {
            s.zprava = QString::fromUtf8(e.what());
            odmitnuta.release();
        }
    };
    std::thread prvni(pracuj, std::ref(stanice[0]));
    std::thread druha(pracuj, std::ref(stanice[1]));
    prvni.join();
    druha.join();

    ASSERT_NE(stanice[0].probehl, stanice[1].probehl) << stanice[0].zprava.toStdString() << stanice[1].zprava.toStdString();
    const Stanice &vitez = stanice[0].probehl ? stanice[0] : stanice[1];
    const Stanice &odmitnuty = stanice[0].probehl ? stanice[1] : stanice[0];
    EXPECT_TRUE(vitez.dockal) << "the refusal came while the first run held the lock";
    EXPECT_TRUE(odmitnuty.odmitnut);
    EXPECT_EQ(odmitnuty.zprava, billing::ZamekVypoctu::zpravaObsazeno());
    EXPECT_TRUE(odmitnuty.zprava.startsWith("Na jiné stanici právě probíhá výpočet"));
    // Same totals as the solo run: the refused station wrote nothing and the winner's rows are
    // complete.
    EXPECT_EQ(vysledek(), samotny);
    EXPECT_EQ(hodnota("select count(*) from jidlo where castka<>0"), "80");
}

}  // namespace
