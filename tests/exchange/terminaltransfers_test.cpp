// The whole-canteen transfers against the terminal stand-in: what the folder, the terminals,
// the meal months, the journal and the marker hold after each, and what the clerk is told.

#include "exchange/terminaltransfers.h"

#include "exchange/cardrecord.h"
#include "exchange/terminalfiles.h"
#include "platform/db/query.h"
#include "platform/base/inifile.h"
#include "terminal_fixture.h"
#include "mealmonth_codes.h"
#include "terminal_standin.h"
#include "tests/support/testdb.h"

namespace {

using namespace terminal;

const QString srok = QStringLiteral("20252026");
const QString novakova = QStringLiteral("0A1B2C3D");
const QString kriz = QStringLiteral("11112222");

// Wednesday 25 March 2026: the window runs from Monday 23 March to Sunday 5 April, with Good
// Friday (3 April, position 12) a holiday.
class TerminalTransfersTest : public testsupport::SchoolDbTest, public CRoot {
protected:
    void SetUp() override
    {
        school.run(QStringLiteral(
            "insert into zaci (srok, id, jmeno, karta, skupina, blokace) values"
            " ('20252026',1,'Nováková Jana','0A1B2C3D','2',''), ('20252026',2,'Kříž Petr Pavel','11112222','7','B'),"
            " ('20252026',3,'Bez Čipu','','1','');"
            "insert into svatky (srok, mesic, den) values ('20252026',4,3);"
            "insert into jidlo (srok, id, mesic, rok, jidlo) values"
            " ('20252026',1,3,2026,1), ('20252026',1,4,2026,1), ('20252026',1,3,2026,2),"
            " ('20252026',2,3,2026,1), ('20252026',2,4,2026,1), ('20252026',3,3,2026,1), ('20252026',3,4,2026,1);"
            "update jidlo set den23='S', jidlo23='1', den26='i', jidlo26='0', den27='X', jidlo27='1'"
            " where id=1 and mesic=3 and jidlo=1;"));
    }

    PrenosyTerminalu prenosy()
    {
        return PrenosyTerminalu(conn, srok, cesta,
                                {[this](const QString& t) { chyby << t; }, [this](const QString& t) { uspechy << t; },
                                 [this](int hodnota, int maximum) { prubeh = {hodnota, maximum}; }});
    }

    QString kody(int id, const QDate& datum, int jidlo = 1) { return kodyDne(conn, srok, id, datum, jidlo); }

    // Journal rows as "id|datum|jidlo|obj_p|obj_n|odkud".
    QStringList denik()
    {
        return testsupport::joinedRows(conn, QStringLiteral("select id, datum, jidlo, obj_p, obj_n, odkud from zmeny order by id, datum"));
    }

    QString dny(const QString& karta) const { return terminal.days(karta); }

    // After the first send: what the terminals got, the codes normalised in the rows, the marker.
    void expectFirstSend()
    {
        // Diners with a chip only, the blocked one too; stop, clear, the two weeks, start.
        ASSERT_EQ(terminal.requests.size(), 1);
        EXPECT_EQ(terminal.requests.first().size(), 7);
        EXPECT_EQ(terminal.chips, QStringList({novakova, kriz}));
        EXPECT_EQ(terminal.week1, QStringLiteral("20260323"));
        EXPECT_EQ(terminal.week2, QStringLiteral("20260330"));
        EXPECT_TRUE(terminal.running);
        // 23.3 "S" and 27.3 "X" go as "0", 24.3 unmarked as "1", Good Friday and weekends as "*".
        EXPECT_EQ(terminal.cards.value(novakova),
                  QStringLiteral("Q00010A1B2C3D2") + QStringLiteral("01100**1111***") + QString(28, u'*')
                      + QStringLiteral("NovakovaJana  "));
        EXPECT_EQ(terminal.cards.value(kriz).mid(13, 1), QStringLiteral("4"));
        EXPECT_EQ(terminal.cards.value(kriz).right(14), QStringLiteral("KrizPetr      "));
        // Normalised codes are in the rows; the other meal kind is not touched.
        EXPECT_EQ(kody(1, QDate(2026, 3, 23)), QStringLiteral("S|0"));
        EXPECT_EQ(kody(1, QDate(2026, 3, 24)), QStringLiteral("|1"));
        EXPECT_EQ(kody(1, QDate(2026, 3, 24), 2), QStringLiteral("|"));
        EXPECT_EQ(prubeh.second, 500) << "the bar ends on the polls of the send";
        // The marker: today, the time and the window's Monday.
        const QStringList znacka = lines("regina/_kdy.slo");
        ASSERT_EQ(znacka.size(), 3);
        EXPECT_EQ(znacka.at(0), QStringLiteral("20260325"));
        EXPECT_TRUE(znacka.at(1).startsWith(QStringLiteral("7:30:"))) << znacka.at(1).toStdString();
        EXPECT_EQ(znacka.at(2), QStringLiteral("20260323"));
    }

