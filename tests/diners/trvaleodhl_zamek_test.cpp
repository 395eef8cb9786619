// The print of the permanent cancellations may stay open long: the billing lock is let go once
// its rows are copied, so another workstation's run can start while the preview is open.

#include "diners/tftrvaleodhl.h"

#include "classes_fixture.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/print/report.h"
#include "tests/billing/nahled_zamek.h"

#include <QSpinBox>

namespace {

class TrvaleOdhlaskyZamekTest : public ClassesTest {};

TEST_F(TrvaleOdhlaskyZamekTest, ThePreviewOpensWithTheBillingLockFree)
{
    zak(1, QStringLiteral("Adam"), QStringLiteral("5.A"), {10});
    school.run(QStringLiteral("insert into neprit (srok, id, jidlo, neprit1, neprit6, neprit8) values ('20252026',1,1,'T','','')"));
    db::Connection jina(school.settings());
    platform::ReportLog prints(false);   // the preview opens
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Opravdu odhlásit na období: říjen 2025 ?"), 1);
    TFtrvaleodhl form(ctx);
    billingtest::ZamekPriNahledu nahled;
    platform::ModalDriver driver([&](QDialog &d) {
        if (nahled.zkus(d, jina))
            return;
        platform::child<QSpinBox>(d, "suiSpinEdit1").setValue(10);
        platform::clickButton(d, "Zapsat");
    });
    platform::showModal(form);
    ASSERT_EQ(driver.shown().size(), 2) << driver.shown().join(u'|').toStdString();
    EXPECT_EQ(driver.shown().at(0), "Trvalé odhlášky");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(nahled.drzeno, 0);
    EXPECT_EQ(nahled.volno, true) << "the billing lock was held while the preview waited for the clerk";
    ASSERT_EQ(prints.entries().size(), 1);
    EXPECT_EQ(prints.entries().at(0).data.rows.size(), 1) << "the rows were copied for the preview";
    EXPECT_FALSE(odhlaseneDny(1, 10, 1).isEmpty());
}

}  // namespace
