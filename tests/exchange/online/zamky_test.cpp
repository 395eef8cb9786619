// Two workstations of one school and the locks of the online data and of the terminal folder:
// no box waits for the clerk while one is held, a change of the receive's own second is not
// lost, and the terminal window's marker is checked and written under the folder's lock.

#include "exchange/onlinedownload.h"
#include "exchange/onlineupload.h"
#include "exchange/terminalexchange.h"
#include "exchange/terminalfiles.h"
#include "exchange/terminaltransfers.h"
#include "exchange/tfinternet.h"
#include "exchange/zamekprijmu.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/zamky.h"
#include "platform/base/zpravy.h"
#include "tests/support/qstring_print.h"
#include "tests/exchange/mealmonth_codes.h"
#include "tests/exchange/online/dve_stanice.h"
#include "tests/exchange/online/online_site.h"
#include "tests/exchange/terminal_standin.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace {

using namespace exchange;
using testsupport::zmenaNaWebu;

const QDate utery(2026, 10, 27);

class ZamkyTest : public testsupport::DveStanice {
protected:
    // The site writes a cancellation of Tuesday for diner 1 at the given moment.
    void zmenaVeChvili(const QString &kdy)
    {
        online.run(QStringLiteral("INSERT INTO zmeny (ICO, id, datum, jidlo, obj_p, obj_n, DATCAS, TYP, dentx, skupina)"
                                  " VALUES ('70985103', 1, '2026-10-27', '1', '1', '0', '%1', NULL, '', '1');"
                                  "UPDATE skola SET POSLZMENA='%1' WHERE ICO='70985103';")
                       .arg(kdy));
    }

    // Clicks a button of the exchange window; gives the boxes it showed. At each box the
    // other workstation tries the lock that `jinde` takes; the boxes shown while this thread
    // or the other workstation's try found a lock held are in `drzene`.
    QStringList tlacitko(const QString &text, const std::function<bool()> &jinde, QStringList &drzene)
    {
        QStringList texty;
        platform::ScriptedAnswers boxy([&](const QString &) {
            texty << boxy.shown().last().text;
            if (platform::drzeneZamky() > 0 || !jinde())
                drzene << texty.last();
        });
        TFinternet form(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            EXPECT_TRUE(platform::clickButton(form, text));
            form.reject();
        });
        platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList(QStringLiteral("Internet")));
        return texty;
    }

    bool prijemJinde()
    {
        ZamekPrijmu z(connB, kIco);
        return z.ziskej();
    }
    bool slozkaJinde()
    {
        terminal::ZamekVymeny z(connB);
        return z.ziskej();
    }
    QString kody(int id, const QDate &den) { return kodyDne(conn, kSrok, id, den); }
    QStringList neprectene() { return rows(onlineConn, QStringLiteral("select ident from zmeny where precteno is null")); }
    // The change of Tuesday is applied to the diner id and marked read on the site.
    void zmenaUteryZapsana(int id)
    {
        EXPECT_EQ(kody(id, utery), QStringLiteral("i|0"));
        EXPECT_TRUE(neprectene().isEmpty());
    }
    // Diner 1 carries chip 0A1B2C3D in group 1, as the terminals know him.
    void cipStravnika1() { conn.exec(QStringLiteral("UPDATE zaci SET karta='0A1B2C3D', skupina='1' WHERE id=1")); }
};

