// A server lock belongs to the session that took it. When that session ends under a holder
// (a server restart, a network failure) the lock goes with it, and the connection that opens
// a new session must not carry on as if it still held it.

#include "billing/vypocet.h"
#include "billing/zamek.h"
#include "tests/billing/skola.h"

using namespace billingtest;

namespace {

using ZamekSpojeniTest = SkolaTest;

// The server ends a connection's session; the next statement on it fails, as the clerk sees.
void ukonciSezeni(db::Connection &spojeni, db::Connection &spravce)
{
    const QString id = spojeni.selectTexts(QStringLiteral("select CONNECTION_ID()")).value(0).value(0);
    spravce.exec(QStringLiteral("KILL ") + id);
    EXPECT_THROW(spojeni.exec(QStringLiteral("DO 1")), db::DbError);
}

// Workstation A holds its settlement's rows when its session ends; B then runs billing for
// another month. Nothing A goes on with may take B's rows for its own.
TEST_F(ZamekSpojeniTest, AHoldLostWithItsSessionStopsTheWorkThatReliedOnIt)
{
    zak(1, QStringLiteral("Novák Jan"), "5A");
    mesic(1, 3, 1, "25.00");
    mesic(1, 4, 1, "25.00");
    p.rezim = 6;

    billing::ZamekVypoctu vyuctovaniA(conn);   // A's settlement after "Generuj"
    billing::Vypocet(ctx, p, {}).spust(vyuctovaniA);
    ASSERT_EQ(hodnota("select group_concat(distinct mesic) from disketa"), "3");

    db::Connection spojeniB(school.settings());
    ukonciSezeni(conn, spojeniB);

    {
        // The server frees A's lock a moment after the session ends (longer on a busy server): B waits for it there.
        const QString jmeno = billing::ZamekVypoctu::jmeno(school.name());
        ASSERT_EQ(spojeniB.selectTexts(db::sql(spojeniB, QStringLiteral("select GET_LOCK(?, 60)"), jmeno)).value(0).value(0), "1");
        common::ProgramContext ctxB = ctx;
        ctxB.ZConnection1 = &spojeniB;
        billing::ParametryVypoctu dubenB = p;
        dubenB.mesicVypoctu = 4;
        billing::ZamekVypoctu zamekB(spojeniB);
        billing::Vypocet(ctxB, dubenB, {}).spust(zamekB);
        spojeniB.exec(QStringLiteral("do RELEASE_LOCK(?)"), jmeno);
    }

    // What A's settlement does next: ask for its hold again, hand the rows to a file dialog
    // (which takes the lock on top of the settlement's), print them.
    const struct {
        const char *krok;
        std::function<bool()> pokracuje;
    } kroky[] = {
        {"the settlement's hold", [&] { return vyuctovaniA.ziskej(); }},
        {"a file dialog's hold", [&] { return billing::ZamekVypoctu(conn).ziskej(); }},
        {"a print of the rows", [&] { return !hodnota("select group_concat(distinct mesic) from disketa").isEmpty(); }},
    };
    for (const auto &k : kroky) {
        SCOPED_TRACE(k.krok);
        try {
            EXPECT_FALSE(k.pokracuje()) << "went on with B's rows";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("znovu"))) << e.what();
        }
    }

    // Once the settlement lets go, the workstation works again.
    vyuctovaniA.uvolni();
    EXPECT_EQ(hodnota("select group_concat(distinct mesic) from disketa"), "4");
    billing::ZamekVypoctu noveA(conn);
    EXPECT_TRUE(noveA.ziskej());
    billing::ZamekVypoctu zamekB(spojeniB);
    EXPECT_FALSE(zamekB.ziskej());
}

}  // namespace
