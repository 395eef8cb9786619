// Two workstations of one school, each with its own connections: receives of the online
// changes and passes of the unattended mode, and exchanges with the meal terminals in one
// shared folder.

#include "exchange/cardrecord.h"
#include "exchange/onlinedownload.h"
#include "exchange/terminalexchange.h"
#include "exchange/terminalfiles.h"
#include "exchange/terminaltransfers.h"
#include "exchange/tfinternet.h"
#include "exchange/unattendedpass.h"
#include "platform/db/script.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/files.h"
#include "platform/widgets/modal.h"
#include "platform/base/zamky.h"
#include "platform/base/zpravy.h"
#include "tests/support/qstring_print.h"
#include "tests/exchange/mealmonth_codes.h"
#include "tests/exchange/online/dve_stanice.h"
#include "tests/exchange/online/online_site.h"
#include "tests/exchange/terminal_standin.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <functional>

namespace {

using namespace exchange;
using testsupport::zmenaNaWebu;

const QDate utery(2026, 10, 27);
const QDate streda(2026, 10, 29);

class DveStaniceTest : public testsupport::DveStanice {
protected:
    QStringList denik()
    {
        return rows(conn, QStringLiteral("select id, datum, obj_p, obj_n from zmeny order by id, datum, zapis, obj_n"));
    }
    QStringList neprectene() { return rows(onlineConn, QStringLiteral("select ident from zmeny where precteno is null")); }
    QString kody(int id, const QDate &den) { return kodyDne(conn, kSrok, id, den); }
};

// Workstation A receives; while it works, B's receive and B's unattended pass meet its lock,
// and the diner orders Tuesday again. Each change is applied once, in order, with one journal
// row, and the later order stays.
TEST_F(DveStaniceTest, TwoReceivesAtOnceApplyEachChangeOnceAndKeepTheLaterOrder)
{
    zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    zmenaNaWebu(online, 2, QStringLiteral("2026-10-29"), QStringLiteral("0"), QStringLiteral("2"));

    QString odmitnutiB;
    QStringList automatB;
    bool uprostred = false;
    QStringList hlaseni;
    {   // A's receive holds the lock while it lives
        PrijemOnline a(conn, onlineConn, kSrok, kIco, skript(onlineConn, [&](const QStringList &) {
                           if (uprostred)
                               return;
                           uprostred = true;   // A has read the changes and has written none yet
                           try {
                               platform::Zpravy zpravyB;
                               PrijemOnline(connB, onlineB, kSrok, kIco, skript(onlineB)).prijmi(zpravyB);
                           } catch (const PrijemObsazen &e) {
                               odmitnutiB = e.zprava();
                           }
                           platform::Zpravy pruchodB;
                           PruchodAutomatu(connB, onlineB, kSrok, kIco, QString(), skript(onlineB)).probehni(pruchodB);
                           automatB = pruchodB.texty();
                           zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("0"), QStringLiteral("3"));
                       }));
        platform::Zpravy zpravy;
        const PrijemOnline::Vysledek v = a.prijmi(zpravy);
        EXPECT_EQ(v.prectenych, 2);
        hlaseni = zpravy.texty();
    }
    ASSERT_TRUE(uprostred);
    EXPECT_EQ(odmitnutiB, ZamekPrijmu::zpravaObsazeno());
    EXPECT_TRUE(odmitnutiB.startsWith(QStringLiteral("Na jiné stanici právě probíhá příjem změn z internetu")));
    const QString vynechan = QStringLiteral("Příjem nebo odeslání běží na jiné stanici, průchod vynechán.");
    EXPECT_EQ(automatB, QStringList{vynechan});
    EXPECT_TRUE(platform::readTextLines(path(QStringLiteral("c/terminal.lin"))).last().endsWith(vynechan));
    EXPECT_EQ(kody(1, utery), QStringLiteral("i|0"));
    EXPECT_EQ(neprectene(), QStringList{QStringLiteral("3")}) << "the new order waits for the next receive";