// The receive tells of an unknown diner and of a missing meal month; while each box waits, the
// other workstation can receive.
TEST_F(ZamkyTest, TheReceiveTellsOfUnknownDinersAndMonthsWithTheLockFree)
{
    zmenaNaWebu(online, 9, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    zmenaNaWebu(online, 1, QStringLiteral("2026-11-03"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("NULL"),
                QStringLiteral("3"));
    zmenaNaWebu(online, 2, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    QStringList drzene;
    EXPECT_EQ(tlacitko(QStringLiteral("příjem"), [this] { return prijemJinde(); }, drzene),
              QStringList({"nenašel strávníka, ID 9", "nenašel měsíc 11 , id 1", "Změny zapsány."}));
    EXPECT_EQ(drzene, QStringList()) << "a lock was held while these waited for the clerk";
    zmenaUteryZapsana(2);
}

// The boxes that end a transfer and a chip the terminals report that no diner carries wait for
// the clerk with the folder free for the other workstations' exchanges.
TEST_F(ZamkyTest, TheBoxesOfATransferWaitWithTheFolderFree)
{
    cipStravnika1();
    TerminalStandIn terminaly(path(QStringLiteral("c/regina")));
    QStringList texty;
    QStringList drzene;
    const auto box = [&](const QString &text) {
        texty << text;
        if (platform::drzeneZamky() > 0 || !slozkaJinde())
            drzene << text;
    };
    terminal::PrenosyTerminalu prenosy(conn, kSrok, QStringLiteral("c:\\regina\\"), {box, box, {}});
    EXPECT_TRUE(prenosy.Odeslani());
    EXPECT_FALSE(prenosy.Odeslani()) << "the window's marker is there";
    conn.exec(QStringLiteral("UPDATE zaci SET karta='' WHERE id=1"));   // the chip is no one's now
    EXPECT_TRUE(prenosy.Prijem(terminal::DruhPrijmu::Uplny));
    EXPECT_FALSE(prenosy.Prijem(terminal::DruhPrijmu::Uplny)) << "no marker";
    ASSERT_EQ(texty.size(), 5) << texty.join(u'\n').toStdString();
    EXPECT_TRUE(texty[0].startsWith(QStringLiteral("Přenos (odeslání) bez chyby."))) << texty[0].toStdString();
    EXPECT_EQ(texty[1], QStringLiteral("Nebyl proveden příjem z terminalu"));
    EXPECT_EQ(texty[2], QStringLiteral("nenašel strávníka, karta 0A1B2C3D"));
    EXPECT_TRUE(texty[3].startsWith(QStringLiteral("Přenos (příjem) bez chyby."))) << texty[3].toStdString();
    EXPECT_EQ(texty[4], QStringLiteral("Nebylo provedeno odeslání do terminalu"));
    EXPECT_EQ(drzene, QStringList()) << "the folder was held while these waited for the clerk";
}

// The site writes a change after the receive has read, within the second of its stamp (with
// nothing to read and with changes read). The upload is stopped until the next receive, which
// applies the change.
TEST_F(ZamkyTest, AChangeOfTheReceivesOwnSecondIsAppliedByTheNextOne)
{
    const struct {
        const char *pripad;
        bool zmenyPred;
    } pripady[] = {{"nothing to read", false}, {"changes read", true}};
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.pripad);
        online.run(QStringLiteral("DELETE FROM zmeny; UPDATE skola SET PRECTENO=NULL, POSLZMENA=NULL;"));
        conn.exec(QStringLiteral("UPDATE jidlo SET den27='', jidlo27=''"));
        if (p.zmenyPred)
            zmenaNaWebu(online, 2, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));

        QString razitko;
        {
            PrijemOnline prijem(conn, onlineConn, kSrok, kIco, skript(onlineConn, [&](const QStringList &radky) {
                                    const QRegularExpressionMatch m = QRegularExpression(
                                        QStringLiteral("SET @ted='([^']+)'")).match(radky.join(u' '));
                                    if (m.hasMatch() && razitko.isEmpty()) {
                                        razitko = m.captured(1);
                                        zmenaVeChvili(razitko);
                                    }
                                }));
            const qint64 pocet = prijem.pocetNeprectenych();
            EXPECT_EQ(pocet, p.zmenyPred ? 1 : 0);
            platform::Zpravy zpravy;
            if (pocet != 0)
                prijem.prijmi(zpravy);
            else
                prijem.bezZmen();
        }
        ASSERT_FALSE(razitko.isEmpty());
        EXPECT_EQ(rows(onlineConn, QStringLiteral("select PRECTENO from skola where ICO='70985103'")), QStringList{razitko});
        EXPECT_EQ(neprectene().size(), 1);

        QStringList drzene;
        EXPECT_EQ(tlacitko(QStringLiteral("odeslání"), [this] { return prijemJinde(); }, drzene),
                  QStringList{QStringLiteral("Na serveru jsou změny, proveďte příjem dat.")});
        EXPECT_EQ(tlacitko(QStringLiteral("příjem"), [this] { return prijemJinde(); }, drzene),
                  QStringList{QStringLiteral("Změny zapsány.")});
        EXPECT_EQ(drzene, QStringList());
        zmenaUteryZapsana(1);
    }
}

