// The unattended mode ("Automat") against a school database, the online database and the
// stand-in of the terminal system: passes stepped by the fixed clock, the terminal window, the
// failures that end the mode, and the tray and the no-tray way of waiting.

#include "exchange/tfinternet.h"
#include "exchange/unattended.h"
#include "exchange/unattendedpass.h"

#include "exchange/terminalfiles.h"
#include "platform/db/script.h"
#include "platform/base/files.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/exchange/mealmonth_codes.h"
#include "tests/exchange/online/online_fixture.h"
#include "tests/exchange/online/online_site.h"
#include "tests/exchange/terminal_standin.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

namespace {

using testsupport::OnlineTest;
using testsupport::zmenaNaWebu;

const QString kAdam = QStringLiteral("AB12CD34");
const QString kSarka = QStringLiteral("00001111");
const QString kJiri = QStringLiteral("J0000042");
// The 28 stars that fill a record between the fourteen day positions and the name, as both the
// seeded records and zaznam lay it out.
const QString kHvezdicky = QString(28, QLatin1Char('*'));

// Today is Monday 26 October 2026. Diners with one meal kind: 1 Adam Novák (group 1), 2 Šárka
// Žlutá Dlouhopolská (group 5), 3 without a chip, 4 Jiří Čech (group 2). The terminal folder is
// "c:\regina\", where the stand-in of the terminal system listens.
class AutomatTest : public OnlineTest {
protected:
    AutomatTest() : standIn(path(QStringLiteral("c/regina")))
    {
        QDir(path(QStringLiteral("c"))).mkpath(QStringLiteral("regina"));
        zak(1, QStringLiteral("Adam Novák"), kAdam, QStringLiteral("1"));
        zak(2, QStringLiteral("Šárka Žlutá Dlouhopolská"), kSarka, QStringLiteral("5"));
        zak(3, QStringLiteral("Bez Čipu"), QString(), QStringLiteral("1"));
        zak(4, QStringLiteral("Jiří Čech"), kJiri, QStringLiteral("2"));
    }

    void zak(int id, const QString &jmeno, const QString &karta, const QString &skupina)
    {
        addDiner(id, 1);
        conn.exec(QStringLiteral("UPDATE zaci SET jmeno=?, karta=?, skupina=? WHERE srok=? AND id=?"), jmeno, karta, skupina,
                  kSrok, id);
        // What the last full send gave the terminals: every weekday ordered.
        if (!karta.isEmpty())
            standIn.cards[karta] = QStringLiteral("Q0001") + karta + QStringLiteral("1") + QStringLiteral("11111**11111**")
                                   + kHvezdicky + QStringLiteral("Jmeno         ");
    }

    // The marker of a full send made on `odeslano` that opened the window on `pondeli`.
    static void znacka(const QDate &odeslano, const QDate &pondeli)
    {
        // The send time is fixed at 07:00 on the send day, so tests only choose the two dates.
        terminal::zapisZnackuOkna(QDateTime(odeslano, QTime(7, 0)), pondeli);
    }

    // Returns the messages the pass reports; an empty list means no diner or month was missing.
    QStringList pruchod() { return pruchodAutomatu(); }

    // The two codes of the diner's day joined by '|', for example "i|0" once an online change has
    // been applied, as the tests below expect.
    QString kody(int id, const QDate &den) { return kodyDne(conn, kSrok, id, den); }
    // The idents of online changes not yet marked read, sorted, so an empty list means the pass
    // marked all of them.
    QStringList neprectene() { return rows(onlineConn, QStringLiteral("select ident from zmeny where precteno is null order by ident")); }
    qint64 denik() { return number(conn, QStringLiteral("select count(*) from zmeny")); }
    // The requests the terminal system took: "P0001" + chip for a read, the record for a send.
    QStringList pozadavky() const
    {
        QStringList r;
        for (const QStringList &lines : standIn.requests)
            r << lines.join(QLatin1Char('|'));
        return r;
    }
    // The terminal log written beside the terminal folder, one entry per line; tests filter it by
    // substrings.
    QStringList log() const { return platform::readTextLines(path(QStringLiteral("c/terminal.lin"))); }
    // Builds an expected sent record: the chip, the one group character, fourteen day characters
    // (two weeks, "**" on each weekend) and a name field of fourteen characters.
    static QString zaznam(const QString &karta, const QString &skupina, const QString &dny, const QString &jmeno)
    {
        return QStringLiteral("Q0001") + karta + skupina + dny + kHvezdicky + jmeno;
    }

