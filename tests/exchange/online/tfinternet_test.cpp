/*
 * Tests of the online exchange window: its layout, the upload ("odeslání") and check ("kontrola")
 * buttons, the guards that refuse an upload, and failures of the online script. Each test shows
 * the window modally while a ModalDriver callback presses its buttons, and ScriptedAnswers answers
 * and records the message boxes in the order they come. After a run the tests compare the online
 * tables, the scratch files in "prog/" and the "inter.err" log with what the run must leave. The
 * parameterised tests run each case once for each way the fixture's sendWay gives of sending the
 * script.
 */
#include "exchange/tfinternet.h"

#include "platform/db/script.h"
#include "platform/base/files.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"
#include "tests/exchange/online/online_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace testsupport;

namespace {

// Fixture with helpers to drive the window and to read what an upload leaves in the program folder
// and on the online side.
class InternetTest : public OnlineTest {
protected:
    // Shows the window, presses the buttons in turn and closes it; the boxes on the way must
    // begin as expected.
    QList<platform::ShownBox> press(const QStringList &buttons, const QStringList &boxes)
    {
        // The expected boxes are set before the window is built, so each box it shows is matched
        // in turn; a box never shown stays pending and fails the check below.
        platform::ScriptedAnswers answers;
        for (const QString &b : boxes)
            answers.expectContains(b);
        TFinternet form(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            for (const QString &b : buttons)
                platform::clickButton(form, b);
        });
        platform::showModal(form);
        // Only the exchange window itself may come up as a dialog; any other modal window would
        // appear in this list.
        EXPECT_EQ(driver.shown(), QStringList(QStringLiteral("Internet")));
        EXPECT_EQ(answers.pending(), 0);
        return answers.shown();
    }
    // The window writes its scratch files into the program's current folder "prog/", so both
    // helpers look there.
    bool exists(const QString &name) const { return QFileInfo::exists(path(QStringLiteral("prog/")) + name); }
    QStringList file(const QString &name) const { return platform::readTextLines(path(QStringLiteral("prog/")) + name); }
    // The online orders, overview rows, payments and the school's upload time in one list, so a
    // single comparison shows whether a failed upload changed any of them.
    QStringList onlineRows()
    {
        return rows(onlineConn, QStringLiteral("select * from objed order by ID, JIDLO, DATUM"))
               + rows(onlineConn, QStringLiteral("select * from prehled order by ID, JIDLO, DATUM"))
               + rows(onlineConn, QStringLiteral("select * from uhrady order by ID, MESIC"))
               + rows(onlineConn, QStringLiteral("select ZAPSANO from skola where ICO='70985103'"));
    }
};

using InternetBothWays = BothWays<InternetTest>;
// Each TEST_P runs once for false and once for true, the case named by sendWay.
INSTANTIATE_TEST_SUITE_P(Send, InternetBothWays, ::testing::Bool(), sendWay);

TEST_F(InternetTest, ShowLaysOutTheWindow)
{
    // Another display name beforehand shows that the window leaves "Obedar" as the name, as
    // checked at the end.
    QApplication::setApplicationDisplayName(QStringLiteral("Automat"));
    // The "Automat" button (suiButton4) is visible only with one meal kind, so both counts are
    // tried.
    for (const int kinds : {2, 1}) {
        conn.exec(QStringLiteral("UPDATE dni SET pocetjidel=?"), kinds);
        TFinternet form(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            EXPECT_EQ(form.size(), QSize(660, 123));
            EXPECT_EQ(form.suiButton4->isVisible(), kinds == 1) << "Automat serves one meal kind only";
            EXPECT_FALSE(form.suiProgressBar1->isVisible());
            EXPECT_FALSE(form.suiProgressBar2->isVisible());
            EXPECT_FALSE(form.suiLabel1->isVisible());
            EXPECT_EQ(form.suiLabel1->text(), QStringLiteral("Odesílám data na internet..."));
            EXPECT_TRUE(form.suiButton1->isEnabled());
            EXPECT_TRUE(form.suiButton5->isEnabled());
            EXPECT_TRUE(platform::clickButton(form, QStringLiteral("Zpět")));
            EXPECT_FALSE(form.isVisible());
        });
        // "Zpět" rejects the dialog, so showModal returns Rejected and the window is hidden.
        EXPECT_EQ(platform::showModal(form), QDialog::Rejected);
        EXPECT_EQ(driver.shown(), QStringList(QStringLiteral("Internet")));
    }
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Obedar"));
}

