// A month print's preview may stay open long: the billing lock is let go once the rows are
// copied, so another workstation's run can start while the clerk looks at it.

#include "tests/billing/nahled_zamek.h"
#include "tests/billing/tisky.h"

using namespace billingtest;

namespace {

TEST_F(TiskyTest, AMonthPrintsPreviewOpensWithTheBillingLockFree)
{
    brezen();
    db::Connection jina(conn.settings());
    platform::ReportLog tisky(false);   // the preview opens
    ZamekPriNahledu nahled;
    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &disketa || nahled.zkus(d, jina))
            return;
        platform::child<QCheckBox>(d, "suiCheckBox2").setChecked(true);
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("Tisk")));
    });
    TFvypnepla form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Výpis neplatičů", "Probíhá výpočet", "Výpis neplatičů"}));
    EXPECT_EQ(nahled.drzeno, 0);
    EXPECT_EQ(nahled.volno, true) << "the billing lock was held while the preview waited for the clerk";
    ASSERT_EQ(tisky.entries().size(), 1);
    EXPECT_EQ(sloupec(tisky.entries().at(0).data, "jmeno"), QStringList({"Novák"})) << "the rows were copied for the preview";
}

}  // namespace