    TerminalStandIn standIn;
};

TEST_F(AutomatTest, WithoutTheMarkerTheChangesAreAppliedAndMarkedReadAndTheTerminalIsLeftAlone)
{
    zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    zmenaNaWebu(online, 4, QStringLiteral("2026-10-28"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("'web'"));

    EXPECT_EQ(pruchod(), QStringList());

    EXPECT_EQ(kody(1, QDate(2026, 10, 27)), "i|0");
    EXPECT_EQ(kody(4, QDate(2026, 10, 28)), "|2");
    // The change posted with the extra "'web'" argument is journalled with origin "m", the other
    // with "i".
    EXPECT_EQ(rows(conn, QStringLiteral("select id, odkud from zmeny order by id")), QStringList({"1|i", "4|m"}));
    EXPECT_EQ(neprectene(), QStringList());
    EXPECT_EQ(rows(onlineConn, QStringLiteral("select PRECTENO is not null from skola where ICO='70985103'")), QStringList({"1"}));
    // Marked read at the moment taken before the read.
    QStringList skript = platform::readTextLines(path(QStringLiteral("prog/ai.txt")));
    const QString precteno = rows(onlineConn, QStringLiteral("select PRECTENO from skola where ICO='70985103'")).value(0);
    EXPECT_EQ(skript.value(1), QStringLiteral("SET @ted='%1';").arg(precteno));
    skript.removeAt(1);
    EXPECT_EQ(skript, QStringList({"BEGIN;", "UPDATE zmeny SET precteno=@ted WHERE ident IN ('1','2');",
                                   "UPDATE skola SET precteno=@ted WHERE ICO='70985103';", "commit;"}));
    EXPECT_EQ(pozadavky(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("c/regina/topc1.CFG"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("c/regina/toterm1.CFG"))));
}

TEST_F(AutomatTest, ADinerWithChangesInTheWindowIsReadOnceBeforeAndSentOnceAfterTheOnlineChanges)
{
    // Positions count from 1 on the window's Monday, so position 2 is Tuesday 27.10. and position
    // 9 is Tuesday 3.11.
    znacka(QDate(2026, 10, 26), QDate(2026, 10, 26));   // sent this morning: 26.10. to 8.11.
    standIn.setDay(kAdam, 2, QLatin1Char('0'));          // Tuesday: cancelled at the terminal, ordered online
    standIn.setDay(kAdam, 4, QLatin1Char('0'));          // Thursday: cancelled at the terminal
    standIn.setDay(kAdam, 5, QLatin1Char('2'));          // Friday: menu 2
    zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("0"), QStringLiteral("1"));
    zmenaNaWebu(online, 1, QStringLiteral("2026-11-03"), QStringLiteral("1"), QStringLiteral("0"));

    EXPECT_EQ(pruchod(), QStringList());

    EXPECT_EQ(kody(1, QDate(2026, 10, 27)), "|1") << "the online change wins over the terminal";
    EXPECT_EQ(kody(1, QDate(2026, 10, 29)), "T|0");
    EXPECT_EQ(kody(1, QDate(2026, 10, 30)), "|2");
    EXPECT_EQ(kody(1, QDate(2026, 11, 3)), "i|0");
    // The chip is read once before the online changes are applied and the record is sent once
    // after. Traced: position 2 is '1' (online beats the terminal's '0'), 4 is '0', 5 is '2', and
    // 9 is '0' from the online cancel.
    EXPECT_EQ(pozadavky(), QStringList({"P0001" + kAdam,
                                        zaznam(kAdam, "1", "11102**10111**", "AdamNovak     ")}));
    EXPECT_EQ(standIn.days(kAdam), "11102**10111**");
    EXPECT_EQ(neprectene(), QStringList());
    // The log has the read and the send, each with its status.
    const QStringList l = log();
    EXPECT_TRUE(l.contains("P0001" + kAdam));
    EXPECT_EQ(l.filter(" topc1.CFG").size(), 1);
    EXPECT_EQ(l.filter(" toterm1.CFG").size(), 1);
    // One status file per exchange: one for the read and one for the send.
    EXPECT_EQ(l.filter(" rexcom.sta").size(), 2);
}

TEST_F(AutomatTest, AfterAnEarlierFullSendDinersAreSentByTheWindowsOwnDaysWithoutAReadFirst)
{
    // Sent on Friday 23.10.: the window runs from Monday 19.10. to 1.11., today is in its second week.
    znacka(QDate(2026, 10, 23), QDate(2026, 10, 19));
    zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));

    pruchod();

    EXPECT_EQ(pozadavky(), QStringList({zaznam(kAdam, "1", "11111**10111**", "AdamNovak     ")}))
        << "position 9 is Tuesday 27.10.";
    // Days of the first week are written back from what was sent, so Monday 19.10. reads "|1"
    // though no change touched it.
    EXPECT_EQ(kody(1, QDate(2026, 10, 19)), "|1") << "the sent days are normalised from the window's Monday";
}