TEST_P(InternetBothWays, UploadAndCheck)
{
    smallSchool();
    // Another school's upload time must not answer this school's check.
    online.run(QStringLiteral("UPDATE skola SET ZAPSANO='2026-10-25 18:03:00' WHERE ICO='11111111'"));
    // The first check comes before any upload and finds none; the check after the upload reports
    // the server's time of it.
    const QList<platform::ShownBox> boxes =
        press({QStringLiteral("kontrola"), QStringLiteral("odeslání"), QStringLiteral("kontrola")},
              {QStringLiteral("Data nebyla odeslána. Opakujte."), QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 2"),
               QStringLiteral("Data odeslána v pořádku. ")});
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 2"));
    // The time of the school's last complete upload on the server.
    EXPECT_EQ(boxes[2].text, QStringLiteral("Data odeslána v pořádku. ")
                                 + rows(onlineConn, "select date_format(ZAPSANO, '%e.%c.%Y %H:%i') from skola"
                                                    " where ICO='70985103'")[0]);
    EXPECT_EQ(boxes[0].icon, platform::DotazIcon::Stop);
    EXPECT_EQ(boxes[1].icon, platform::DotazIcon::Info);
    EXPECT_EQ(boxes[1].caption, QStringLiteral("Obedar"));
    EXPECT_EQ(boxes[2].icon, platform::DotazIcon::Info);

    EXPECT_EQ(number(onlineConn, "select count(*) from objed"), 56);
    // One call of the completion procedure is logged for this school, matching the CALL the sent
    // script ends with.
    EXPECT_EQ(number(onlineConn, "select count(*) from dopln_volani where ICO='70985103'"), 1);
    // The scratch files; the script's copy keeps its date. No file with the diners' passwords.
    const QStringList script = file(QStringLiteral("ao.txt"));
    EXPECT_EQ(script.first(), QStringLiteral("INSERT into objed (ICO,ID,JIDLO,DATUM,DENTX,JINE,OBJ,DATUM_UZ,DATUM_UZ2) VALUES "));
    EXPECT_EQ(file(QStringLiteral("ap.txt")).size(), 2 * 2 * 28 + 3);
    EXPECT_FALSE(exists(QStringLiteral("au.txt")));
    EXPECT_FALSE(exists(QStringLiteral("az.txt")));
    EXPECT_FALSE(exists(QStringLiteral("azu.txt")));
    // The copy is named by the clock's minute, and its first line records the time to the second.
    const QString copy = path(QStringLiteral("c/zalobds/20261026-1015.txs"));
    const QStringList sent = platform::readTextLines(copy);
    EXPECT_EQ(sent.first(), QStringLiteral("# 26.10.2026 10:15:30"));
    EXPECT_EQ(sent.last(), QStringLiteral("commit;"));
    EXPECT_TRUE(sent.contains(QStringLiteral("CALL `jidelnicek_dopln`('70985103');")));
    // The check leaves its query in "a.txt".
    EXPECT_EQ(file(QStringLiteral("a.txt")), QStringList(QStringLiteral("select * from skola WHERE ICO='70985103'")));

    // An upload that did not finish leaves the mark of 1999.
    online.run(QStringLiteral("UPDATE skola SET ZAPSANO='1999-09-09' WHERE ICO='70985103'"));
    // The check reads ZAPSANO again each time, so the upload that succeeded above no longer
    // counts.
    press({QStringLiteral("kontrola")}, {QStringLiteral("Data nebyla odeslána. Opakujte.")});
}

