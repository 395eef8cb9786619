/*
 * Tests the billing dialog TFdisketa and its vypocti call on top of the SkolaTest school. The
 * fixture adds diner 1 in class 5A and diner 4 in class 7C, each with two March meal rows, and
 * gives the dialog a work file that only counts its vyprazdni and zavri calls. Each test scripts
 * the message boxes it expects with ScriptedAnswers and reads the dialog titles that ModalDriver
 * recorded. The tests cover the billing lock held by the returned result, the one-run jenJRZ flag,
 * the local DISKETA.DBF, closing during a run, a run refused by another workstation, and failed
 * runs.
 */
#include "billing/disketadbf.h"
#include "billing/tfdisketa.h"
#include "billing/zamek.h"
#include "dbf/dataset.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/zamky.h"
#include "tests/billing/skola.h"
#include "tests/billing/vypocet_jinde.h"

#include <QProgressBar>
#include <QTimer>

using namespace billingtest;

namespace {

// Counts the calls so a test can see that a run emptied and closed the work file once, or never
// touched it when refused.
class FalesnySoubor : public billing::PracovniSoubor {
public:
    void vyprazdni() override { ++vyprazdneno; }
    void zavri() override { ++zavreno; }
    int vyprazdneno = 0;
    int zavreno = 0;
};

class TFdisketaTest : public SkolaTest {
protected:
    void SetUp() override
    {
        SkolaTest::SetUp();
        // Diner 1 also gets a school-meal advance of 150.00 for month 3, which is the only
        // jr_zaloha row that the advance test's job selects.
        zak(1, "Novák", "5A", 7, "H", "", 15, "0", "150.00", 3);
        mesic(1, 3, 1, "25.00", {{4, "X"}});
        mesic(1, 3, 2, "10.00");
        // Class 7C has no row in ceny, so every run over March warns "neni trida 7C".
        zak(4, "Černý", "7C", 1);
        mesic(4, 3, 1, "20.00");
        mesic(4, 3, 2, "5.00");
        // The form takes the unique_ptr; dbf keeps the raw pointer so that tests can read the
        // counters after a run.
        auto soubor = std::make_unique<FalesnySoubor>();
        dbf = soubor.get();
        form.setDbf2(std::move(soubor));
        form.rezim = 6;
        form.mesicVypoctu = 3;
        form.rokVypoctu = 2019;
    }

    // Tries the billing lock from a second connection, as another workstation would; false means
    // this side still holds it.
    bool jinaStaniceZiska()
    {
        db::Connection jina(school.settings());
        billing::ZamekVypoctu z(jina);
        return z.ziskej();
    }