TEST_F(AutomatTest, AChangeAfterTheWindowsSecondSundayIsAppliedButNotExchanged)
{
    znacka(QDate(2026, 10, 26), QDate(2026, 10, 26));
    // The window of 26.10. ends on Sunday 8.11., so 9.11. falls outside it: the change is applied
    // and marked read but the terminal is not contacted.
    zmenaNaWebu(online, 1, QStringLiteral("2026-11-09"), QStringLiteral("1"), QStringLiteral("0"));

    pruchod();

    EXPECT_EQ(kody(1, QDate(2026, 11, 9)), "i|0");
    EXPECT_EQ(neprectene(), QStringList());
    EXPECT_EQ(pozadavky(), QStringList());
}

TEST_F(AutomatTest, SentRecordsCarryTheGroupCharacterThePlainNameAndStarsOnTheWeekend)
{
    // Sent on Friday 23.10. for the window from 19.10.: nothing is read first, so Saturday 24.10.
    // (position 6) keeps what it holds.
    znacka(QDate(2026, 10, 23), QDate(2026, 10, 19));
    // Diner 4's Saturday 24.10. holds order code "0"; the sent record still shows '*' there, and
    // the pass leaves the stored code as it is.
    setCodes(4, 1, QDate(2026, 10, 24), QString(), QStringLiteral("0"));
    for (int id : {2, 3, 4})
        zmenaNaWebu(online, id, QStringLiteral("2026-10-29"), QStringLiteral("1"), QStringLiteral("0"));

    pruchod();

    // Position 11 is Thursday 29.10. (19.10. plus 10 days). Šárka's name loses its diacritics and
    // spaces and is cut to fourteen characters, and Jiří's is padded with spaces to fourteen.
    EXPECT_EQ(pozadavky(), QStringList({zaznam(kSarka, "4", "11111**11101**", "SarkaZlutaDlou"),
                                        zaznam(kJiri, "2", "11111**11101**", "JiriCech      ")}))
        << "group 5 goes as 4; the diner without a chip is not sent";
    EXPECT_EQ(kody(4, QDate(2026, 10, 24)), "|0") << "a weekend position keeps its order code";
    EXPECT_EQ(kody(3, QDate(2026, 10, 29)), "i|0") << "the change itself is applied";
    // The diner without a chip is logged with an empty chip between the quotes, and the pass goes
    // on with diner 4.
    EXPECT_EQ(log().filter(QStringLiteral(" neplatný čip „“ , id 3")).size(), 1);
}

