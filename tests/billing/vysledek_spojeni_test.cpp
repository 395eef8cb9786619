// The result of a billing run holds the billing lock until its bills are printed. When the
// session ends meanwhile (a server restart, wait_timeout, an administrator's KILL), the
// result is let go and destroyed without an exception, and another workstation bills.

#include "billing/tfdisketa.h"
#include "billing/zamek.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/billing/skola.h"

#include <functional>

using namespace billingtest;

namespace {

class BezSouboru : public billing::PracovniSoubor {
public:
    void vyprazdni() override {}
    void zavri() override {}
};

class VysledekSpojeniTest : public SkolaTest {
protected:
    void SetUp() override
    {
        SkolaTest::SetUp();
        zak(1, "Novák", "5A", 7);
        mesic(1, 3, 1, "25.00", {{4, "X"}});
        form.setDbf2(std::make_unique<BezSouboru>());
        form.rezim = 6;
        form.mesicVypoctu = 3;
        form.rokVypoctu = 2019;
    }

    platform::FakeTime cas{QDateTime(QDate(2019, 3, 31), QTime(10, 0))};
    TFdisketa form{ctx};
    platform::ModalDriver driver{[](QDialog &) {}};
};

TEST_F(VysledekSpojeniTest, AResultWhoseSessionEndedIsLetGoWithoutAnException)
{
    const struct {
        const char *jak;
        std::function<void(billing::VysledekVypoctu &)> pust;
    } pripady[] = {
        {"let go", [](billing::VysledekVypoctu &v) { v.uvolni(); }},
        {"destroyed", [](billing::VysledekVypoctu &v) { billing::VysledekVypoctu konec = std::move(v); }},
        {"replaced", [](billing::VysledekVypoctu &v) { v = billing::VysledekVypoctu(); }},
    };
    const QString jmeno = billing::ZamekVypoctu::jmeno(school.name());
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.jak);
        platform::ScriptedAnswers boxy;
        billing::VysledekVypoctu v = form.vypocti();
        ASSERT_TRUE(v);
        EXPECT_EQ(hodnota("select count(*) from disketa"), "1");

        // The session ends while the bills wait for their print.
        const QString id = conn.selectTexts(QStringLiteral("select CONNECTION_ID()")).value(0).value(0);
        school.admin().exec(QStringLiteral("KILL ") + id);
        EXPECT_NO_THROW(p.pust(v));
        EXPECT_FALSE(v);

        // The lock went with the session: the other workstation gets it and bills.
        db::Connection jina(school.settings());
        EXPECT_EQ(jina.selectTexts(db::sql(jina, QStringLiteral("select GET_LOCK(?, 60)"), jmeno)).value(0).value(0), "1");
        jina.exec(QStringLiteral("do RELEASE_LOCK(?)"), jmeno);
        billing::ZamekVypoctu zamekJinde(jina);
        EXPECT_TRUE(zamekJinde.ziskej());
        zamekJinde.uvolni();
    }
    EXPECT_EQ(driver.shown().size(), 3);
}

}  // namespace