TEST_F(InternetTest, GuardsRefuseBeforeAnythingIsWritten)
{
    smallSchool();
    // Settings of the school's server but on port 1; the connection made from them replaces the
    // online one in the marker case.
    db::ConnectionSettings nowhere = school.settings();
    nowhere.port = 1;
    db::Connection dead(nowhere);
    struct Case {
        const char *name;
        std::function<void()> arrange;
        const char *message;
    };
    // Each case arranges one reason to refuse: the terminal folder's marker file, changes on the
    // server made after they were last read, or an IČO holding more than digits.
    const Case cases[] = {
        {"marker file", [&] {
             QDir().mkpath(path(QStringLiteral("c/Regina")));
             platform::writeTextLines(path(QStringLiteral("c/Regina/_KDY.SLO")), {QStringLiteral("20261026")});
         },
         "Nebyl proveden příjem z terminalu"},
        {"unread changes", [&] {
             online.run(QStringLiteral("UPDATE skola SET PRECTENO='2026-10-26 08:00:00', POSLZMENA='2026-10-26 08:00:01'"));
         },
         "Na serveru jsou změny, proveďte příjem dat."},
        {"ico not digits", [&] { ctx.ico = QStringLiteral("70985103' or ICO<>'"); },
         "IČO školy smí obsahovat jen číslice. Opravte ho v nabídce Servis, Škola."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The context is copied and restored after each case, since the IČO case and the marker
        // case change it.
        const auto saved = ctx;
        c.arrange();
        platform::ScriptedAnswers answers;
        answers.expect(QString::fromUtf8(c.message));
        TFinternet form(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            // The marker is checked under the terminal folder's lock: the school's database is
            // asked for that, the online one never.
            if (QFile::exists(path(QStringLiteral("c/Regina/_KDY.SLO"))))
                ctx.ZConnectionO = &dead;
            EXPECT_TRUE(platform::clickButton(form, QStringLiteral("odeslání")));
            EXPECT_TRUE(form.suiButton1->isEnabled());
        });
        platform::showModal(form);
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(answers.shown().value(0).icon, platform::DotazIcon::Stop);
        // Nothing written for any refusal: no script file, no completion call, and the order code
        // of 29.10 still empty.
        EXPECT_FALSE(exists(QStringLiteral("a.txt")));
        EXPECT_EQ(number(onlineConn, "select count(*) from dopln_volani"), 0);
        EXPECT_EQ(storedCode(1, 1, QDate(2026, 10, 29)), "") << "no order code normalised";
        ctx = saved;
        QFile::remove(path(QStringLiteral("c/Regina/_KDY.SLO")));
    }

    // Changes read after the second they were made in: the upload runs.
    online.run(QStringLiteral("UPDATE skola SET PRECTENO='2026-10-26 08:00:02', POSLZMENA='2026-10-26 08:00:01'"));
    press({QStringLiteral("odeslání")}, {QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 2")});
}

TEST_P(InternetBothWays, FailingStatementLeavesTheOnlineRowsAsTheyWere)
{
    smallSchool();
    // A first upload sets the online rows; setCodes then changes one code so the second upload has
    // something new to write.
    press({QStringLiteral("odeslání")}, {QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 2")});
    const QStringList before = onlineRows();
    setCodes(2, 1, QDate(2026, 10, 29), QStringLiteral("X"), QStringLiteral("1"));
    // The online side refuses the new rows of one table.
    online.run(QStringLiteral("CREATE TRIGGER prehled_chyba BEFORE INSERT ON prehled FOR EACH ROW"
                              " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'prehled odmitnut'"));
    // The fixed clock gives the log's date line and the name of the copy that must not appear.
    platform::Clock::setNow(QDateTime(QDate(2026, 10, 26), QTime(11, 40)));

    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Nastala chyba SQL. Opakujte přenos.")).expectContains(QStringLiteral("prehled odmitnut"));
    TFinternet form(ctx);
    platform::ModalDriver driver([&](QDialog &) {
        platform::clickButton(form, QStringLiteral("odeslání"));
        EXPECT_FALSE(form.isVisible()) << "the error closes the window";
    });
    EXPECT_EQ(platform::showModal(form), QDialog::Rejected);
    EXPECT_EQ(driver.shown(), QStringList(QStringLiteral("Internet")));
    ASSERT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.shown()[0].icon, platform::DotazIcon::Warning);
    EXPECT_EQ(answers.shown()[1].kind, platform::ShownBox::Error);

    // With the connection dropped, nothing the failed script wrote stays: the rows equal what the
    // first upload left.
    EXPECT_FALSE(onlineConn.isConnected()) << "the failed script's connection is dropped";
    EXPECT_EQ(onlineRows(), before);
    // Still only the first upload's completion call; the failed one never reached its CALL.
    EXPECT_EQ(number(onlineConn, "select count(*) from dopln_volani"), 1);
    // A failed upload keeps no copy of its script.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("c/zalobds/20261026-1140.txs"))));

    // The log: the failing statement counted from 0 (the prehled INSERT), the message, the script.
    const QStringList log = file(QStringLiteral("inter.err"));
    ASSERT_GE(log.size(), 6);
    EXPECT_EQ(log[0], QStringLiteral("-------------------------------------"));
    EXPECT_EQ(log[1], QStringLiteral("DL 26.10.2026 11:40:00"));
    EXPECT_EQ(log[2], QStringLiteral("radek 7"));
    EXPECT_TRUE(log[3].startsWith(QStringLiteral("chyba ")) && log[3].contains(QStringLiteral("prehled odmitnut"))) << log[3].toStdString();
    EXPECT_EQ(log[4], QStringLiteral("--"));
    // Below the header the log holds the script as it ran, line for line the same as "a.txt".
    EXPECT_EQ(log.mid(5), file(QStringLiteral("a.txt")));
}

// The server ends the session while a part of the text runs, as a MySQL site takes it: the
// error path runs (the log, the connection dropped, the box, the window closed), nothing is
// touched on the closed connection, and the online rows are those of the upload before.
TEST_F(InternetTest, SessionEndedWhileAPartRunsLeavesTheRowsAsTheyWere)
{
    smallSchool();
    press({QStringLiteral("odeslání")}, {QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 2")});
    const QStringList before = onlineRows();
    setCodes(2, 1, QDate(2026, 10, 29), QStringLiteral("X"), QStringLiteral("1"));
    // With bound arrays off the rows go as text in parts, as a MySQL site takes them.
    onlineConn.setBoundArrays(false);
    // The site's server sleeps in one row of the `prehled` text.
    online.run(QStringLiteral("CREATE TRIGGER prehled_spi BEFORE INSERT ON prehled FOR EACH ROW"
                              " SET @x = IF(NEW.ID = 2 AND NEW.JIDLO = '2' AND NEW.DATUM = '2026-10-26', SLEEP(60), 0)"));
    platform::Clock::setNow(QDateTime(QDate(2026, 10, 26), QTime(11, 40)));

    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Nastala chyba SQL. Opakujte přenos."))
        .expectContains(QStringLiteral("Spojení s databází se přerušilo"));
    TFinternet form(ctx);
    platform::ModalDriver driver([&](QDialog &) {
        // Built before the click so it is waiting when the upload reaches the sleeping row;
        // killed() confirms it ended the session.
        KillWhenAsleep killer(online.name());
        platform::clickButton(form, QStringLiteral("odeslání"));
        EXPECT_TRUE(killer.killed());
        EXPECT_FALSE(form.isVisible()) << "the error closes the window";
    });
    EXPECT_EQ(platform::showModal(form), QDialog::Rejected);
    EXPECT_EQ(driver.shown(), QStringList(QStringLiteral("Internet")));
    ASSERT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.shown()[0].icon, platform::DotazIcon::Warning);

    EXPECT_FALSE(onlineConn.isConnected());
    const QStringList log = file(QStringLiteral("inter.err"));
    ASSERT_GE(log.size(), 6);
    EXPECT_EQ(log[1], QStringLiteral("DL 26.10.2026 11:40:00"));
    // The part cut off is still counted as statement 7, the prehled INSERT.
    EXPECT_EQ(log[2], QStringLiteral("radek 7"));
    EXPECT_EQ(log.mid(5), file(QStringLiteral("a.txt")));
    EXPECT_EQ(onlineRows(), before);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("c/zalobds/20261026-1140.txs"))));
}

TEST_P(InternetBothWays, CountThatDiffersAfterTheRunIsReported)
{
    smallSchool();
    // The online side adds a row of its own for each new order row.
    online.run(QStringLiteral("CREATE TRIGGER objed_navic AFTER INSERT ON objed FOR EACH ROW"
                              " INSERT INTO prehled (ICO, ID, JIDLO, DATUM) VALUES (NEW.ICO, NEW.ID, NEW.JIDLO, NEW.DATUM)"));
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Přenos je chybný (prehl).  Opakujte!"));
    TFinternet form(ctx);
    platform::ModalDriver driver([&](QDialog &) {
        platform::clickButton(form, QStringLiteral("odeslání"));
        EXPECT_TRUE(form.suiButton1->isEnabled());
        EXPECT_TRUE(form.suiButton5->isEnabled());
    });
    platform::showModal(form);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.shown().value(0).icon, platform::DotazIcon::Stop);
}