TEST_F(AutomatTest, MissingMonthsAndFailedExchangesAreOnlyLogged)
{
    znacka(QDate(2026, 10, 26), QDate(2026, 10, 26));
    // Drops diner 1's November month row, so the change for 4.11. has nowhere to go.
    conn.exec(QStringLiteral("DELETE FROM jidlo WHERE id=1 AND mesic=11"));
    standIn.statusLine = QStringLiteral("1,0");   // reads answer nothing
    zmenaNaWebu(online, 1, QStringLiteral("2026-10-28"), QStringLiteral("1"), QStringLiteral("0"));
    zmenaNaWebu(online, 1, QStringLiteral("2026-11-04"), QStringLiteral("1"), QStringLiteral("0"));
    zmenaNaWebu(online, 9, QStringLiteral("2026-10-28"), QStringLiteral("1"), QStringLiteral("0"));

    // A missing month and an unknown diner id are returned as messages, and the pass still applies
    // what it can and marks every change read.
    EXPECT_EQ(pruchod(), QStringList({"nenašel měsíc 11 , id 1", "nenašel strávníka, ID 9"}));

    EXPECT_EQ(pozadavky(), QStringList({"P0001" + kAdam})) << "a missing month sends nothing";
    EXPECT_EQ(kody(1, QDate(2026, 10, 28)), "i|0");
    EXPECT_EQ(neprectene(), QStringList());
    const QStringList l = log();
    EXPECT_EQ(l.filter(" chyba v rexcom.sta").size(), 1);
    EXPECT_EQ(l.filter(" nenašel měsíc 11 , id 1").size(), 1);
    EXPECT_EQ(l.filter(" nenašel strávníka, ID 9").size(), 1);
}

// The mode in the exchange window, as the clerk starts it.
class TFinternetAutomatTest : public AutomatTest {
protected:
    // Sets every row of dni to one meal, matching the one meal kind the diners were given.
    TFinternetAutomatTest() { conn.exec(QStringLiteral("UPDATE dni SET pocetjidel=1")); }

    // Shows the window with the tray or without it and hands it to the test.
    void okno(bool sIkonou, const std::function<void(TFinternet &)> &test)
    {
        TFinternet form(ctx);
        form.vytvorOknoAutomatu = sIkonou ? exchange::oknoSIkonou : exchange::oknoBezIkony;
        platform::ModalDriver driver([&](QDialog &) { test(form); });
        platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList({"Internet"}));
        EXPECT_EQ(QApplication::applicationDisplayName(), "Obedar") << "closing the window";
    }
};

TEST_F(TFinternetAutomatTest, PassesComeEveryTenMinutesWhileTheProgramStaysMinimised)
{
    okno(false, [&](TFinternet &form) {
        ASSERT_TRUE(form.suiButton4->isVisible());
        const QDateTime start = platform::Clock::now();
        // Clicking waits 2000 ms before the first pass, which the fixed clock shows as exactly
        // that step.
        platform::clickButton(form, "Automat");
        EXPECT_EQ(start.msecsTo(platform::Clock::now()), 2000) << "the first pass after 2000 ms";
        EXPECT_EQ(QApplication::applicationDisplayName(), "Automat");
        EXPECT_TRUE(form.isMinimized());
        ASSERT_NE(form.automat(), nullptr);
        EXPECT_TRUE(form.automat()->Timer1.isEnabled()) << "nothing to read: the timer is on again";

        zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
        // Passes are 600000 ms apart: after 599000 ms the change is still unapplied, and the
        // remaining 1000 ms brings the pass.
        platform::Waits::wait(599000);
        EXPECT_EQ(kody(1, QDate(2026, 10, 27)), "|");
        platform::Waits::wait(1000);
        EXPECT_EQ(kody(1, QDate(2026, 10, 27)), "i|0") << "ten minutes on";
        EXPECT_TRUE(form.automat()->Timer1.isEnabled());

        // The clerk restores the program from the taskbar: the next tick ends the mode.
        form.setWindowState(Qt::WindowNoState);
        zmenaNaWebu(online, 1, QStringLiteral("2026-10-28"), QStringLiteral("1"), QStringLiteral("0"));
        platform::Waits::wait(600000);
        EXPECT_FALSE(form.automat()->bezi());
        EXPECT_FALSE(form.automat()->Timer1.isEnabled());
        EXPECT_EQ(QApplication::applicationDisplayName(), "Obedar");
        platform::Waits::wait(1200000);
        EXPECT_EQ(kody(1, QDate(2026, 10, 28)), "|") << "no pass after the mode ended";
        EXPECT_EQ(neprectene(), QStringList({"2"}));
    });
}

