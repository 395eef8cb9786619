// The cancellation screen's send to the meal terminals over a stored group the card record
// cannot carry (older data).

#include "diners/tfodhlzaka.h"

#include "common/searchform.h"
#include "exchange/cardrecord.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "tests/diners/odhlaska_skola.h"
#include "tests/exchange/terminal_standin.h"
#include "tests/support/hledani.h"

#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Wednesday 23 September 2026; this morning's full send opened the window on Monday 21st, and
// the terminal system answers in c:\regina.
class OdhlzakaVstupyTest : public testsupport::OdhlaskaSkola {
protected:
    void SetUp() override
    {
        OdhlaskaSkola::SetUp();
        stara = QDir::currentPath();
        QDir::setCurrent(slozka.path());
        platform::setProgramDir(slozka.path());
        qputenv("OBEDAR_C_ROOT", slozka.filePath(QStringLiteral("c")).toUtf8());
        platform::IniFile(slozka.filePath(QStringLiteral("obedars.ini")))
            .writeString("Regina", "cesta", QStringLiteral("c:\\regina\\"));
        QDir(slozka.path()).mkpath(QStringLiteral("c/regina"));
        // The three lines are today's date, a time and the window start: the morning's full send
        // on Monday 21st that the class comment describes.
        platform::writeTextLines(slozka.filePath(QStringLiteral("c/regina/_kdy.slo")),
                                 {QStringLiteral("20260923"), QStringLiteral("7:15:00"), QStringLiteral("20260921")});
        terminal.cards[karta] =
            terminal::zaznamKarty(karta, "2", "11111**11111**", terminal::jmenoJedneKarty("Nováková Eva"));
    }
    // This undoes SetUp in reverse order. The working directory is restored before the
    // QTemporaryDir member is destroyed, so the folder is no longer current when it is removed.
    void TearDown() override
    {
        qunsetenv("OBEDAR_C_ROOT");
        platform::setProgramDir(QString());
        QDir::setCurrent(stara);
    }

    // The clock stays fixed at 10:30:05 on 23 September 2026 for the whole test, matching the date
    // in _kdy.slo.
    platform::FakeTime cas{QDateTime(QDate(2026, 9, 23), QTime(10, 30, 5))};
    QTemporaryDir slozka;
    QString stara;
    const QString karta = QStringLiteral("70EB9A0A");
    TerminalStandIn terminal{slozka.filePath(QStringLiteral("c/regina"))};
};

// "Zapsat" with a group that is no whole number names the diner in Czech and writes nothing:
// no day code, no journal row, no record to the terminals; "Zapsat" stays for after the mend.
TEST_F(OdhlzakaVstupyTest, AGroupThatIsNoNumberIsRefusedBeforeAnythingIsWritten)
{
    // The cases are a letter, an empty group and a lone minus sign. None of them is a whole
    // number.
    for (const char *skupina : {"A", "", "-"}) {
        SCOPED_TRACE(skupina);
        conn.exec(QStringLiteral("UPDATE zaci SET skupina=? WHERE id=?"), QString::fromUtf8(skupina), eva);
        // Clearing the requests makes each pass check only its own traffic to the terminal.
        terminal.requests.clear();
        // Exactly one message is expected. The offending group is spliced between the Czech
        // quotes, e.g. „A“ for the first pass.
        platform::ScriptedAnswers odpovedi;
        odpovedi.expect(QStringLiteral("Nic se nezapsalo ani neodeslalo do terminálu: strávník má na kartě strávníka "
                                       "chybný čip nebo skupinu. Opravte je a zapište znovu.\n5A Nováková Eva: Skupina „")
                        + QString::fromUtf8(skupina)
                        + QStringLiteral("“ není celé číslo. Napište číslo skupiny (jen číslice), nebo ji vyberte "
                                         "tlačítkem „?“."));
        TFodhlzaka form(ctx);
        // The callback runs for each modal dialog. Any dialog other than the form is the "Hledat"
        // search that F3 opens, and there the diner is picked by surname.
        platform::ModalDriver driver([&](QDialog &d) {
            if (&d != &form) {
                testsupport::hledej(d, QStringLiteral("Nováková"));
                return;
            }
            EXPECT_TRUE(form.terminalZive);
            platform::clickButton(form, QStringLiteral("Hledej F3"));
            platform::clickButton(form, QStringLiteral("Načti F5"));
            // Thursday 24th cancelled.
            QTableView *g = form.JvgStringGrid1();
            // Row 2, column 4 is Thursday 24th. A click followed by a double click toggles the
            // cell to "X".
            const QRect r = g->visualRect(g->model()->index(2, 4));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
            EXPECT_EQ(g->model()->data(g->model()->index(2, 4)).toString(), "X");
            platform::clickButton(form, QStringLiteral("Zapsat"));
            // A count of zero here, inside the dialog, shows that the refusal was raised during
            // "Zapsat" itself and not on closing.
            EXPECT_EQ(odpovedi.pending(), 0);
            EXPECT_TRUE(platform::child<QPushButton>(form, QLatin1String("Button15")).isEnabled());
            // The height of 77 + 215 means the month panel is still shown.
            EXPECT_EQ(form.height(), 77 + 215) << "the month stays on screen";
        });
        platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList({"Odhláška strávníka", "Hledat"}));
        EXPECT_EQ(odpovedi.pending(), 0);
        // Index 23 is day 24 counted from zero. A "." there means no cancellation code was stored
        // for that day.
        EXPECT_EQ(kody(eva, 9, 1, "den").mid(23, 1), ".");
        EXPECT_EQ(hodnota("select count(*) from zmeny"), "0");
        // The only request is the read made by the load. No write record reached the terminals.
        EXPECT_EQ(terminal.requests, QList<QStringList>({{"P0001" + karta}})) << "the load's read only";
    }
}

}  // namespace