TEST_F(InternetTest, MissingMonthOrNoDinersSendsNothing)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        const char *message;
        platform::DotazIcon icon;
    };
    const Case cases[] = {
        {"missing month", [&] {
             smallSchool();
             // Without November of meal kind 2 for diner 2 the upload stops and names that month
             // and diner.
             conn.exec(QStringLiteral("DELETE FROM jidlo WHERE srok=? AND id=2 AND jidlo=2 AND mesic=11"), kSrok);
         },
         "nenašel měsíc 11 , id 2", platform::DotazIcon::Stop},
        {"no diners", [&] { conn.exec(QStringLiteral("DELETE FROM zaci")); },
         "Ve školním roce nejsou žádní strávníci, na internet se nic neodesílá.", platform::DotazIcon::Warning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        platform::ScriptedAnswers answers;
        answers.expect(QString::fromUtf8(c.message));
        TFinternet form(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            platform::clickButton(form, QStringLiteral("odeslání"));
            EXPECT_TRUE(form.suiButton1->isEnabled());
            EXPECT_TRUE(form.suiButton5->isEnabled());
            // The progress bar never appears: the refusal comes before any sending starts.
            EXPECT_FALSE(form.suiProgressBar1->isVisible());
        });
        platform::showModal(form);
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(answers.shown().value(0).icon, c.icon);
        EXPECT_FALSE(exists(QStringLiteral("a.txt")));
        EXPECT_EQ(number(onlineConn, "select count(*) from dopln_volani"), 0);
    }
}

