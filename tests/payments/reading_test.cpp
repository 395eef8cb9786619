// The payment dialogs as the clerk reads them: amounts typed show as amounts, refusals warn.
#include "common/context.h"
#include "payments/tfzapla.h"
#include "payments/tfzaplafa.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/common/skolni_rok.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

// Each test works on the fixture's ctx while time holds the clock at 20 March 2027, 9:00, the
// whole test long.
class PlatbyCteniTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        // The days row for srok 20262027 goes in before skolniRok is called for 2026, so it is
        // there when that call reads the school's data.
        school.run(QStringLiteral("INSERT INTO dni (srok, pocetjidel) VALUES ('20262027', 1);"));
        skolniRok(ctx, conn, 2026, 1);
    }

    // Types text over the field and goes on with Tab, as the clerk does.
    static QString napisACasti(QDialog &d, QLineEdit &pole, const QString &text)
    {
        d.activateWindow();
        // If the dialog never becomes active, the key clicks would not reach the field, so a
        // marker string is returned and the EXPECT_EQ fails showing it.
        if (!QTest::qWaitForWindowActive(&d))
            return QStringLiteral("<window not active>");
        pole.setFocus();
        // Selecting everything first makes the typed text replace what the field holds, such as
        // "0,00", instead of being added to it.
        pole.selectAll();
        QTest::keyClicks(&pole, text);
        QTest::keyClick(&pole, Qt::Key_Tab);
        // Only text read after focus has left the field counts, because the tests expect the
        // formatted form: typing 570 must read back as "570,00". If Tab did not move focus, a
        // marker is returned instead.
        return QApplication::focusWidget() == &pole ? QStringLiteral("<focus stayed>") : pole.text();
    }

    common::ProgramContext ctx;
    platform::FakeTime time{QDateTime(QDate(2027, 3, 20), QTime(9, 0))};
};

TEST_F(PlatbyCteniTest, AnAmountTypedInWholeCrownsShowsItsHellers)
{
    {
        TFzapla f(ctx);
        // TFzapla exposes its amount field as a member, so the callback that runs while the dialog
        // is shown can use it directly.
        platform::ModalDriver driver([&](QDialog &d) { EXPECT_EQ(napisACasti(d, *f.suiNumberEditUhrazeno, "570"), "570,00"); });
        platform::showModal(f);
        EXPECT_EQ(driver.shown(), QStringList({"Zápis zaplacení"}));
    }
    {
        TFzaplaFa f(ctx);
        platform::ModalDriver driver([&](QDialog &d) {
            // TFzaplaFa's field is looked up by its object name.
            auto &zaplaceno = platform::child<QLineEdit>(d, QStringLiteral("suiNumberEditUhrazeno"));
            // Thousands are grouped with a no-break space and decimals follow a comma, so 1570
            // reads "1 570,00".
            EXPECT_EQ(napisACasti(d, zaplaceno, "1570"), "1\u00A0570,00") << "as the amount owed is shown";
        });
        platform::showModal(f);
        EXPECT_EQ(driver.shown(), QStringList({"Zápis zaplacení faktury"}));
    }
}

TEST_F(PlatbyCteniTest, ARefusalWarnsAndNeverLooksLikeMereInformation)
{
    // Both texts are expected in this order. pending() being 0 afterwards proves that both boxes
    // appeared.
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Není načten žádný strávník"))
        .expectContains(QStringLiteral("„12x“ není číslo"));
    TFzapla f(ctx);
    platform::ModalDriver driver([&](QDialog &d) {
        platform::clickButton(d, QStringLiteral("Zapsat"));   // no diner loaded
        // Tag is set directly, with no load through the dialog, so that the second click reaches
        // the check of the amount.
        f.Tag = 1;                                           // one loaded, the amount no number
        f.suiNumberEditUhrazeno->setText(QStringLiteral("12x"));
        platform::clickButton(d, QStringLiteral("Zapsat"));
    });
    platform::showModal(f);
    EXPECT_EQ(driver.shown(), QStringList({"Zápis zaplacení"}));
    ASSERT_EQ(answers.pending(), 0);
    // Every box shown must carry the Warning icon. The box's text is streamed so that a failure
    // names it.
    for (const platform::ShownBox &box : answers.shown())
        EXPECT_EQ(box.icon, platform::DotazIcon::Warning) << box.text.toStdString();
}

}  // namespace