    // After the update from the terminals: the codes taken over and what was journaled.
    void expectTakenOverAndJournaled()
    {
        EXPECT_EQ(kody(1, QDate(2026, 3, 23)), QStringLiteral("|A"));
        EXPECT_EQ(kody(1, QDate(2026, 3, 24)), QStringLiteral("|2"));
        EXPECT_EQ(kody(1, QDate(2026, 3, 25)), QStringLiteral("T|0"));
        EXPECT_EQ(kody(1, QDate(2026, 3, 26)), QStringLiteral("i|0"));
        EXPECT_EQ(kody(1, QDate(2026, 3, 27)), QStringLiteral("X|0"));
        EXPECT_EQ(kody(1, QDate(2026, 3, 28)), QStringLiteral("|"));
        EXPECT_EQ(kody(1, QDate(2026, 3, 30)), QStringLiteral("T|0"));
        EXPECT_EQ(kody(1, QDate(2026, 4, 3)), QStringLiteral("|"));
        // Journaled: the days whose code became "0".."5" and changed; "A" is not journaled.
        EXPECT_EQ(denik(), QStringList({"1|2026-03-24|1|1|2|t", "1|2026-03-25|1|1|0|t", "1|2026-03-30|1|1|0|t"}));
        const QList<QStringList> casy = conn.selectTexts(QStringLiteral("select distinct datcas, zapis from zmeny"));
        ASSERT_EQ(casy.size(), 1);
        EXPECT_EQ(casy.first().at(0), casy.first().at(1));
        EXPECT_TRUE(casy.first().at(0).startsWith(QStringLiteral("25.3.2026 7:3"))) << casy.first().at(0).toStdString();
    }