TEST_F(InternetTest, OtherDialogsRunTheirScriptsUnshown)
{
    online.run(QStringLiteral("INSERT INTO zaci (ICO, ID, JMENO, HESLO) VALUES ('70985103', 5, 'Eva', 'stare')"));
    // Any dialog shown fails the test: spustSkript called directly shows no window, only the error
    // box the answers record.
    platform::ModalDriver driver([](QDialog &d) { ADD_FAILURE() << d.windowTitle().toStdString(); });
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Nastala chyba SQL. Opakujte přenos."));
    TFinternet form(ctx);
    // The form's own runner is filled by hand, with one UPDATE split over two lines and an INSERT
    // into a table that does not exist.
    db::ScriptRunner &runner = form.ZSQLProcessor1();
    runner.clear();
    for (const char *line : {"BEGIN;", "UPDATE zaci SET heslo='4711'", " WHERE id = 5 and ICO='70985103';",
                             "INSERT INTO nikde VALUES ('4711');", "commit;"})
        runner.addLine(QString::fromLatin1(line));
    // The list holds the texts to hide in the log; the failure shows its box and then throws
    // ScriptError.
    EXPECT_THROW(form.spustSkript({QStringLiteral("4711")}), db::ScriptError);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(driver.shown().isEmpty());
    EXPECT_FALSE(onlineConn.isConnected());
    // The UPDATE ran inside BEGIN, so the failing INSERT after it leaves the old password.
    EXPECT_EQ(rows(onlineConn, "select HESLO from zaci"), QStringList("stare")) << "the update was rolled back";

    const QStringList log = file(QStringLiteral("inter.err"));
    // The UPDATE split over two lines counts as one statement, so with BEGIN as 0 the failing
    // INSERT is statement 2.
    EXPECT_EQ(log.value(2), QStringLiteral("radek 2"));
    EXPECT_FALSE(log.join('\n').contains(QStringLiteral("4711")));
    EXPECT_TRUE(log.contains(QStringLiteral("UPDATE zaci SET heslo='*****'")));

    // A script that runs keeps its work.
    runner.clear();
    // setScript takes the whole text at once, line breaks included, instead of line by line.
    runner.setScript(QStringLiteral("BEGIN;\nUPDATE zaci SET heslo='0815' WHERE id = 5 and ICO='70985103';\ncommit;"));
    // A run that succeeds throws nothing, and its commit keeps the new password.
    form.spustSkript({QStringLiteral("0815")});
    EXPECT_EQ(rows(onlineConn, "select HESLO from zaci"), QStringList("0815"));
}

}  // namespace
