// The payment import's protocol preview may stay open long: the billing lock is let go before
// it opens, and the other workstations' billing runs and hand-overs can work meanwhile.

#include "payments/tfzbanky.h"
#include "tests/billing/nahled_zamek.h"

#include "import_fixture.h"

#include <QFileInfo>

namespace {

using importtest::ImportTest;

// SetUp runs the base fixture's set-up before vypisBrezna, so every test here starts with the
// March statement already laid down on top of the shared fixture.
class ImportZamekTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        vypisBrezna();
    }
};

// The driver callback runs once per modal dialog. The first is the import form: it lists the
// source folder, picks vypis.gpc, processes it and then rejects the form. Any dialog that
// nahled.zkus accepts is left to it and tried for the lock through spojeniB.
TEST_F(ImportZamekTest, TheProtocolPreviewOpensWithTheBillingLockFree)
{
    // A separate connection, so a lock try through it stands for another workstation rather than
    // for the form's own session.
    db::Connection spojeniB(school.settings());
    platform::ReportLog log(false);   // the preview opens
    platform::ScriptedAnswers boxy;
    TFzbanky form(ctx);
    QStringList okna;
    billingtest::ZamekPriNahledu nahled;
    platform::ModalDriver driver([&](QDialog &d) {
        okna << d.windowTitle();
        if (nahled.zkus(d, spojeniB))
            return;
        platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), zdroj.path());
        platform::clickButton(form, QStringLiteral("Načíst"));
        form.LMDListBox1->setCurrentItem(form.LMDListBox1->findItems(QStringLiteral("vypis.gpc"), Qt::MatchExactly).value(0));
        platform::clickButton(form, QStringLiteral("Zpracování souboru"));
        form.reject();
    });
    platform::showModal(form);
    // Exactly two titles are expected: the import form first, then the preview that nahled
    // handled.
    ASSERT_EQ(okna.size(), 2) << okna.join(u'|').toStdString();
    EXPECT_EQ(okna[0], form.windowTitle());
    ASSERT_TRUE(nahled.volno.has_value()) << "no preview";
    EXPECT_TRUE(*nahled.volno) << "the billing lock was held while the preview waited for the clerk";
    EXPECT_EQ(nahled.drzeno, 0);
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_FALSE(log.entries()[0].data.rows.isEmpty()) << "the protocol was copied for the preview";
    EXPECT_EQ(mesice(), QStringList({"7/3/1 425.00 2019-03-14"}));
    EXPECT_TRUE(QFileInfo::exists(program.filePath("gpc/vypis.gpc")));
}

}  // namespace
