// The billing run's boxes wait for the clerk with the billing lock let go: another workstation
// can run meanwhile, and a result it may have overwritten is not printed or handed on.

#include "billing/disketadbf.h"
#include "billing/tfdisketa.h"
#include "billing/zamek.h"
#include "dbf/dataset.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/base/clock.h"
#include "platform/widgets/modal.h"
#include "platform/base/zamky.h"
#include "tests/billing/skola.h"
#include "tests/support/priboxu.h"

#include <functional>

using namespace billingtest;

namespace {

// Does nothing, so these runs never open a real DBF.
class PrazdnySoubor : public billing::PracovniSoubor {
public:
    void vyprazdni() override {}
    void zavri() override {}
};

class TFdisketaZamekTest : public SkolaTest {
protected:
    void SetUp() override
    {
        SkolaTest::SetUp();
        zak(1, "Novák", "5A", 7);
        mesic(1, 3, 1, "25.00");
        zak(4, "Černý", "7C", 1);   // a class without prices: "neni trida 7C"
        mesic(4, 3, 1, "20.00");
        form.setDbf2(std::make_unique<PrazdnySoubor>());
        form.rezim = 6;
        form.mesicVypoctu = 3;
        form.rokVypoctu = 2019;
    }

    // The lock name is derived from the current database name; this is the same name that the
    // GET_LOCK and RELEASE_LOCK below use.
    QString jmenoZamku() { return billing::ZamekVypoctu::jmeno(hodnota(QStringLiteral("select DATABASE()"))); }

    platform::FakeTime cas{QDateTime(QDate(2019, 3, 31), QTime(10, 0))};
    TFdisketa form{ctx};
    // A second connection that acts as another workstation.
    db::Connection jina{school.settings()};
    platform::ModalDriver driver{[](QDialog &) {}};
};

// At every box the callback tries the lock from jinde and records the outcome in volno; only the
// first successful attempt runs the case's mezitim. A result that another workstation could have
// overwritten during that wait must come back invalid and end with the neplati box.
TEST_F(TFdisketaZamekTest, TheRunsBoxesWaitWithTheLockFree)
{
    struct Pripad {
        const char *nazev;
        qint16 rezim;
        std::function<void(billing::ZamekVypoctu &)> mezitim;   // another workstation while the first box is open
        bool plati;
        QStringList boxy;
    };
    const QString varovani = QStringLiteral("neni trida 7C");
    const QString neplati = QStringLiteral("Výpočet mezitím spustila jiná stanice, tento výsledek už neplatí. Nic se "
                                           "netiskne ani nepředává; výpočet spusťte znovu, až tam skončí.");
    const QList<Pripad> pripady = {
        {"completed", 6, [](billing::ZamekVypoctu &z) { z.uvolni(); }, true, {varovani}},
        {"failed after the warning", billing::rvBanky, [](billing::ZamekVypoctu &z) { z.uvolni(); }, false,
         {varovani, QStringLiteral("Soubor pro banku nelze zapsat.")}},
        {"refilled elsewhere meanwhile", 6,
         [this](billing::ZamekVypoctu &z) {
             jina.exec(QStringLiteral("INSERT INTO disketa (id, jmeno) VALUES (77, 'jinde')"));
             z.uvolni();
         },
         false, {varovani, neplati}},
        {"running elsewhere still", 6,
         [this](billing::ZamekVypoctu &z) {
             // Kept past this test's boxes: taken without the count that refuses them.
             z.uvolni();
             // Takes the server lock directly under the same name, so it stays held after z is
             // destroyed.
             jina.exec(QStringLiteral("do GET_LOCK(?, 0)"), jmenoZamku());
         },
         false, {varovani, neplati}},
    };
    // Makes every rvBanky run fail after its warning, with this text as the second box.
    form.ulohy.Banky = [](billing::Vypocet &) { throw billing::ChybaVypoctu(QStringLiteral("Soubor pro banku nelze zapsat.")); };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.nazev);
        form.rezim = p.rezim;
        billing::ZamekVypoctu jinde(jina);
        QList<bool> volno;
        testsupport::PriBoxu boxy([&](const QString &) {
            const bool ziskal = jinde.ziskej();
            volno << ziskal;
            // volno.size()==1 restricts mezitim to the first box, so later boxes only observe the
            // lock.
            if (ziskal && volno.size() == 1)
                p.mezitim(jinde);
        });
        {
            const billing::VysledekVypoctu v = form.vypocti();
            EXPECT_EQ(bool(v), p.plati);
            EXPECT_EQ(boxy.texty, p.boxy);
            EXPECT_TRUE(boxy.zamitnute.isEmpty()) << boxy.zamitnute.join(u'\n').toStdString();
            EXPECT_EQ(volno.value(0), true) << "another workstation got the lock while the first box was open";
            // A valid result takes the lock back, so another workstation cannot get it until the
            // result is destroyed.
            if (p.plati)
                EXPECT_FALSE(jinde.ziskej()) << "the result holds the lock again until it is printed";
        }
        // Frees both kinds of hold so the next case starts with the lock free.
        jinde.uvolni();
        jina.exec(QStringLiteral("do RELEASE_LOCK(?)"), jmenoZamku());
        EXPECT_TRUE(jinde.ziskej()) << "nothing holds the lock once the result is gone";
    }
}

// The local work file held open elsewhere is reported in Czech, with the lock free.
TEST_F(TFdisketaZamekTest, ABusyWorkFileIsReportedInCzechWithTheLockFree)
{
    dbf::TDsDatabase dbfSlozka;
    slozkaDbf(dbfSlozka);
    TFdisketa fdisketa(ctx);
    dbf::TDsDbfTable jinde{"Dbf1"};
    behBrezna(fdisketa, jinde, dbfSlozka);
    // Keeps DISKETA.DBF open here, so the dialog cannot empty it.
    jinde.Open();

    billing::ZamekVypoctu zamekJinde(jina);
    bool volno = false;
    {
        // Records whether another workstation could take the lock while the box was open.
        testsupport::PriBoxu boxy([&](const QString &) { volno = zamekJinde.ziskej(); });
        EXPECT_FALSE(fdisketa.vypocti());
        EXPECT_EQ(boxy.texty,
                  QStringList{QStringLiteral("Pracovní soubor DISKETA.DBF nelze otevřít a vyprázdnit. Zavřete ho v programu "
                                             "nebo na stanici, která ho má otevřený, ověřte, že do složky programu lze "
                                             "zapisovat, a výpočet spusťte znovu.")});
        EXPECT_TRUE(boxy.zamitnute.isEmpty());
    }
    EXPECT_TRUE(volno);
    jinde.Close();
}

}  // namespace
