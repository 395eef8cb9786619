/*
 * Checks reading a date as the clerk types it, and the date field built on it. The field takes a
 * typed date when focus leaves it or Return is pressed, and refuses an impossible one with a
 * message while keeping the focus. It also has a calendar opened with F4. The fixture sets a fake
 * clock to 12 December 2026 and shows an active dialog with the field between two line edits.
 * Scripted answers expect the refusal message and record whether it was shown.
 */
#include "common/core/texthelpers.h"
#include "common/dateedit.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "tests/support/qstring_print.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Part of the refusal message. Tests expect a message containing it whenever a typed date is
// impossible.
const QString kRefused = QStringLiteral("není platné datum");

TEST(TypedDate, FormsTheClerkTypes)
{
    // Today fixes the century chosen for two-digit years. A year up to 20 ahead of 2026 stays in
    // this century, so 46 is 2046, while 47 is read as 1947.
    const QDate today(2026, 12, 12);
    const struct {
        const char *typed;
        // Blank input gives an invalid QDate, meaning an empty field. nullopt means the text is
        // not a date at all, which covers impossible days, a missing year and a wrong digit count.
        std::optional<QDate> date;   // nullopt: no date; an invalid date: empty
    } cases[] = {
        {"15.3.2019", QDate(2019, 3, 15)},
        {"15.03.2019", QDate(2019, 3, 15)},
        {"150319", QDate(2019, 3, 15)},
        {"15032019", QDate(2019, 3, 15)},
        {" 15,3,2019 ", QDate(2019, 3, 15)},
        {"1.1.19", QDate(2019, 1, 1)},
        {"29.2.2020", QDate(2020, 2, 29)},
        {"31.12.46", QDate(2046, 12, 31)},   // 20 years ahead: still this century
        {"1.1.47", QDate(1947, 1, 1)},
        {"010160", QDate(1960, 1, 1)},
        {"", QDate()},
        {"   ", QDate()},
        {"29.2.2019", std::nullopt},
        {"31.4.2019", std::nullopt},
        {"32.1.2019", std::nullopt},
        {"15.13.2019", std::nullopt},
        {"0.1.2019", std::nullopt},
        {"15.3.", std::nullopt},
        {"15.3", std::nullopt},
        {"1503", std::nullopt},
        {"1503199", std::nullopt},
        {"15.3.219", std::nullopt},
        {"15.3.1850", std::nullopt},
        {"1.a.2019", std::nullopt},
        {"15..2019", std::nullopt},
        {"15.3.2019.", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::ctenyDatum(QString::fromUtf8(c.typed), today), c.date) << '"' << c.typed << '"';
}

// A dialog with the date field between two line edits, shown and active.
class DateEditTest : public ::testing::Test {
protected:
    // The fake clock is the first member, so it is in place before the field is built and while
    // every test runs.
    DateEditTest() : time(QDateTime(QDate(2026, 12, 12), QTime(10, 0)))
    {
        auto *layout = new QVBoxLayout(&dialog);
        before = new QLineEdit(&dialog);
        edit = new common::DateEdit(&dialog);
        after = new QLineEdit(&dialog);
        button = new QPushButton(QStringLiteral("Zapsat"), &dialog);
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(after);
        layout->addWidget(button);
        dialog.show();
        dialog.activateWindow();
        // The window must be active, or setFocus and the key clicks that follow would not reach
        // the field.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
    }

    platform::FakeTime time;
    QDialog dialog;
    QLineEdit *before;
    common::DateEdit *edit;
    QLineEdit *after;
    QPushButton *button;
};

TEST_F(DateEditTest, TypedDateIsTakenOnLeavingAndImpossibleOneKeepsTheFocus)
{
    const struct {
        const char *start;   // the field's date before typing, "" for empty
        const char *typed;
        const char *shown;   // the text after Tab; nullptr: refused, the typed text stays
        QDate date;
    } cases[] = {
        {"", "15.3.2019", "15.3.2019", QDate(2019, 3, 15)},
        {"", "15.03.2019", "15.3.2019", QDate(2019, 3, 15)},
        {"", "150319", "15.3.2019", QDate(2019, 3, 15)},
        {"1.9.2026", "15032019", "15.3.2019", QDate(2019, 3, 15)},
        {"1.9.2026", "", "", QDate()},   // emptied: a date no more
        {"", "31.2.2019", nullptr, QDate()},
        {"1.9.2026", "15.3", nullptr, QDate()},
        {"", "15032", nullptr, QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // value() needs every start text to be empty or a valid date. An empty start gives an
        // invalid QDate, which still counts as a value.
        const QDate start = core::ctenyDatum(QString::fromLatin1(c.start), QDate(2026, 12, 12)).value();
        edit->setDate(start);
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        // Clearing the field makes the keys that follow replace the start date rather than add to
        // it.
        edit->clear();
        QSignalSpy changed(edit, &common::DateEdit::dateChanged);
        QSignalSpy exited(edit, &common::DateEdit::exited);
        platform::ScriptedAnswers answers;
        // A refusal is expected only for cases with no shown text. A pending count of zero
        // afterwards means the message was actually shown.
        if (!c.shown)
            answers.expectContains(kRefused);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(answers.pending(), 0);
        if (c.shown) {
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(edit->date(), c.date);
            EXPECT_TRUE(after->hasFocus());
            EXPECT_EQ(exited.count(), 1);
            // dateChanged fires only when the taken date differs from the one set before typing.
            // Emptying a dated field counts as a change.
            EXPECT_EQ(changed.count(), c.date == start ? 0 : 1);
        } else {
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
            EXPECT_FALSE(edit->date().isValid());
            EXPECT_TRUE(edit->hasFocus()) << "the focus stays in the field";
            EXPECT_EQ(edit->selectedText(), edit->text()) << "ready to be typed over";
            EXPECT_EQ(exited.count(), 0);
            EXPECT_EQ(changed.count(), 0);
        }
    }
}

TEST_F(DateEditTest, AClickElsewhereActsOnlyOnADate)
{
    QSignalSpy clicked(button, &QPushButton::clicked);
    // 31 April does not exist. Clicking the button has to show the refusal and keep the click from
    // reaching the button.
    QTest::keyClicks(edit, QStringLiteral("31.4.2026"));
    {
        platform::ScriptedAnswers answers;
        answers.expectContains(kRefused);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(answers.pending(), 0);
    }
    EXPECT_EQ(clicked.count(), 0) << "the button's work does not run on a date that is none";
    EXPECT_TRUE(edit->hasFocus());

    QTest::keyClicks(edit, QStringLiteral("30.4.2026"));
    // Once a valid date is typed, the click goes through and the text keeps the form typed. The
    // second click shows that nothing stays blocked.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(edit->text(), "30.4.2026");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 2) << "later clicks are not held back";
}

TEST_F(DateEditTest, ReturnTakesTheDateAndRefusesAnImpossibleOne)
{
    // "010226" is read with the fake today in 2026, giving 1 February 2026, which is shown without
    // leading zeros.
    QTest::keyClicks(edit, QStringLiteral("010226"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "1.2.2026");
    EXPECT_EQ(edit->date(), QDate(2026, 2, 1));

    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("30.2.2026"));
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("„30.2.2026“ není platné datum"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(DateEditTest, CalendarOpensOnTheShownDateOrTodayInCzechFromMonday)
{
    const struct {
        QDate shown;
        QDate opensOn;
        const char *month;
    } cases[] = {
        {QDate(), QDate(2026, 12, 12), "prosinec"},
        {QDate(2019, 3, 15), QDate(2019, 3, 15), "březen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.month);
        edit->setDate(c.shown);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F4);
        QCalendarWidget *calendar = edit->calendar();
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(calendar->isVisible());
        EXPECT_EQ(calendar->selectedDate(), c.opensOn);
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
        EXPECT_EQ(calendar->locale().language(), QLocale::Czech);
        EXPECT_EQ(calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"))->text(),
                  QString::fromUtf8(c.month));
        // A click on a day in the calendar sets the field's date and text and closes the calendar.
        emit calendar->clicked(QDate(2020, 5, 4));
        EXPECT_FALSE(calendar->isVisible());
        EXPECT_EQ(edit->date(), QDate(2020, 5, 4));
        EXPECT_EQ(edit->text(), "4.5.2020");
    }
}

}  // namespace