TEST_F(TFinternetAutomatTest, ADoubleClickOnTheIconRestoresTheProgramAndStopsTheTimer)
{
    okno(true, [&](TFinternet &form) {
        platform::clickButton(form, "Automat");
        auto *ikona = form.findChild<QSystemTrayIcon *>();
        ASSERT_NE(ikona, nullptr);
        EXPECT_TRUE(ikona->isVisible());
        EXPECT_EQ(ikona->toolTip(), "Obedar - automat");
        EXPECT_TRUE(form.isMinimized());

        // The double click stops the timer, restores the window and hides the icon, but the
        // display name stays "Automat" until the window closes.
        emit ikona->activated(QSystemTrayIcon::DoubleClick);
        EXPECT_FALSE(form.automat()->Timer1.isEnabled());
        EXPECT_FALSE(form.isMinimized());
        EXPECT_FALSE(ikona->isVisible());
        EXPECT_EQ(QApplication::applicationDisplayName(), "Automat") << "until the window closes";
        zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
        // A full interval later the change is still unread, so no pass ran after the timer
        // stopped.
        platform::Waits::wait(600000);
        EXPECT_EQ(neprectene(), QStringList({"1"}));
    });
}

// The wait before the first pass drops the clerk's clicks on the window; the double click on the
// icon, the one way to end the mode, still ends it there and no pass runs.
TEST_F(TFinternetAutomatTest, DuringTheWaitOnlyTheIconsDoubleClickGetsThrough)
{
    okno(true, [&](TFinternet &form) {
        zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
        QSystemTrayIcon *ikona = nullptr;
        // The zero-delay timer fires inside the 2000 ms wait that clickButton starts. Clicks on
        // the buttons are dropped there, and the icon's double click ends the mode before any
        // pass.
        QTimer::singleShot(0, &form, [&] {
            QTest::mouseClick(form.suiButton2, Qt::LeftButton);   // "příjem"
            QTest::mouseClick(form.suiButton6, Qt::LeftButton);   // "Zpět"
            ikona = form.findChild<QSystemTrayIcon *>();
            ASSERT_NE(ikona, nullptr);
            emit ikona->activated(QSystemTrayIcon::DoubleClick);
        });
        platform::clickButton(form, "Automat");
        // The icon pointer is set only by the timer's lambda, so a non-null pointer proves the
        // lambda ran during the wait.
        ASSERT_NE(ikona, nullptr) << "the clicks came inside the wait";
        EXPECT_TRUE(form.isVisible()) << "\"Zpět\" did not close the window";
        EXPECT_FALSE(form.automat()->bezi());
        EXPECT_FALSE(form.automat()->Timer1.isEnabled());
        EXPECT_FALSE(form.isMinimized());
        EXPECT_FALSE(ikona->isVisible());
        EXPECT_EQ(neprectene(), QStringList({"1"})) << "neither a receive nor a pass";
        platform::Waits::wait(600000);
        EXPECT_EQ(neprectene(), QStringList({"1"}));
    });
}

