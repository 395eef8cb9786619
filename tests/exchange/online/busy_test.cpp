// The exchange while it holds its locks: the window takes no input ("Nastavení" cannot open
// during an upload); the unattended pass goes on where its log cannot be written; and a change
// written again over the terminal's older day leaves the journal saying why the day ends so,
// the journal's last row being the one written last.

#include "exchange/denik.h"
#include "exchange/onlinedownload.h"
#include "exchange/tfinternet.h"
#include "platform/base/files.h"
#include "platform/base/zamky.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/exchange/online/online_fixture.h"
#include "tests/exchange/online/online_site.h"
#include "tests/support/qstring_print.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

using namespace testsupport;

namespace {

class BusyOnlineTest : public OnlineTest {};

// While the upload holds the terminal folder's and the online data's locks and lets window
// messages through, "Nastavení", "Zpět" and the close box do nothing.
TEST_F(BusyOnlineTest, NastaveniCannotOpenDuringAnUpload)
{
    smallSchool();
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 2"));
    bool otevreno = false;
    ctx.nastaveniInternetu = [&](common::ProgramContext &, QWidget *) { otevreno = true; };
    TFinternet form(ctx);
    bool probehlo = false, zamky = false, nastaveni = true, zpet = true, zavreno = true;
    platform::ModalDriver driver([&](QDialog &) {
        QTimer::singleShot(0, &form, [&] {
            probehlo = true;
            zamky = platform::drzeneZamky() >= 2;
            nastaveni = platform::clickButton(form, QStringLiteral("Nastavení"));
            zpet = platform::clickButton(form, QStringLiteral("Zpět"));
            form.close();
            zavreno = !form.isVisible();
        });
        EXPECT_TRUE(platform::clickButton(form, QStringLiteral("odeslání")));
        EXPECT_TRUE(form.suiButton3->isEnabled()) << "on again after the upload";
    });
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList(QStringLiteral("Internet"))) << "no settings window";
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(probehlo);
    EXPECT_TRUE(zamky) << "the upload let messages through under both locks";
    EXPECT_FALSE(nastaveni);
    EXPECT_FALSE(otevreno);
    EXPECT_FALSE(zpet);
    EXPECT_FALSE(zavreno);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A workstation folder without "c/" (made by an older obedar-start): the pass makes it for its
// log. Where the log cannot be written at all ("c" is a file), the pass goes on and says so once.
TEST_F(BusyOnlineTest, TheUnattendedPassGoesOnWithoutItsLogsFolder)
{
    addDiner(1, 2);
    for (const bool zapisovatelny : {true, false}) {
        SCOPED_TRACE(zapisovatelny ? "no c/ folder" : "c is a file");
        QDir(path(QStringLiteral("c"))).removeRecursively();
        QFile::remove(path(QStringLiteral("c")));
        if (!zapisovatelny)
            platform::writeTextLines(path(QStringLiteral("c")), {QStringLiteral("soubor")});
        conn.exec(QStringLiteral("DELETE FROM zmeny"));
        setCodes(1, 1, QDate(2026, 10, 27), QString(), QStringLiteral("1"));
        zmenaNaWebu(online, 9, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
        zmenaNaWebu(online, 10, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
        zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));

        const QStringList zpravy = pruchodAutomatu();

        EXPECT_EQ(storedCode(1, 1, QDate(2026, 10, 27)), QStringLiteral("0")) << "the change after the messages";
        EXPECT_EQ(number(onlineConn, QStringLiteral("select count(*) from zmeny where precteno is null")), 0);
        EXPECT_EQ(zpravy.mid(0, 2), QStringList({"nenašel strávníka, ID 9", "nenašel strávníka, ID 10"}));
        if (zapisovatelny) {
            EXPECT_EQ(zpravy.size(), 2) << zpravy.join(u'\n').toStdString();
            const QStringList log = platform::readTextLines(path(QStringLiteral("c/terminal.lin")));
            ASSERT_EQ(log.size(), 2);
            EXPECT_TRUE(log[0].endsWith(QStringLiteral(" nenašel strávníka, ID 9"))) << log[0].toStdString();
        } else {
            ASSERT_EQ(zpravy.size(), 3) << "said once";
            EXPECT_TRUE(zpravy[2].startsWith(QStringLiteral("Do protokolu "))) << zpravy[2].toStdString();
            EXPECT_TRUE(zpravy[2].contains(QStringLiteral("terminal.lin"))) << zpravy[2].toStdString();
        }
    }
    QFile::remove(path(QStringLiteral("c")));
}

// A change written by a receive that was killed before it marked it read; the terminal's older
// order read over the day since. Written again, the day ends with the change's code and so does
// its journal; a third write finds nothing to explain.
TEST_F(BusyOnlineTest, TheRewrittenDaysJournalRowExplainsItsCode)
{
    addDiner(1, 2);
    const QDate den(2026, 10, 27);
    setCodes(1, 1, den, QString(), QStringLiteral("1"));
    const exchange::ZmenaOnline z{41, 1, den, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
                                  QDateTime(QDate(2026, 10, 26), QTime(8, 5, 9)), false};
    exchange::ZapisZmen(conn, kSrok).zapis({z}, {});
    // The pass read the terminal's day over it: order 1 again, with the terminal's journal row.
    setCodes(1, 1, den, QString(), QStringLiteral("1"));
    exchange::zapisDoDeniku(conn, {1, den, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                                   QStringLiteral("26.10.2026 9:00:00"), QStringLiteral("t"), std::nullopt, std::nullopt});

    for (int kolo = 0; kolo < 2; ++kolo)
        exchange::ZapisZmen(conn, kSrok).zapis({z}, {});

    EXPECT_EQ(storedCode(1, 1, den), QStringLiteral("0"));
    EXPECT_EQ(storedCode(1, 1, den, true), QStringLiteral("i"));
    EXPECT_EQ(rows(conn, QStringLiteral("select obj_p, obj_n, odkud, coalesce(ident, '-') from zmeny where id=1")),
              QStringList({"1|0|i|41", "0|1|t|-", "1|0|i|-"}));
    EXPECT_EQ(rows(conn, QStringLiteral("select count(*) from zmeny where ident=41")), QStringList({"1"}))
        << "the change's own row stays the only one with its ident";
}

// The journal's last row is the one written last, also among rows of one second and whatever
// clock wrote their times: only a day whose journal ends on the terminal's row gets the row
// that explains the code.
TEST_F(BusyOnlineTest, TheJournalsLastRowIsTheOneWrittenLast)
{
    addDiner(1, 2);
    const QDate den(2026, 10, 27);
    const exchange::ZmenaOnline z{41, 1, den, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
                                  QDateTime(QDate(2026, 10, 26), QTime(8, 5, 9)), false};
    const exchange::ZmenaObjednavky online{1, den, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
                                           QStringLiteral("2026-10-26 8:05:09"), QStringLiteral("i"),
                                           QStringLiteral("2026-10-26 09:00:00"), 41};
    const exchange::ZmenaObjednavky terminal{1, den, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
                                             QStringLiteral("26.10.2026 9:00:00"), QStringLiteral("t"),
                                             QStringLiteral("26.10.2026 9:00:00"), std::nullopt};
    const struct {
        const char *nazev;
        QList<exchange::ZmenaObjednavky> denik;   // in the order written
        QStringList potom;
    } pripady[] = {
        {"the terminal's row of the same second written last", {online, terminal},
         {"1|0|i|41", "0|1|t|-", "1|0|i|-"}},
        {"the change's row of the same second written last", {terminal, online}, {"0|1|t|-", "1|0|i|41"}},
        {"the terminal's row written last by a clock behind the server's",
         {online, {1, den, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("26.10.2026 8:59:00"),
                   QStringLiteral("t"), QStringLiteral("26.10.2026 8:59:00"), std::nullopt}},
         {"1|0|i|41", "0|1|t|-", "1|0|i|-"}},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.nazev);
        conn.exec(QStringLiteral("DELETE FROM zmeny"));
        setCodes(1, 1, den, QString(), QStringLiteral("1"));
        for (const exchange::ZmenaObjednavky &radek : p.denik)
            exchange::zapisDoDeniku(conn, radek);
        exchange::ZapisZmen(conn, kSrok).zapis({z}, {});
        EXPECT_EQ(storedCode(1, 1, den), QStringLiteral("0"));
        EXPECT_EQ(rows(conn, QStringLiteral("select obj_p, obj_n, odkud, coalesce(ident, '-') from zmeny order by poradi")),
                  p.potom);
    }
}

}  // namespace