    platform::FakeTime time{QDateTime(QDate(2026, 3, 25), QTime(7, 30))};
    TerminalStandIn terminal{local("regina")};
    QStringList chyby;
    QStringList uspechy;
    std::pair<int, int> prubeh;
};

TEST_F(TerminalTransfersTest, OdeslaniAktualizacePrijemAZnacka)
{
    ASSERT_TRUE(prenosy().Odeslani());
    EXPECT_EQ(uspechy, QStringList{QStringLiteral("Přenos (odeslání) bez chyby. Odesláno 2")});
    EXPECT_TRUE(chyby.isEmpty());
    expectFirstSend();

    // While the period is open a second send is refused.
    EXPECT_FALSE(prenosy().Odeslani());
    EXPECT_EQ(chyby, QStringList{QStringLiteral("Nebyl proveden příjem z terminalu")});
    EXPECT_EQ(terminal.requests.size(), 1);
    chyby.clear();
    uspechy.clear();

    // At the terminals: 23.3 issued "A", 24.3 menu 2, 25.3 "0", 26.3 "N" (cancelled online
    // before), 27.3 "*", 30.3 "N", Good Friday "2", Saturday "1".
    terminal.setDay(novakova, 1, u'A');
    terminal.setDay(novakova, 2, u'2');
    terminal.setDay(novakova, 3, u'0');
    terminal.setDay(novakova, 4, u'N');
    terminal.setDay(novakova, 5, u'*');
    terminal.setDay(novakova, 8, u'N');
    terminal.setDay(novakova, 12, u'2');
    terminal.setDay(novakova, 6, u'1');
    ASSERT_TRUE(prenosy().aktuPC());
    EXPECT_EQ(uspechy, QStringList{QStringLiteral("Přenos (příjem) bez chyby. Počet 2")});
    EXPECT_TRUE(chyby.isEmpty());
    EXPECT_TRUE(exists("regina/_kdy.slo")) << "the update keeps the period open";
    EXPECT_TRUE(terminal.running);

    expectTakenOverAndJournaled();
    uspechy.clear();

    // The full receive closes the period: marker gone, terminals stopped; a day already in
    // step is not journaled again.
    terminal.setDay(kriz, 2, u'3');
    ASSERT_TRUE(prenosy().Prijem(DruhPrijmu::Uplny));
    EXPECT_EQ(uspechy, QStringList{QStringLiteral("Přenos (příjem) bez chyby. Počet 2")});
    EXPECT_FALSE(exists("regina/_kdy.slo"));
    platform::Waits::wait(200); // the stop is placed, not awaited
    EXPECT_FALSE(terminal.running);
    EXPECT_EQ(terminal.requests.last(), QStringList{QStringLiteral("O00")});
    EXPECT_EQ(denik().size(), 4);
    EXPECT_EQ(denik().last(), QStringLiteral("2|2026-03-24|1|1|3|t"));

    // The next period starts.
    EXPECT_TRUE(prenosy().Odeslani());
}

TEST_F(TerminalTransfersTest, BezZnackyAJinyDen)
{
    EXPECT_FALSE(prenosy().Prijem(DruhPrijmu::Uplny));
    EXPECT_FALSE(prenosy().aktuPC());
    EXPECT_EQ(chyby, QStringList(2, QStringLiteral("Nebylo provedeno odeslání do terminalu")));
    EXPECT_TRUE(terminal.requests.isEmpty());

    ASSERT_TRUE(prenosy().Odeslani());
    chyby.clear();
    platform::Clock::setNow(QDateTime(QDate(2026, 3, 27), QTime(10, 0)));
    EXPECT_FALSE(prenosy().aktuPC());
    EXPECT_EQ(chyby, QStringList{QStringLiteral("Nebylo provedeno odeslání do terminalu- poslední 25.03.2026")});
    EXPECT_EQ(terminal.requests.size(), 1);
}

TEST_F(TerminalTransfersTest, NedenoOdeslani)
{
    struct Pripad {
        const char* nazev;
        std::function<void()> priprav;
        QString zprava;
        bool slozkaCista; // nothing was placed in the folder
    };
    const QList<Pripad> pripady = {
        {"chybí duben", [this] {
             school.run(QStringLiteral("insert into zaci (srok, id, jmeno, karta, skupina) values"
                                         " ('20252026',4,'Bez Dubna','44445555','1');"
                                         "insert into jidlo (srok, id, mesic, rok, jidlo) values ('20252026',4,3,2026,1);"));
         }, QStringLiteral("nenašel měsíc 4 , id 4"), true},
        {"špatný počet", [this] { terminal.takenOffset = 1; },
         QStringLiteral("Přenos (odeslání) se nezdařil. Opakujte! Chyba kontroly počtu"), false},
        {"terminál mlčí", [this] { terminal.silent = true; },
         QStringLiteral("Přenos (odeslání) se nezdařil. Opakujte! Není kontrola z terminálu."), false},
    };
    for (const Pripad& p : pripady) {
        p.priprav();
        chyby.clear();
        EXPECT_FALSE(prenosy().Odeslani()) << p.nazev;
        EXPECT_EQ(chyby, QStringList{p.zprava}) << p.nazev;
        EXPECT_TRUE(uspechy.isEmpty()) << p.nazev;
        EXPECT_FALSE(exists("regina/_kdy.slo")) << p.nazev;
        EXPECT_EQ(terminal.requests.isEmpty() && !exists("regina/toterm.CFG"), p.slozkaCista) << p.nazev;
        school.run(QStringLiteral("delete from zaci where id=4"));
    }
}

TEST_F(TerminalTransfersTest, NedenyPrijem)
{
    ASSERT_TRUE(prenosy().Odeslani());
    uspechy.clear();

    // A chip no diner has, and a trailing line the status does not count: every record is
    // applied, then the count fails and the period stays open.
    terminal.chips << QStringLiteral("99999999");
    terminal.cards.insert(QStringLiteral("99999999"), terminal.cards.value(novakova).replace(5, 8, QStringLiteral("99999999")));
    terminal.extraOutput = {QStringLiteral("KONEC")};
    terminal.setDay(novakova, 2, u'N');
    terminal.setDay(kriz, 2, u'N');
    EXPECT_FALSE(prenosy().Prijem(DruhPrijmu::Uplny));
    EXPECT_EQ(chyby, QStringList({QStringLiteral("nenašel strávníka, karta 99999999"),
                                  QStringLiteral("Přenos (příjem) se nezdařil. Opakujte! Chyba počtu.")}));
    EXPECT_EQ(kody(1, QDate(2026, 3, 24)), QStringLiteral("T|0"));
    EXPECT_EQ(kody(2, QDate(2026, 3, 24)), QStringLiteral("T|0"));
    EXPECT_EQ(prubeh, std::make_pair(4, 4)) << "the bar follows the answer lines";
    EXPECT_TRUE(exists("regina/_kdy.slo"));
    EXPECT_TRUE(terminal.running);
    EXPECT_TRUE(lines("terminal.log").last().endsWith(QStringLiteral(" chyba v rexcom.sta")));

    // A missing month ends the receive at once: the days before it stay written, no
    // closing message, the period stays open.
    terminal.extraOutput.clear();
    terminal.chips.removeLast();
    terminal.setDay(novakova, 9, u'N');
    terminal.setDay(kriz, 9, u'N');
    school.run(QStringLiteral("delete from jidlo where id=1 and mesic=4"));
    chyby.clear();
    EXPECT_FALSE(prenosy().Prijem(DruhPrijmu::Uplny));
    EXPECT_EQ(chyby, QStringList{QStringLiteral("nenašel měsíc 4 , id 1")});
    EXPECT_TRUE(uspechy.isEmpty());
    EXPECT_EQ(kody(1, QDate(2026, 3, 31)), QStringLiteral("T|0"));
    EXPECT_EQ(kody(2, QDate(2026, 3, 31)), QStringLiteral("|1")) << "the next diner is not reached";
    EXPECT_TRUE(exists("regina/_kdy.slo"));

    // A status of no records.
    terminal.chips.clear();
    chyby.clear();
    EXPECT_FALSE(prenosy().Prijem(DruhPrijmu::Uplny));
    EXPECT_EQ(chyby, QStringList{QStringLiteral("Přenos (příjem) se nezdařil. Opakujte! Chyba počtu.")});
    EXPECT_TRUE(exists("regina/_kdy.slo"));
}

TEST_F(TerminalTransfersTest, NedeleAPrelomMesice)
{
    // On Sunday 29 March the window still starts on Monday 23 March; "W21" names the next day.
    platform::Clock::setNow(QDateTime(QDate(2026, 3, 29), QTime(18, 0)));
    ASSERT_TRUE(prenosy().Odeslani());
    EXPECT_EQ(terminal.week1, QStringLiteral("20260323"));
    EXPECT_EQ(terminal.week2, QStringLiteral("20260330"));
    EXPECT_EQ(lines("regina/_kdy.slo").value(2), QStringLiteral("20260323"));
    // Both months of the window are read and normalised.
    EXPECT_EQ(kody(2, QDate(2026, 3, 31)), QStringLiteral("|1"));
    EXPECT_EQ(kody(2, QDate(2026, 4, 1)), QStringLiteral("|1"));
}

TEST_F(TerminalTransfersTest, CisloKtereNeniCislo)
{
    // A group that is not a number stops the send before anything is placed, naming the diner.
    school.run(QStringLiteral("update zaci set skupina='' where id=2"));
    EXPECT_FALSE(prenosy().Odeslani());
    EXPECT_TRUE(chyby.value(0).contains(QStringLiteral("\nKříž Petr Pavel: Skupina „“ není celé číslo")))
        << chyby.value(0).toStdString();
    EXPECT_TRUE(terminal.requests.isEmpty());
    school.run(QStringLiteral("update zaci set skupina='3' where id=2"));

    // A status whose count is not a number.
    terminal.statusLine = QStringLiteral("x,1");
    EXPECT_THROW(prenosy().Odeslani(), platform::ConversionError);
    EXPECT_FALSE(exists("regina/_kdy.slo"));
}

} // namespace