// The upload checks the terminal window's marker under the folder's lock and keeps it: a full
// send elsewhere meanwhile is refused, and a full send that holds the folder stops the upload,
// whose next try sees the marker it wrote.
TEST_F(ZamkyTest, TheUploadSeesAMarkerWrittenElsewhere)
{
    cipStravnika1();
    TerminalStandIn terminaly(path(QStringLiteral("c/regina")));
    QStringList chybyB;
    terminal::PrenosyTerminalu prenosyB(connB, kSrok, QStringLiteral("c:\\regina\\"),
                                        {[&](const QString &t) { chybyB << t; }, {}, {}});
    const QString slozkaObsazena =
        terminal::zpravaChyby(terminal::Volajici::PlneOdeslani, terminal::VysledekVymeny::Stav::ObsazenoJinde);

    // B's full send comes while A uploads.
    bool behemOdeslani = false;
    std::optional<bool> odeslanoB;
    QStringList drzene;
    {
        platform::ScriptedAnswers boxy([&](const QString &) {});
        TFinternet form(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            QTimer::singleShot(0, &form, [&] {
                behemOdeslani = !form.suiButton2->isEnabled();
                odeslanoB = prenosyB.Odeslani();
            });
            EXPECT_TRUE(platform::clickButton(form, QStringLiteral("odeslání")));
            form.reject();
        });
        platform::showModal(form);
        ASSERT_EQ(boxy.shown().size(), 1);
        EXPECT_EQ(boxy.shown()[0].text, QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 2"));
    }
    ASSERT_TRUE(odeslanoB.has_value());
    EXPECT_TRUE(behemOdeslani) << "B's send came after the upload";
    EXPECT_FALSE(*odeslanoB);
    EXPECT_EQ(chybyB, QStringList{slozkaObsazena});
    EXPECT_FALSE(terminal::existujeZnackaOkna());

    // B's full send holds the folder: A's upload is refused; once B has written its marker,
    // A's upload sees it.
    // (B's lock taken by hand: a lock of this thread's own would count as A's.)
    const QString jmeno = db::Zamek::jmeno(QStringLiteral("terminal"), school.name());
    ASSERT_EQ(connB.selectTexts(db::sql(connB, QStringLiteral("select GET_LOCK(?, 0)"), jmeno)).value(0).value(0), "1");
    EXPECT_EQ(tlacitko(QStringLiteral("odeslání"), [] { return true; }, drzene), QStringList{slozkaObsazena});
    terminal::zapisZnackuOkna(platform::Clock::now(), QDate(2026, 10, 26));
    connB.exec(QStringLiteral("do RELEASE_LOCK(?)"), jmeno);
    EXPECT_EQ(tlacitko(QStringLiteral("odeslání"), [this] { return slozkaJinde(); }, drzene),
              QStringList{QStringLiteral("Nebyl proveden příjem z terminalu")});
    EXPECT_EQ(drzene, QStringList()) << "a lock was held while these waited for the clerk";
}

// The session ends while a full send waits for the terminals: the marker is not written on a
// folder lock that went with the session, and the workstation works again afterwards.
TEST_F(ZamkyTest, AFullSendWhoseSessionEndedWritesNoMarker)
{
    cipStravnika1();
    TerminalStandIn terminaly(path(QStringLiteral("c/regina")));
    terminaly.answerAfterMs = 2000;
    const int dotazu = terminal::casovani(terminal::Volajici::PlneOdeslani).pocetDotazu;
    // The session to end is the one this workstation's connection runs.
    const QString sezeni = conn.selectTexts(QStringLiteral("select CONNECTION_ID()")).value(0).value(0);
    bool ukonceno = false;
    QStringList texty;
    const auto zprava = [&](const QString &t) { texty << t; };
    terminal::PrenosyTerminalu prenosy(conn, kSrok, QStringLiteral("c:\\regina\\"),
                                       {zprava, zprava, [&](int, int maximum) {
                                            if (maximum != dotazu || ukonceno)
                                                return;
                                            ukonceno = true;
                                            testsupport::killSession(school.admin(), sezeni);
                                        }});
    EXPECT_THROW(prenosy.Odeslani(), db::DbError);
    EXPECT_TRUE(ukonceno);
    EXPECT_FALSE(terminal::existujeZnackaOkna());
    EXPECT_EQ(texty, QStringList());
    EXPECT_EQ(platform::drzeneZamky(), 0);

    const QString jmeno = db::Zamek::jmeno(QStringLiteral("terminal"), school.name());
    EXPECT_EQ(connB.selectTexts(db::sql(connB, QStringLiteral("select GET_LOCK(?, 60)"), jmeno)).value(0).value(0), "1");
    connB.exec(QStringLiteral("do RELEASE_LOCK(?)"), jmeno);
    EXPECT_TRUE(prenosy.Odeslani());
    EXPECT_TRUE(terminal::existujeZnackaOkna());
}

}  // namespace