    // A is done: B's turn, and then A's again with nothing left.
    platform::Zpravy dalsi;
    PrijemOnline(connB, onlineB, kSrok, kIco, skript(onlineB)).prijmi(dalsi);
    PrijemOnline(conn, onlineConn, kSrok, kIco, skript(onlineConn)).prijmi(dalsi);
    EXPECT_EQ(hlaseni, QStringList());
    EXPECT_EQ(kody(1, utery), QStringLiteral("|3"));
    EXPECT_EQ(kody(2, streda), QStringLiteral("|2"));
    EXPECT_EQ(denik(), QStringList({"1|2026-10-27|1|0", "1|2026-10-27|0|3", "2|2026-10-29|0|2"}));
    EXPECT_TRUE(neprectene().isEmpty());
}

// A change that another workstation (one without the lock) marks read after this one has
// written it and before its mark stays written once, with the others.
TEST_F(DveStaniceTest, AChangeMarkedReadElsewhereBeforeTheMarkStaysWrittenOnce)
{
    const struct {
        const char *kdo;
        std::function<void(const SkriptOnline &)> prijem;
    } pripady[] = {
        {"receive",
         [this](const SkriptOnline &s) {
             platform::Zpravy zpravy;
             PrijemOnline(conn, onlineConn, kSrok, kIco, s).prijmi(zpravy);
         }},
        {"unattended pass",
         [this](const SkriptOnline &s) {
             platform::Zpravy zpravy;
             PruchodAutomatu(conn, onlineConn, kSrok, kIco, QString(), s).probehni(zpravy);
         }},
    };
    for (const auto &p : pripady) {
        conn.exec(QStringLiteral("DELETE FROM zmeny"));
        conn.exec(QStringLiteral("UPDATE jidlo SET den27='', jidlo27='', den29='', jidlo29=''"));
        online.run(QStringLiteral("DELETE FROM zmeny"));
        zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
        zmenaNaWebu(online, 2, QStringLiteral("2026-10-29"), QStringLiteral("0"), QStringLiteral("2"));
        const QString prvni = rows(onlineConn, QStringLiteral("select min(ident) from zmeny")).value(0);

        bool oznaceno = false;
        p.prijem(skript(onlineConn, [&](const QStringList &radky) {
            if (!oznaceno && radky.join(u' ').contains(QStringLiteral("UPDATE zmeny SET precteno"))) {
                oznaceno = true;
                onlineB.exec(QStringLiteral("UPDATE zmeny SET precteno=NOW() WHERE ident=?"), prvni);
            }
        }));
        EXPECT_TRUE(oznaceno) << p.kdo;
        EXPECT_EQ(kody(1, utery), QStringLiteral("i|0")) << p.kdo;
        EXPECT_EQ(kody(2, streda), QStringLiteral("|2")) << p.kdo;
        EXPECT_EQ(denik(), QStringList({"1|2026-10-27|1|0", "2|2026-10-29|0|2"})) << p.kdo;
        EXPECT_TRUE(neprectene().isEmpty()) << p.kdo;
    }
}

