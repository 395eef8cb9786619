#include "exchange/tfterminal.h"

#include "common/context.h"
#include "exchange/terminalexchange.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "terminal_fixture.h"
#include "terminal_standin.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

using platform::DotazIcon;

class TFterminalTest : public testsupport::SchoolDbTest, public CRoot {
protected:
    void SetUp() override
    {
        // obedars.ini is written into the temporary program folder, which the working-folder
        // member makes current, so the dialog reads the terminal path from it.
        QFile ini(program.filePath(QStringLiteral("obedars.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Regina]\r\ncesta=c:\\regina\\\r\n");
        ini.close();
        // One diner with a chip, and meal rows for March and April, the two months the window from
        // Monday 23 March spans.
        school.run(QStringLiteral(
            "insert into zaci (srok, id, jmeno, karta, skupina) values ('20252026',1,'Nováková Jana','0A1B2C3D','2');"
            "insert into jidlo (srok, id, mesic, rok, jidlo) values ('20252026',1,3,2026,1), ('20252026',1,4,2026,1);"));
        ctx.srok = QStringLiteral("20252026");
        // The dialog takes the school year and the connection from the context, so both are set
        // before it is built.
        ctx.ZConnection1 = &conn;
    }

    QPushButton& tlacitko(QDialog& d, const char* jmeno) { return platform::child<QPushButton>(d, QString::fromLatin1(jmeno)); }

    QTemporaryDir program;
    // Declared after program so that its path already exists when the working folder switches to
    // it.
    testsupport::WorkingFolder folder{program.path()};
    platform::FakeTime time{QDateTime(QDate(2026, 3, 25), QTime(7, 30))};
    TerminalStandIn terminal{local("regina")};
    common::ProgramContext ctx;
};

TEST_F(TFterminalTest, PrenosyZOknaAStopStart)
{
    platform::ScriptedAnswers boxes;
    // The four boxes in the order they must appear: three successes, then the error from a receive
    // that finds no marker.
    boxes.expect(QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 1"))
        .expect(QStringLiteral("Přenos (příjem) bez chyby. Počet 1"))
        .expect(QStringLiteral("Přenos (příjem) bez chyby. Počet 1"))
        .expect(QStringLiteral("Nebylo provedeno odeslání do terminalu"));
    QList<bool> behemPrenosu;   // OK, "Zpet", stop, start, and whether closing was refused
    platform::ModalDriver driver([&](QDialog& d) {
        auto& f = static_cast<TFterminal&>(d);
        // The dialog opens on the update choice, with the progress bar hidden and both stop and
        // start enabled.
        EXPECT_EQ(f.ItemIndex(), TFterminal::Aktualizace);
        auto& bar = platform::child<QProgressBar>(d, QStringLiteral("suiProgressBar1"));
        EXPECT_FALSE(bar.isVisible());
        EXPECT_TRUE(tlacitko(d, "suiButton3").isEnabled());
        EXPECT_TRUE(tlacitko(d, "suiButton4").isEnabled());

        platform::buttonByText(d, QStringLiteral("Odeslání do terminálu")).click();
        // Looked at from inside the transfer's waits; closing is refused meanwhile.
        QTimer::singleShot(0, &d, [&] {
            for (const char* b : {"suiButton1", "suiButton2", "suiButton3", "suiButton4"})
                behemPrenosu << tlacitko(d, b).isEnabled();
            d.reject();
            behemPrenosu << d.isVisible();
        });
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("OK")));
        EXPECT_TRUE(bar.isVisible());
        EXPECT_TRUE(QFile::exists(local("regina/_kdy.slo")));

        // The update on the day of the send.
        platform::buttonByText(d, QStringLiteral("Aktualizace z terminálu")).click();
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("OK")));
        // The full receive closes the period; a second one finds no marker.
        platform::buttonByText(d, QStringLiteral("Příjem z terminálu")).click();
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("OK")));
        EXPECT_FALSE(QFile::exists(local("regina/_kdy.slo")));
        // This second receive finds no marker and shows the fourth box, the one with the Stop
        // icon.
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("OK")));

        // "Stop terminálu" turns itself off and "Start terminálu" on after about a second.
        terminal.running = true;
        const QDateTime pred = platform::Clock::now();
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("Stop terminálu")));
        // The stop after the receive, when the terminal system deletes it only a while after
        // answering, is waited for first (polled as for the full receive's answer).
        const int dokudLezi = terminal.order == TerminalStandIn::Order::AnswerThenTakeLater
            ? terminal.takeLaterMs + terminal::casovani(terminal::Volajici::Prijem).intervalDotazu
            : 0;
        EXPECT_GE(pred.msecsTo(platform::Clock::now()), 1000);
        EXPECT_LE(pred.msecsTo(platform::Clock::now()), 1000 + dokudLezi);
        EXPECT_FALSE(terminal.running);
        // After a stop only start is enabled, and after a start only stop.
        EXPECT_FALSE(tlacitko(d, "suiButton3").isEnabled());
        EXPECT_TRUE(tlacitko(d, "suiButton4").isEnabled());
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("Start terminálu")));
        EXPECT_TRUE(terminal.running);
        EXPECT_TRUE(tlacitko(d, "suiButton3").isEnabled());
        EXPECT_FALSE(tlacitko(d, "suiButton4").isEnabled());
        EXPECT_EQ(terminal.requests.last(), QStringList{QStringLiteral("O11")});

        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("Zpet")));
    });
    TFterminal f(ctx);
    platform::showModal(f);
    EXPECT_EQ(driver.shown(), QStringList{QStringLiteral("Terminál")});
    // The four false values show the buttons were disabled during the transfer; the final true
    // shows the dialog stayed open after the reject.
    EXPECT_EQ(behemPrenosu, QList<bool>({false, false, false, false, true}));
    ASSERT_EQ(boxes.shown().size(), 4);
    EXPECT_EQ(boxes.shown().at(0).caption, QStringLiteral("Obedar"));
    EXPECT_EQ(boxes.shown().at(0).icon, DotazIcon::Info);
    EXPECT_EQ(boxes.shown().at(3).icon, DotazIcon::Stop);
    EXPECT_EQ(boxes.pending(), 0);
}

}  // namespace
