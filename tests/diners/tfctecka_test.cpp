/*
 * Tests the chip-reader dialog TFctecka on a scratch school database. The fixture fills zaci with
 * one chip held this year and one held only last year. The scan helper types a reading into the
 * dialog's edit and presses Enter. Each test shows the form modally, or through
 * TFctecka::hledatCip, and a ModalDriver callback feeds scans while it is open. ScriptedAnswers
 * checks the exact order of message boxes, and the test then reads what the form left in cip.
 */
#include "diners/tfctecka.h"

#include "common/context.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "diners/tfsezncipu.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

class CteckaTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        // Card-mode lookups are limited to this school year, so the 20252026 row must not count as
        // a holder.
        ctx.srok = QStringLiteral("20262027");
        ctx.ZConnection1 = &conn;
        // Chip 12345678 is Novák's this year; ABCDEF12 was a diner's of last year only.
        school.run(QStringLiteral(
            "INSERT INTO zaci (id, srok, jmeno, trida, karta) VALUES"
            " (1, '20262027', 'Novák Jan', '5A', '12345678'),"
            " (2, '20262027', 'Malá Eva', '6B', ''),"
            " (3, '20252026', 'Starý Petr', '9C', 'ABCDEF12');"));
    }

    // The reader types the scan and sends Enter.
    static void scan(TFctecka &form, const QString &text)
    {
        // keyClick only reaches an active window, so the test stops here with a failure if
        // activation never comes.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.suiEdit1->setFocus();
        form.suiEdit1->setText(text);
        QTest::keyClick(form.suiEdit1, Qt::Key_Return);
        // Lets the Return handler and any queued focus changes run before the caller checks the
        // form.
        QCoreApplication::processEvents();
    }

    common::ProgramContext ctx;
};

TEST_F(CteckaTest, CardModeRefusesAChipADinerOfTheYearHolds)
{
    TFctecka form(ctx);
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Tuto kartu má Novák Jan # 5A"))
        .expectContains(QStringLiteral("Čip nebyl přečten celý (5 znaků z 8)"));
    platform::ModalDriver driver([&](QDialog &) {
        // Czech top-row keys for 1..8.
        scan(form, QStringLiteral("000+ěščřžýá"));
        EXPECT_TRUE(form.isVisible());
        // A refused chip leaves cip empty and keeps the dialog open for another try.
        EXPECT_EQ(form.cip, QString());
        EXPECT_EQ(form.focusWidget(), form.suiEdit1) << "ready for the next scan";

        // After the three-character prefix only 12345 is left, five of the eight characters
        // required.
        scan(form, QStringLiteral("00012345"));
        EXPECT_TRUE(form.isVisible());

        // A chip held only in another school year is free.
        scan(form, QStringLiteral("000abcdef12"));
        // A chip with no holder this year is accepted and closes the dialog.
        EXPECT_FALSE(form.isVisible());
    });
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Čtečka"}));
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.shown().size(), 2);
    EXPECT_EQ(answers.shown()[0].caption, "Obedar");
    EXPECT_EQ(answers.shown()[0].icon, platform::DotazIcon::Stop);
    // The lower-case reading abcdef12 is stored upper-cased.
    EXPECT_EQ(form.cip, "ABCDEF12");
}

TEST_F(CteckaTest, ShortScanGivesNoChipAndNamesNoDiner)
{
    TFctecka form(ctx);
    // No answers are scripted, so a two-character reading must finish without any message box.
    platform::ModalDriver driver([&](QDialog &) { scan(form, QStringLiteral("ab")); });
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Čtečka"}));
    EXPECT_EQ(form.cip, QString());
}

TEST_F(CteckaTest, SearchModeTellsWhoHadTheChip)
{
    school.run(QStringLiteral(
        "INSERT INTO karty (id, jmeno, trida, cislo_zaka, datum, cas, karta) VALUES"
        " (4, 'První', '1A', 1, '2024-09-02 08:00:00', '8:00:00', '77777777'),"
        " (5, 'Druhý', '2A', 2, '2025-01-06 09:00:00', '9:00:00', '77777777'),"
        " (6, 'Třetí', '3A', 3, '2026-03-02 10:00:00', '10:00:00', '77777777'),"
        " (7, 'Jiný čip', '3A', 3, '2026-03-02 10:00:00', '10:00:00', '77777778');"));

    // Three history rows: the list shows three rows with every column of the history.
    {
        platform::ModalDriver driver([&](QDialog &d) {
            if (auto *form = qobject_cast<TFctecka *>(&d)) {
                // Search mode opens the chip list after the scan, and the same callback then
                // handles that list.
                scan(*form, QStringLiteral("00077777777"));
                return;
            }
            auto &list = static_cast<TFsezncipu &>(d);
            const common::QueryModel &m = *list.DBGrid1()->queryModel();
            // Only the three rows for 77777777 are listed; the row for 77777778 is left out.
            ASSERT_EQ(m.rowCount(), 3);
            EXPECT_EQ(m.columnCount(), 10);
            EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "jmeno");
            EXPECT_EQ(m.data(m.index(2, 1)).toString(), "Třetí");
            // The history list is read-only.
            EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
        });
        TFctecka::hledatCip(ctx);
        EXPECT_EQ(driver.shown(), QStringList({"Čtečka", "Seznam uživatelů čipu"}));
    }

    // No holder and no history.
    platform::ScriptedAnswers answers;
    // An unknown chip with no history rows ends with this message, and no list opens.
    answers.expect(QStringLiteral("Tuto kartu nemá nikdo."));
    platform::ModalDriver driver([&](QDialog &d) { scan(static_cast<TFctecka &>(d), QStringLiteral("00055555555")); });
    TFctecka::hledatCip(ctx);
    EXPECT_EQ(driver.shown(), QStringList({"Čtečka"}));
    EXPECT_EQ(answers.pending(), 0);
}

}  // namespace