// Two workstations with the same terminal folder: while A's full send waits for the terminals,
// B's exchange is refused before it touches a file, and goes through once A is done.
TEST_F(DveStaniceTest, TwoExchangesOnOneFolderTheSecondIsRefused)
{
    TerminalStandIn terminaly(path(QStringLiteral("c/regina")));
    terminaly.answerAfterMs = 2000;
    const QString cesta = QStringLiteral("c:\\regina\\");
    const QString karta = terminal::zaznamKarty(QStringLiteral("0A1B2C3D"), QStringLiteral("1"),
                                                QStringLiteral("11111**11111**"), terminal::jmenoJedneKarty(QStringLiteral("Jan Novák")));
    const auto zapisB = [&] { return terminal::vymenaSTerminalem(connB, cesta, terminal::Volajici::OdhlaskaZapis, {karta}); };

    std::optional<terminal::VysledekVymeny> b;
    QStringList soubory;
    const terminal::VysledekVymeny a = terminal::vymenaSTerminalem(
        conn, cesta, terminal::Volajici::PlneOdeslani, terminal::pozadavekOdeslani(QDate(2026, 10, 26), {}),
        [&](int, int) {
            if (b)
                return;
            b = zapisB();
            soubory = QDir(path(QStringLiteral("c/regina"))).entryList(QDir::Files);
        });
    EXPECT_EQ(a.stav, terminal::VysledekVymeny::Stav::Hotovo);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->stav, terminal::VysledekVymeny::Stav::ObsazenoJinde);
    EXPECT_EQ(terminal::zpravaChyby(terminal::Volajici::OdhlaskaZapis, b->stav),
              QStringLiteral("Na jiné stanici právě probíhá přenos s terminálem. Nic nebylo odesláno; "
                             "počkejte, až tam skončí, a přenos opakujte."));
    EXPECT_TRUE(soubory.isEmpty() || soubory == QStringList{QStringLiteral("Request.cfg")}) << soubory.join(u' ').toStdString();
    EXPECT_EQ(terminaly.requests.size(), 1);
    EXPECT_EQ(platform::readTextLines(path(QStringLiteral("c/terminal.log"))).filter(QStringLiteral("prenos bezi na jine stanici")).size(), 1);

    terminaly.answerAfterMs = 0;
    EXPECT_EQ(zapisB().stav, terminal::VysledekVymeny::Stav::Hotovo);
    EXPECT_EQ(terminaly.cards.keys(), QStringList{QStringLiteral("0A1B2C3D")});

    // A whole transfer holds the folder from its first exchange to its marker: while B holds
    // it, A's full send is refused before it reads a diner.
    terminal::ZamekVymeny drziB(connB);
    ASSERT_TRUE(drziB.ziskej());
    QStringList chyby;
    terminal::PrenosyTerminalu prenosy(conn, kSrok, cesta, {[&](const QString &t) { chyby << t; }, {}, {}});
    EXPECT_FALSE(prenosy.Odeslani());
    EXPECT_EQ(chyby, QStringList{terminal::zpravaChyby(terminal::Volajici::PlneOdeslani,
                                                       terminal::VysledekVymeny::Stav::ObsazenoJinde)});
    EXPECT_FALSE(terminal::existujeZnackaOkna());
    EXPECT_EQ(terminaly.requests.size(), 2);
}

// The exchange window tells the clerk, whether he receives or uploads, while another
// workstation receives; nothing is read, written or sent.
TEST_F(DveStaniceTest, TheExchangeWindowRefusesWhileAnotherWorkstationReceives)
{
    zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0"));
    ZamekPrijmu drziB(connB, kIco);
    ASSERT_TRUE(drziB.ziskej());
    // The other workstation's lock is held on this thread: its refusal box is no box under our lock.
    const platform::CiziZamek jinaStanice([&drziB] { return drziB.drzi(); });
    const QString zapsano = rows(onlineConn, QStringLiteral("select ZAPSANO from skola where ICO='70985103'")).value(0);
    for (const QString tlacitko : {QStringLiteral("příjem"), QStringLiteral("odeslání")}) {
        platform::ScriptedAnswers odpovedi;
        odpovedi.expect(ZamekPrijmu::zpravaObsazeno());
        TFinternet form(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            EXPECT_TRUE(platform::clickButton(form, tlacitko));
            form.reject();
        });
        platform::showModal(form);
        EXPECT_EQ(driver.shown(), QStringList(QStringLiteral("Internet")));
        EXPECT_EQ(odpovedi.pending(), 0) << tlacitko.toStdString();
        EXPECT_EQ(odpovedi.shown().value(0).icon, platform::DotazIcon::Warning);
        EXPECT_TRUE(platform::child<QPushButton>(form, "suiButton1").isEnabled()) << tlacitko.toStdString();
    }
    EXPECT_EQ(kody(1, utery), QStringLiteral("|"));
    EXPECT_EQ(neprectene(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(onlineConn, QStringLiteral("select ZAPSANO from skola where ICO='70985103'")).value(0), zapsano);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("prog/izmeny.txt"))));
}

}  // namespace