TEST_F(TFinternetAutomatTest, AFailingWriteBackEndsTheModeWithoutABoxAndNothingIsAppliedTwice)
{
    // The journal refuses diner 2's change (ident 2) once.
    school.admin().exec(QStringLiteral("create trigger stop_denik before insert on zmeny for each row"
                                       " if new.id = 2 then signal sqlstate '45000' set message_text = 'stop'; end if"));
    zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    zmenaNaWebu(online, 2, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    zmenaNaWebu(online, 4, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    okno(true, [&](TFinternet &form) {
        platform::clickButton(form, "Automat");
        auto *ikona = form.findChild<QSystemTrayIcon *>();
        ASSERT_NE(ikona, nullptr);
        // The first pass runs and fails inside the click, ending the mode at once without a
        // message box; the tray icon and its tooltip carry the failure instead.
        EXPECT_FALSE(form.automat()->bezi());
        EXPECT_FALSE(form.automat()->Timer1.isEnabled());
        EXPECT_EQ(ikona->toolTip(), "Obedar - automat zastaven chybou");
        EXPECT_TRUE(ikona->isVisible()) << "the icon tells until the clerk comes";
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(log().filter(QStringLiteral("Automat zastaven chybou")).size(), 1);
        // Diner 1 is written and journalled but nothing is marked read, because marking happens
        // only after every change is written.
        EXPECT_EQ(neprectene(), QStringList({"1", "2", "3"})) << "nothing is marked before all are written";
        EXPECT_EQ(kody(1, QDate(2026, 10, 27)), "i|0");
        EXPECT_EQ(kody(4, QDate(2026, 10, 27)), "|") << "the pass stopped at diner 2";

        school.admin().exec(QStringLiteral("drop trigger stop_denik"));
        form.setWindowState(Qt::WindowNoState);
        // Restarting after the trigger is gone re-reads all three changes. Diner 1's change is not
        // journalled a second time, as the journal check after the window shows.
        platform::clickButton(form, "Automat");
        EXPECT_TRUE(form.automat()->bezi());
        EXPECT_EQ(neprectene(), QStringList());
        EXPECT_EQ(kody(4, QDate(2026, 10, 27)), "i|0");
    });
    EXPECT_EQ(rows(conn, QStringLiteral("select id from zmeny order by id")), QStringList({"1", "2", "4"}))
        << "each change journalled once";
}

TEST_F(TFinternetAutomatTest, AFailingOnlineScriptEndsTheModeAndTheHintSaysSoInTheTitleWithoutATray)
{
    // The school's PRECTENO cannot be written: the pass's closing script fails.
    online.admin().exec(QStringLiteral("create trigger stop_skola before update on skola for each row"
                                       " if not (new.PRECTENO <=> old.PRECTENO) then"
                                       " signal sqlstate '45000' set message_text = 'skola zamcena'; end if"));
    zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    okno(false, [&](TFinternet &form) {
        platform::clickButton(form, "Automat");
        // Without a tray the failure is shown in the window title, the error file is written and
        // the online connection is closed.
        EXPECT_FALSE(onlineConn.isConnected()) << "the online connection is dropped";
        EXPECT_FALSE(form.automat()->bezi());
        EXPECT_FALSE(form.automat()->Timer1.isEnabled());
        EXPECT_TRUE(form.isVisible()) << "the window and the mode's hint stay";
        EXPECT_EQ(form.windowTitle(), "Obedar - automat zastaven chybou");
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("prog/inter.err"))));
        EXPECT_EQ(kody(1, QDate(2026, 10, 27)), "i|0");
        EXPECT_EQ(neprectene(), QStringList({"1"})) << "written, and left for the next pass to mark";
    });
    // The school side keeps exactly one journal row while the online change stays unread for a
    // later pass.
    EXPECT_EQ(rows(conn, QStringLiteral("select count(*) from zmeny")), QStringList({"1"}));
}

}  // namespace