    // Fixes the clock at 2019-03-31 10:00, which is the datum expected in disketa.
    platform::FakeTime cas{QDateTime(QDate(2019, 3, 31), QTime(10, 0))};
    TFdisketa form{ctx};
    FalesnySoubor *dbf = nullptr;
    // Every dialog shown modally is handed here, and each must already be hidden because the run
    // closes it itself.
    platform::ModalDriver driver{[](QDialog &d) {
        EXPECT_FALSE(d.isVisible()) << "the run closes the dialog";
    }};
};

// Timer1 is a 600 ms single shot that is idle both before and after the call.
TEST_F(TFdisketaTest, OneShowIsOneRunAndTheResultHoldsTheLock)
{
    const QTimer *timer1 = form.findChild<QTimer *>("Timer1");
    ASSERT_TRUE(timer1);
    const QTimer &timer = *timer1;
    EXPECT_EQ(timer.interval(), 600);
    EXPECT_TRUE(timer.isSingleShot());
    EXPECT_FALSE(timer.isActive());

    platform::ScriptedAnswers boxy;
    // Expected once, although class 7C has two meal rows.
    boxy.expect("neni trida 7C");   // once for the class's two rows
    {
        billing::VysledekVypoctu v = form.vypocti();
        EXPECT_TRUE(v);
        EXPECT_TRUE(form.vypocetHotov());
        EXPECT_EQ(driver.shown(), QStringList({"Probíhá výpočet"}));
        EXPECT_EQ(boxy.pending(), 0);
        EXPECT_FALSE(timer.isActive());
        EXPECT_EQ(platform::child<QProgressBar>(form, "suiProgressBar1").value(), 10);
        EXPECT_EQ(dbf->vyprazdneno, 1);
        EXPECT_EQ(dbf->zavreno, 1);
        EXPECT_EQ(hodnota("select count(*) from disketa"), "4");
        // The moment of the run, 600 ms after the show.
        EXPECT_EQ(hodnota("select min(datum) from disketa"), "2019-03-31 10:00:00");
        EXPECT_GT(form.pocetPrikazu(), 10);

        // While v lives it holds the lock, and moving the result into dalsi keeps it held.
        EXPECT_FALSE(jinaStaniceZiska()) << "printing still to come";
        billing::VysledekVypoctu dalsi = std::move(v);
        EXPECT_FALSE(v);
        EXPECT_FALSE(jinaStaniceZiska());
    }
    // Both results are gone at the end of the block, so the lock is free.
    EXPECT_TRUE(jinaStaniceZiska()) << "the caller is done";
}

TEST_F(TFdisketaTest, AdvanceFlagLastsOneRun)
{
    // Replaces the advance job with one that copies every diner with a nonzero jr_zaloha into
    // disketa; here only diner 1 qualifies, which gives one row.
    form.ulohy.VyberJrZ = [](billing::Vypocet &v) {
        v.prikaz(db::sql(v.conn(),
                         QStringLiteral("INSERT INTO disketa (id, cislo_zaka, trida, jr_zaloha, kc)"
                                        " select id, cislo_zaka, trida, jr_zaloha, jr_zaloha from zaci where srok=? and jr_zaloha<>0"),
                         v.ctx().srok));
    };
    form.jenJRZ = 1;
    platform::ScriptedAnswers boxy;
    EXPECT_TRUE(form.vypocti());
    // The run clears jenJRZ, so the flag never carries into the next call.
    EXPECT_EQ(form.jenJRZ, 0);
    EXPECT_EQ(hodnota("select group_concat(vs) from disketa"), "9190310507");

    // The next caller did not set the flag: the month's meals are billed.
    boxy.expect("neni trida 7C");
    EXPECT_TRUE(form.vypocti());
    EXPECT_EQ(hodnota("select count(*) from disketa"), "4");
    EXPECT_EQ(driver.shown(), QStringList({"Probíhá výpočet", "Probíhá výpočet"}));
}

// TFdisketa made after slozkaDbf works on DISKETA.DBF in the temporary folder, and dbf2 is bound
// to the same file.
TEST_F(TFdisketaTest, EmptiesTheLocalWorkFileAndStopsWhenItIsBusy)
{
    dbf::TDsDatabase dbfSlozka;
    slozkaDbf(dbfSlozka);
    TFdisketa fdisketa(ctx);   // its own work file: "DISKETA.DBF" of the folder component
    dbf::TDsDbfTable dbf2{"Dbf1"};
    behBrezna(fdisketa, dbf2, dbfSlozka);
    dbf2.Open();
    // Pre-fills one row so that the emptying done by the run is visible.
    billing::appendDisketaRow(dbf2, {"id", "vs"}, {"5", "190310507"});
    dbf2.Close();
    {
        platform::ScriptedAnswers boxy;
        boxy.expect("neni trida 7C");
        EXPECT_TRUE(fdisketa.vypocti());
    }
    dbf2.Open();   // exclusively: the dialog closed it
    EXPECT_EQ(dbf2.RecordCount(), 0);
    EXPECT_EQ(hodnota("select count(*) from disketa"), "4");

    // Held open elsewhere: the run stops before it touches disketa.
    conn.exec(QStringLiteral("UPDATE jidlo SET sazba=30"));
    platform::ScriptedAnswers boxy;
    boxy.expectContains("DISKETA.DBF");
    // dbf2 is still open from the check above, so the run finds the work file busy.
    EXPECT_FALSE(fdisketa.vypocti());
    EXPECT_EQ(boxy.pending(), 0);
    EXPECT_EQ(hodnota("select sum(kcpocet) from disketa"), "1175.00") << "the last result, at the old prices";
    // The refused run still showed its progress dialog, which makes two in total.
    EXPECT_EQ(driver.shown().size(), 2);
    dbf2.Close();
}

TEST_F(TFdisketaTest, ClosingWhileTheRunWorksIsIgnored)
{
    bool otevreny = false;
    // rvBanky makes the run call the Banky job, and that job tries to close the dialog midway.
    form.rezim = billing::rvBanky;
    form.ulohy.Banky = [&](billing::Vypocet &) {
        form.reject();
        form.close();
        otevreny = form.isVisible();
    };
    platform::ScriptedAnswers boxy;
    boxy.expect("neni trida 7C");
    EXPECT_TRUE(form.vypocti());
    EXPECT_TRUE(otevreny);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(driver.shown(), QStringList({"Probíhá výpočet"}));
}

TEST_F(TFdisketaTest, AnotherWorkstationsRunRefusesThisOneAndTouchesNothing)
{
    // A result printed elsewhere, which must survive the refused run.
    conn.exec(QStringLiteral("INSERT INTO disketa (id, jmeno) VALUES (77, 'printed elsewhere')"));
    VypocetJinde jina(school.settings());
    ASSERT_TRUE(jina.ziskej());

    platform::ScriptedAnswers boxy;
    boxy.expect(billing::ZamekVypoctu::zpravaObsazeno());
    const billing::VysledekVypoctu v = form.vypocti();
    EXPECT_FALSE(v);
    EXPECT_FALSE(form.vypocetHotov());
    EXPECT_EQ(boxy.pending(), 0);
    EXPECT_EQ(driver.shown(), QStringList({"Probíhá výpočet"}));
    EXPECT_EQ(hodnota("select group_concat(jmeno) from disketa"), "printed elsewhere");
    // No meal month got its amounts written.
    EXPECT_EQ(hodnota("select count(*) from jidlo where castka<>0"), "0");
    EXPECT_EQ(dbf->vyprazdneno, 0);
}

TEST_F(TFdisketaTest, FailedRunIsReportedAndFreesTheLock)
{
    struct Pripad {
        int rezim;
        QString zprava;
    };
    const QList<Pripad> pripady = {
        {1, "chybí krok Sporoziro"},
        {6, "nemá kalendář"},
    };
    // With no calendar, a kind 6 run fails; kind 1 fails earlier because its Sporoziro job is
    // gone.
    conn.exec(QStringLiteral("DELETE FROM dni"));
    form.ulohy.Sporoziro = nullptr;   // a job the program would not have
    for (const Pripad &c : pripady) {
        form.rezim = qint16(c.rezim);
        platform::ScriptedAnswers boxy;
        boxy.expectContains(c.zprava);
        EXPECT_FALSE(form.vypocti()) << c.rezim;
        EXPECT_FALSE(form.vypocetHotov());
        EXPECT_EQ(boxy.pending(), 0);
        ASSERT_EQ(boxy.shown().size(), 1);
        // Each failure shows one box, and that box is an error box.
        EXPECT_EQ(boxy.shown()[0].kind, platform::ShownBox::Error);
        EXPECT_TRUE(jinaStaniceZiska()) << c.rezim;
    }
    // Each failed run still showed one progress dialog.
    EXPECT_EQ(driver.shown().size(), pripady.size());
}

}  // namespace
