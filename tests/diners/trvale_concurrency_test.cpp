// Permanent cancellations on one workstation while another one bills: both refill `disketa`,
// so the billing lock lets only one of them at it.

#include "billing/vypocet.h"
#include "billing/zamek.h"
#include "diners/tftrvaleodhl.h"
#include "diners/trvaleodhlasky.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/zamky.h"
#include "platform/print/report.h"
#include "tests/billing/skola.h"
#include "tests/billing/vypocet_jinde.h"

using namespace billingtest;

namespace {

class TrvaleBehemVypoctuTest : public SkolaTest {
protected:
    void SetUp() override
    {
        SkolaTest::SetUp();
        // Mondays cancelled by pattern for the odd diners' lunches.
        for (int id = 1; id <= 12; ++id) {
            zak(id, QStringLiteral("Žák %1").arg(id), id % 2 ? "5A" : "6B", id);
            mesic(id, 3, 1, "25.00", {{5, "X"}});
            mesic(id, 3, 2, "10.00");
            if (id % 2)
                conn.exec(QStringLiteral("INSERT INTO neprit (srok, id, jidlo, neprit1) VALUES (?, ?, 1, 'T')"), kSrok, id);
        }
        p.rezim = 6;
    }

    QString bills() { return hodnota("select group_concat(id, '/', jidlo, '=', castka order by id, jidlo) from jidlo where mesic=3"); }
    QString codes() { return hodnota("select group_concat(den4, den11, den18, den25 order by id, jidlo) from jidlo where mesic=3"); }
    QString table() { return hodnota("select concat(count(*), '/', sum(kc)) from disketa"); }
    static diners::TrvaleOdhlasky brezen() { return {kSrok, 3, 2019, false}; }
};

// Workstation B starts the permanent cancellations while A's billing run is between its
// steps, and again while A keeps the result for its print: refused each time, A's bills and
// rows are those of a run alone, and B's patterns are not applied.
TEST_F(TrvaleBehemVypoctuTest, RefusedWhileAnotherWorkstationBillsOrPrints)
{
    spust();
    const QString samotnyVypocet = bills();
    const QString samotnaTabulka = table();
    const QString kodyPred = codes();
    ASSERT_NE(samotnyVypocet.count("=0.00"), samotnyVypocet.count('/'));
    conn.exec(QStringLiteral("UPDATE jidlo SET castka=0"));

    db::Connection b(school.settings());
    billing::ZamekVypoctu zamekB(b);
    int pokusu = 0;
    QStringList chyby;
    // Once the run has filled disketa, B tries at every later step.
    const platform::Progress krokem = [&](int, int) {
        if (hodnota("select count(*) from disketa") == "0")
            return;
        ++pokusu;
        try {
            diners::zapisTrvaleOdhlasky(b, zamekB, brezen());
            chyby << QStringLiteral("not refused");
        } catch (const billing::VypocetObsazen &e) {
            if (e.zprava() != billing::ZamekVypoctu::zpravaObsazeno())
                chyby << e.zprava();
        }
    };
    {
        billing::ZamekVypoctu zamekA(conn);
        billing::Vypocet(ctx, p, {}, {krokem, {}}).spust(zamekA);
        EXPECT_GT(pokusu, 0);
        EXPECT_EQ(chyby, QStringList());
        EXPECT_EQ(bills(), samotnyVypocet);
        EXPECT_EQ(table(), samotnaTabulka);
        EXPECT_EQ(codes(), kodyPred);

        // A holds the result for its print.
        EXPECT_THROW(diners::zapisTrvaleOdhlasky(b, zamekB, brezen()), billing::VypocetObsazen);
        EXPECT_EQ(table(), samotnaTabulka);
        EXPECT_EQ(codes(), kodyPred);
    }

    // A is done: B's turn.
    EXPECT_EQ(diners::zapisTrvaleOdhlasky(b, zamekB, brezen()), 6);
    EXPECT_EQ(hodnota("select count(*) from disketa"), "6");
    EXPECT_EQ(hodnota("select den4 from jidlo where id=1 and jidlo=1 and mesic=3"), "S");
    EXPECT_TRUE(zamekB.drzi()) << "kept until B's print is done";
    billing::ZamekVypoctu zamekA(conn);
    EXPECT_FALSE(zamekA.ziskej());
}

// The dialog tells the clerk with the billing run's own words and writes nothing.
TEST_F(TrvaleBehemVypoctuTest, TheDialogShowsTheBillingRunsRefusal)
{
    QTemporaryDir cRoot;
    qputenv("OBEDAR_C_ROOT", cRoot.path().toUtf8());
    platform::FakeTime cas(QDateTime(QDate(2019, 3, 1), QTime(8, 0)));
    conn.exec(QStringLiteral("INSERT INTO disketa (id, jmeno) VALUES (77, 'tištěno jinde')"));
    billingtest::VypocetJinde drzi(school.settings());
    ASSERT_TRUE(drzi.ziskej());

    platform::ReportLog tisky;
    platform::ScriptedAnswers boxy;
    boxy.expectContains(QStringLiteral("Opravdu odhlásit na období: březen"))
        .expect(billing::ZamekVypoctu::zpravaObsazeno());
    platform::ModalDriver driver([&](QDialog &d) {
        platform::clickButton(d, "Zapsat");
        EXPECT_TRUE(d.isVisible()) << "stays for another try";
        d.reject();
    });
    TFtrvaleodhl form(ctx);
    platform::showModal(form);
    qunsetenv("OBEDAR_C_ROOT");
    EXPECT_EQ(driver.shown(), QStringList({"Trvalé odhlášky"}));
    EXPECT_EQ(boxy.pending(), 0);
    EXPECT_TRUE(tisky.entries().isEmpty());
    EXPECT_EQ(hodnota("select group_concat(jmeno) from disketa"), "tištěno jinde");
    EXPECT_EQ(codes().count('S'), 0);
}

}  // namespace