namespace {

// A box of the exchange window waits for the clerk as long as he leaves it: while it shows,
// "Automat" and the clerks of the other workstations can receive and upload.
TEST_F(DveStaniceTest, NoBoxOfTheExchangeWindowHoldsTheOnlineLock)
{
    const struct {
        const char *tlacitko;
        std::function<void()> priprav;
        QStringList boxy;
    } pripady[] = {
        {"odeslání", [&] { zmenaNaWebu(online, 1, QStringLiteral("2026-10-27"), QStringLiteral("1"), QStringLiteral("0")); },
         {QStringLiteral("Na serveru jsou změny, proveďte příjem dat.")}},
        {"příjem", [] {}, {QStringLiteral("Změny zapsány.")}},
        {"příjem", [] {}, {QStringLiteral("Na serveru nejsou změny.")}},
        {"odeslání", [&] { platform::writeTextLines(path(QStringLiteral("c/zalobds")), {QStringLiteral("ne složka")}); },
         {QStringLiteral("Nezaložen adresář ZalObdS."), QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 2")}},
        {"odeslání",
         [&] {
             QFile::remove(path(QStringLiteral("c/zalobds")));
             online.run(QStringLiteral("CREATE TRIGGER prehled_chyba BEFORE INSERT ON prehled FOR EACH ROW"
                                       " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'prehled odmitnut'"));
         },
         {QStringLiteral("Nastala chyba SQL. Opakujte přenos."), QStringLiteral("Příkaz č. 8 skriptu selhal: prehled odmitnut")}},
        {"příjem",   // the mark fails once the day's codes are committed in the school
         [&] {
             online.run(QStringLiteral("DROP TRIGGER prehled_chyba"));
             zmenaNaWebu(online, 2, QStringLiteral("2026-10-29"), QStringLiteral("0"), QStringLiteral("2"));
             online.run(QStringLiteral("CREATE TRIGGER zmeny_chyba BEFORE UPDATE ON zmeny FOR EACH ROW"
                                       " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'zmeny odmitnuty'"));
         },
         {QStringLiteral("Nastala chyba SQL. Opakujte přenos."), QStringLiteral("Příkaz č. 3 skriptu selhal: zmeny odmitnuty")}},
        {"příjem", [&] { online.run(QStringLiteral("DROP TRIGGER zmeny_chyba")); }, {QStringLiteral("Změny zapsány.")}},
        {"odeslání", [&] { conn.exec(QStringLiteral("DELETE FROM jidlo WHERE id=2 AND mesic=11")); },
         {QStringLiteral("nenašel měsíc 11 , id 2")}},
        {"odeslání", [&] { conn.exec(QStringLiteral("DELETE FROM zaci")); },
         {QStringLiteral("Ve školním roce nejsou žádní strávníci, na internet se nic neodesílá.")}},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.tlacitko);
        p.priprav();
        QStringList texty;
        QStringList drzene;
        platform::ScriptedAnswers boxy([&](const QString &) {
            texty << boxy.shown().last().text;
            ZamekPrijmu jinde(connB, kIco);
            if (!jinde.ziskej())
                drzene << texty.last();
        });
        TFinternet form(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            EXPECT_TRUE(platform::clickButton(form, QString::fromUtf8(p.tlacitko)));
            form.reject();
        });
        platform::showModal(form);
        EXPECT_EQ(texty, p.boxy);
        EXPECT_EQ(drzene, QStringList()) << "the lock was held while these waited for the clerk";
    }
}

}  // namespace
