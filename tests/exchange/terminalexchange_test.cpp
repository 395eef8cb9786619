#include "exchange/terminalexchange.h"

#include "exchange/cardrecord.h"
#include "exchange/terminalfiles.h"
#include "platform/base/inifile.h"
#include "terminal_fixture.h"
#include "terminal_standin.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

using namespace terminal;
using Stav = VysledekVymeny::Stav;

QString zaznam(const QString& karta, const QString& dny = QStringLiteral("11111**11111**"))
{
    return zaznamKarty(karta, QStringLiteral("1"), dny, jmenoJedneKarty(QStringLiteral("Jan Novák")));
}

// The log without its time stamps: "4.3.2026 7:30:00 rexcom.sta" -> "rexcom.sta".
QStringList bezCasu(QStringList radky)
{
    static const QRegularExpression cas(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.\\d{4} \\d{1,2}:\\d\\d:\\d\\d ?"));
    for (QString& radek : radky)
        radek.remove(cas);
    return radky;
}

class TerminalExchangeTest : public FakeTimeTest {
protected:
    VysledekVymeny vymena(Volajici volajici, const QStringList& radky)
    {
        return vymenaSTerminalem(spojeniVymeny(), cesta, volajici, radky);
    }

    TerminalStandIn terminal{local("regina")};
};

TEST_F(TerminalExchangeTest, JednaKartaTamAZpet)
{
    const QString karta = zaznam(QStringLiteral("0A1B2C3D"));
    VysledekVymeny zapis = vymena(Volajici::OdhlaskaZapis, {karta});
    ASSERT_EQ(zapis.stav, Stav::Hotovo);
    EXPECT_EQ(zapis.stavRadky, QStringList{QStringLiteral("1,0")});
    EXPECT_EQ(terminal.cards.value(QStringLiteral("0A1B2C3D")), karta);
    // The request went through the temporary name and was taken by the terminal system (which
    // may delete it a moment after it answered).
    EXPECT_FALSE(exists("regina/toterm1.CFG"));
    platform::Waits::wait(terminal.takeLaterMs);
    EXPECT_FALSE(exists("regina/Request.cfg"));

    VysledekVymeny cteni = vymena(Volajici::OdhlaskaCteni, pozadavekCteniKarty(QStringLiteral("0A1B2C3D")));
    ASSERT_EQ(cteni.stav, Stav::Hotovo);
    EXPECT_EQ(cteni.stavRadky, QStringList{QStringLiteral("1,1")});
    EXPECT_EQ(cteni.odpoved, QStringList{karta});

    EXPECT_EQ(bezCasu(lines("terminal.log")),
              QStringList({"toterm1.CFG", karta, "rexcom.sta", "1,0", "topc1.CFG",
                           "P00010A1B2C3D", "rexcom.sta", "1,1", "Output.txt", karta}));
    EXPECT_TRUE(lines("terminal.log").first().startsWith(QStringLiteral("4.3.2026 7:30:00 ")));
}

TEST_F(TerminalExchangeTest, PlneOdeslaniAPrijem)
{
    QStringList karty;
    for (int i = 1; i <= 120; ++i)
        karty << zaznam(QStringLiteral("%1").arg(i, 8, 10, QChar(u'0')));
    QList<std::pair<int, int>> prubeh;
    const auto sleduj = [&prubeh](int dotaz, int maximum) { prubeh.append({dotaz, maximum}); };

    // The terminal takes the request on the first poll and needs two seconds for it.
    terminal.answerAfterMs = 2000;
    const VysledekVymeny odeslani = vymenaSTerminalem(
        spojeniVymeny(), cesta, Volajici::PlneOdeslani, pozadavekOdeslani(QDate(2026, 3, 2), karty), sleduj);
    ASSERT_EQ(odeslani.stav, Stav::Hotovo);
    EXPECT_EQ(odeslani.stavRadky, QStringList{QStringLiteral("125,0")});
    EXPECT_EQ(terminal.chips.size(), 120);
    EXPECT_EQ(terminal.clears, 1);
    EXPECT_EQ(terminal.week1, QStringLiteral("20260302"));
    EXPECT_EQ(terminal.week2, QStringLiteral("20260309"));
    EXPECT_TRUE(terminal.running);
    // The bar counts the polls up to the one that finds the status.
    EXPECT_EQ(prubeh, (QList<std::pair<int, int>>{{1, 500}, {2, 500}, {3, 500}}));

    terminal.answerAfterMs = 0;
    terminal.setDay(QStringLiteral("00000002"), 3, u'0');
    prubeh.clear();
    VysledekVymeny prijem = vymenaSTerminalem(spojeniVymeny(), cesta, Volajici::Prijem, pozadavekPrijmu(), sleduj);
    ASSERT_EQ(prijem.stav, Stav::Hotovo);
    EXPECT_EQ(prijem.pocetOdpovedi(), 120);
    ASSERT_EQ(prijem.odpoved.size(), 120);
    EXPECT_EQ(prijem.odpoved.at(1).mid(14, 14), QStringLiteral("11011**11111**"));
    EXPECT_EQ(prubeh, (QList<std::pair<int, int>>{{1, 150}}));

    // A trailing line that is not a card record: the exchange hands on every line, and the
    // receive finds one more than the status counts.
    terminal.extraOutput = {QStringLiteral("END")};
    prijem = vymena(Volajici::Prijem, pozadavekPrijmu());
    ASSERT_EQ(prijem.stav, Stav::Hotovo);
    EXPECT_EQ(prijem.odpoved.size(), 121);
    EXPECT_EQ(prijem.pocetOdpovedi(), 120);
}

TEST_F(TerminalExchangeTest, VymenaCipuOcekavaDvaRadky)
{
    vymena(Volajici::OdhlaskaZapis, {zaznam(QStringLiteral("OLDCHIP1"), QStringLiteral("1100A**0111**1"))});
    const VysledekVymeny stara = vymena(Volajici::KartaCteni, pozadavekCteniKarty(QStringLiteral("OLDCHIP1")));
    ASSERT_EQ(stara.stav, Stav::Hotovo);

    const QString nova = zaznamNoveKarty(QStringLiteral("NEWCHIP1"), QStringLiteral("1"),
                                         stara.odpoved.first(), QStringLiteral("JanNovak"));
    const VysledekVymeny zmena = vymena(
        Volajici::KartaZapis, pozadavekZmenyKarty(radekStareKarty(stara.odpoved.first()), nova));
    ASSERT_EQ(zmena.stav, Stav::Hotovo);
    EXPECT_EQ(zmena.stavRadky, QStringList{QStringLiteral("2,0")});
    EXPECT_EQ(terminal.chips, QStringList{QStringLiteral("NEWCHIP1")});
    EXPECT_EQ(terminal.days(QStringLiteral("NEWCHIP1")), QStringLiteral("1100A**0111**1"));

    // A terminal that reports one line where two were sent: the write did not go through.
    terminal.takenOffset = -1;
    const VysledekVymeny spatne = vymena(
        Volajici::KartaZapis, pozadavekZmenyKarty(radekStareKarty(nova), zaznam(QStringLiteral("THIRDCHP"))));
    EXPECT_EQ(spatne.stav, Stav::ChybaPoctu);
    EXPECT_EQ(bezCasu(lines("terminal.log")).last(), QStringLiteral("chyba rexcom.sta"));
}

// Each caller with a terminal that counts wrong, or writes no status at all.
TEST_F(TerminalExchangeTest, NesouhlasiciPocetANeniStav)
{
    const QString karta = zaznam(QStringLiteral("0A1B2C3D"));
    const struct {
        const char* nazev;
        Volajici volajici;
        QStringList radky;
        int takenOffset;
        int writtenOffset;
        const char* zaznamChyby;
    } pripady[] = {
        {"full send", Volajici::PlneOdeslani, pozadavekOdeslani(QDate(2026, 3, 2), {karta}), -1, 0,
         "chyba rexcom.sta"},
        {"full send, one more", Volajici::PlneOdeslani, pozadavekOdeslani(QDate(2026, 3, 2), {karta}),
         1, 0, "chyba rexcom.sta"},
        {"card write", Volajici::KartaZapis, {karta}, 1, 0, "chyba rexcom.sta"},
        {"screen write", Volajici::OdhlaskaZapis, {karta}, -1, 0, "chyba rexcom.sta"},
        {"unattended write", Volajici::AutomatZapis, {karta}, 1, 0, "chyba rexcom.sta"},
        // the terminal holds the card, but reports 0 or 2 lines
        {"screen read", Volajici::OdhlaskaCteni, pozadavekCteniKarty("0A1B2C3D"), 0, -1,
         "chyba v rexcom.sta"},
        {"unattended read", Volajici::AutomatCteni, pozadavekCteniKarty("0A1B2C3D"), 0, 1,
         "chyba v rexcom.sta"},
        {"card read", Volajici::KartaCteni, pozadavekCteniKarty("0A1B2C3D"), 0, -1,
         "chyba v rexcom.sta"},
        // a full receive needs at least one line
        {"receive", Volajici::Prijem, pozadavekPrijmu(), 0, -1, "chyba v rexcom.sta"},
    };
    zapisZnackuOkna(QDateTime(QDate(2026, 3, 2), QTime(6, 0)), QDate(2026, 3, 2));
    const QByteArray znacka = bytes("regina/_kdy.slo");
    for (const auto& p : pripady) {
        terminal.cards = {{QStringLiteral("0A1B2C3D"), karta}};
        terminal.chips = {QStringLiteral("0A1B2C3D")};
        terminal.takenOffset = p.takenOffset;
        terminal.writtenOffset = p.writtenOffset;
        const VysledekVymeny vysledek = vymena(p.volajici, p.radky);
        EXPECT_EQ(vysledek.stav, Stav::ChybaPoctu) << p.nazev;
        const QString log = p.volajici == Volajici::AutomatCteni || p.volajici == Volajici::AutomatZapis
            ? QStringLiteral("terminal.lin") : QStringLiteral("terminal.log");
        EXPECT_EQ(bezCasu(lines(log)).last(), QString::fromLatin1(p.zaznamChyby)) << p.nazev;
    }

    // A failed exchange leaves the window marker as it was.
    EXPECT_EQ(bytes("regina/_kdy.slo"), znacka);

    // A read of a chip the terminals do not know: the status reports no line.
    terminal.takenOffset = terminal.writtenOffset = 0;
    EXPECT_EQ(vymena(Volajici::OdhlaskaCteni, pozadavekCteniKarty("FFFFFFFF")).stav, Stav::ChybaPoctu);
}

// No status within the caller's deadline: the wait takes exactly the caller's limit.
TEST_F(TerminalExchangeTest, BezOdpovediDoKonceCekani)
{
    terminal.silent = true;
    const struct {
        Volajici volajici;
        qint64 ms;
        const char* log;
    } pripady[] = {
        {Volajici::PlneOdeslani, 1000 + 500 * 1100 + 1000, "terminal.log"},
        {Volajici::Prijem, 500 + 150 * 500 + 500, "terminal.log"},
        {Volajici::KartaCteni, 6400, "terminal.log"},
        {Volajici::KartaZapis, 6500, "terminal.log"},
        {Volajici::OdhlaskaCteni, 6400, "terminal.log"},
        {Volajici::OdhlaskaZapis, 6500, "terminal.log"},
        {Volajici::AutomatCteni, 10400, "terminal.lin"},
        {Volajici::AutomatZapis, 10600, "terminal.lin"},
    };
    for (const auto& p : pripady) {
        const QDateTime start = platform::Clock::now();
        const VysledekVymeny vysledek = vymena(p.volajici, {zaznam(QStringLiteral("0A1B2C3D"))});
        EXPECT_EQ(vysledek.stav, Stav::NeniStav) << p.ms;
        EXPECT_EQ(msSince(start), p.ms);
        EXPECT_EQ(bezCasu(lines(QString::fromLatin1(p.log))).last(), QStringLiteral("neni rexcom.sta")) << p.ms;
    }
}

// The status that turns up during the wait after polling counts; a moment later it does
// not, and it is not taken by anyone.
TEST_F(TerminalExchangeTest, StavNaHraniciCekani)
{
    const QString karta = zaznam(QStringLiteral("0A1B2C3D"));
    terminal.cards = {{QStringLiteral("0A1B2C3D"), karta}};
    terminal.chips = {QStringLiteral("0A1B2C3D")};
    // The terminal takes the request on the first poll, 400 ms after the start; the last
    // poll ends at 6200 ms and the wait after it at 6400 ms.
    terminal.order = TerminalStandIn::Order::TakeThenAnswer;
    terminal.answerAfterMs = 5900;
    EXPECT_EQ(vymena(Volajici::OdhlaskaCteni, pozadavekCteniKarty("0A1B2C3D")).stav, Stav::Hotovo);

    terminal.answerAfterMs = 6100;
    const QDateTime start = platform::Clock::now();
    EXPECT_EQ(vymena(Volajici::OdhlaskaCteni, pozadavekCteniKarty("0A1B2C3D")).stav, Stav::NeniStav);
    EXPECT_EQ(msSince(start), 6400);
    EXPECT_FALSE(exists("regina/rexcom.sta"));
    platform::Waits::wait(100);
    EXPECT_TRUE(exists("regina/rexcom.sta")); // it came, too late
}

// A late answer is not taken as the answer of the next exchange. One that comes before the
// next request is placed is deleted; one that comes while that request waits for the
// terminal is the terminal's to leave, and the record it names is not the chip asked for: the
// read fails and the next one gets its own answer.
TEST_F(TerminalExchangeTest, PozdniOdpovedNepatriDalsiVymene)
{
    const QString prvni = zaznam(QStringLiteral("FIRST001"), QStringLiteral("00000**00000**"));
    const QString druha = zaznam(QStringLiteral("SECOND02"), QStringLiteral("12312**32123**"));
    // The first read gives up 6400 ms after its start. Each case has a terminal of its own.
    const struct {
        const char* slozka;
        int prohledava;  // the terminal looks for requests this often
        int zpozdeni;    // it answers the first read this late
        int dalsiPo;     // and the second one this long after taking it
        Stav druhe;      // what the second read gives
        const char* kdy;
    } pripady[] = {
        {"late1", 100, 6100, 300, Stav::Hotovo, "lands just before the next request is renamed"},
        {"late2", 500, 6300, 0, Stav::ChybaQ, "lands while the next request waits for the busy terminal"},
    };
    for (const auto& p : pripady) {
        ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(p.slozka)));
        TerminalStandIn pomaly(local(QString::fromLatin1(p.slozka)));
        pomaly.order = TerminalStandIn::Order::TakeThenAnswer;
        pomaly.cards = {{QStringLiteral("FIRST001"), prvni}, {QStringLiteral("SECOND02"), druha}};
        pomaly.chips = pomaly.cards.keys();
        pomaly.scanEveryMs = p.prohledava;
        const QString slozka = QStringLiteral("c:\\%1\\").arg(QString::fromLatin1(p.slozka));

        pomaly.answerAfterMs = p.zpozdeni;
        EXPECT_EQ(vymenaSTerminalem(spojeniVymeny(), slozka, Volajici::OdhlaskaCteni, pozadavekCteniKarty("FIRST001")).stav,
                  Stav::NeniStav) << p.kdy;
        pomaly.answerAfterMs = p.dalsiPo;
        const auto druheCteni = [&] {
            return vymenaSTerminalem(spojeniVymeny(), slozka, Volajici::OdhlaskaCteni, pozadavekCteniKarty("SECOND02"));
        };
        VysledekVymeny dalsi = druheCteni();
        EXPECT_EQ(dalsi.stav, p.druhe) << p.kdy;
        if (p.druhe != Stav::Hotovo) {
            EXPECT_TRUE(dalsi.odpoved.isEmpty()) << p.kdy;
            platform::Waits::wait(1000);   // the clerk reads the message and repeats
            dalsi = druheCteni();
        }
        ASSERT_EQ(dalsi.stav, Stav::Hotovo) << p.kdy;
        EXPECT_EQ(dalsi.odpoved, QStringList{druha}) << p.kdy;
    }
}

TEST_F(TerminalExchangeTest, StavKteryNeniCislo)
{
    const QString karta = zaznam(QStringLiteral("0A1B2C3D"));
    terminal.cards = {{QStringLiteral("0A1B2C3D"), karta}};
    terminal.chips = {QStringLiteral("0A1B2C3D")};

    // The full send and receive compare numbers: the platform's conversion error.
    terminal.statusLine = QStringLiteral("x,0");
    EXPECT_THROW(vymena(Volajici::PlneOdeslani, pozadavekOdeslani(QDate(2026, 3, 2), {karta})),
                 platform::ConversionError);
    EXPECT_EQ(bezCasu(lines("terminal.log")).last(2), QStringList({"rexcom.sta", "x,0"}));
    EXPECT_FALSE(vymenaProbiha());
    terminal.statusLine = QStringLiteral("1,");
    EXPECT_THROW(vymena(Volajici::Prijem, pozadavekPrijmu()), platform::ConversionError);

    // The one-card callers compare text: anything but "1" is a count error.
    for (const char* radek : {"1,x", "1, 1", "1"}) {
        terminal.statusLine = QString::fromLatin1(radek);
        EXPECT_EQ(vymena(Volajici::OdhlaskaCteni, pozadavekCteniKarty("0A1B2C3D")).stav,
                  Stav::ChybaPoctu) << radek;
    }
    terminal.statusLine = QStringLiteral("one,0");
    EXPECT_EQ(vymena(Volajici::AutomatZapis, {karta}).stav, Stav::ChybaPoctu);
}

TEST_F(TerminalExchangeTest, OdpovedChybiNeboNeniZaznam)
{
    terminal.cards = {{QStringLiteral("0A1B2C3D"), zaznam(QStringLiteral("0A1B2C3D"))}};
    terminal.chips = {QStringLiteral("0A1B2C3D")};

    // The status names a line of "Output.txt", which never comes.
    terminal.writeOutput = false;
    EXPECT_EQ(vymena(Volajici::OdhlaskaCteni, pozadavekCteniKarty("0A1B2C3D")).stav, Stav::NeniOdpoved);
    EXPECT_EQ(bezCasu(lines("terminal.log")).last(), QStringLiteral("neni Output.txt"));
    EXPECT_EQ(vymena(Volajici::Prijem, pozadavekPrijmu()).stav, Stav::NeniOdpoved);
    terminal.writeOutput = true;

    // One line that is not a card record, or too short to be one.
    terminal.cards.clear();
    terminal.chips.clear();
    terminal.statusLine = QStringLiteral("1,1");
    for (const QString& radek : {QStringLiteral("ERROR"), QStringLiteral("Q00010A1B2C3D1110")}) {
        terminal.extraOutput = {radek};
        EXPECT_EQ(vymena(Volajici::AutomatCteni, pozadavekCteniKarty("0A1B2C3D")).stav, Stav::ChybaQ)
            << radek.toStdString();
        EXPECT_EQ(bezCasu(lines("terminal.lin")).last(3),
                  QStringList({"Output.txt", radek, "chyba Q"}));
    }
    // The full receive takes every line; it sorts them itself.
    terminal.statusLine = QStringLiteral("1,1");
    terminal.extraOutput = {QStringLiteral("ERROR")};
    const VysledekVymeny prijem = vymena(Volajici::Prijem, pozadavekPrijmu());
    EXPECT_EQ(prijem.stav, Stav::Hotovo);
    EXPECT_EQ(prijem.odpoved, QStringList{QStringLiteral("ERROR")});
}

// A request the terminal system has not taken stays; the next one is refused, not put
// over it.
TEST_F(TerminalExchangeTest, NevyzvednutyPozadavekSeNeprepise)
{
    terminal.leaveRequest = true;
    const QString prvni = zaznam(QStringLiteral("FIRST001"));
    EXPECT_EQ(vymena(Volajici::OdhlaskaZapis, {prvni}).stav, Stav::NeniStav);
    ASSERT_TRUE(exists("regina/Request.cfg"));

    for (Volajici volajici : {Volajici::OdhlaskaZapis, Volajici::StopStart}) {
        const VysledekVymeny druhy = vymena(volajici, {zaznam(QStringLiteral("SECOND02"))});
        EXPECT_EQ(druhy.stav, Stav::PozadavekCeka);
        EXPECT_EQ(lines("regina/Request.cfg"), QStringList{prvni});
        EXPECT_FALSE(exists("regina/toterm1.CFG"));
        EXPECT_FALSE(exists("regina/topc.CFG"));
    }
    EXPECT_EQ(bezCasu(lines("terminal.log")).last(), QStringLiteral("neprevzat Request.cfg"));

    // Once the terminal system runs again it takes the first request.
    terminal.leaveRequest = false;
    platform::Waits::wait(200);
    EXPECT_EQ(terminal.cards.value(QStringLiteral("FIRST001")), prvni);
}

TEST_F(TerminalExchangeTest, StopAStartNecekajiANeloguji)
{
    terminal.running = true;
    QFile(local("regina/Output.txt")).open(QIODevice::WriteOnly);
    QDateTime start = platform::Clock::now();
    EXPECT_EQ(vymena(Volajici::StopStart, pozadavekStop()).stav, Stav::Hotovo);
    EXPECT_EQ(msSince(start), 1000);
    EXPECT_FALSE(terminal.running);
    EXPECT_FALSE(exists("regina/Output.txt"));

    // A stop the terminal system deletes only a while after answering is waited for first
    // (polled as for the full receive's answer).
    const int dokudLezi = terminal.order == TerminalStandIn::Order::AnswerThenTakeLater
        ? terminal.takeLaterMs + casovani(Volajici::Prijem).intervalDotazu
        : 0;
    start = platform::Clock::now();
    EXPECT_EQ(vymena(Volajici::StopPoPrijmu, pozadavekStart()).stav, Stav::Hotovo);
    EXPECT_GE(msSince(start), 500);
    EXPECT_LE(msSince(start), 500 + dokudLezi);
    platform::Waits::wait(100);
    EXPECT_TRUE(terminal.running);
    EXPECT_FALSE(exists("terminal.log"));
    EXPECT_FALSE(exists("terminal.lin"));
}

// The waits process window messages: a second exchange started from inside the first is
// refused, and the controls that start one are disabled meanwhile.
TEST_F(TerminalExchangeTest, DruhaVymenaBehemPrvni)
{
    QPushButton ok, stop, start;
    start.setEnabled(false);
    for (QPushButton* tlacitko : {&ok, &stop, &start})
        zakazBehemVymeny(tlacitko);
    {
        QPushButton zruseny;
        zakazBehemVymeny(&zruseny);
    }

    std::optional<VysledekVymeny> vnitrni;
    bool zakazano = false;
    QTimer::singleShot(0, [&] {
        zakazano = !ok.isEnabled() && !stop.isEnabled() && !start.isEnabled();
        vnitrni = vymena(Volajici::OdhlaskaZapis, {zaznam(QStringLiteral("SECOND02"))});
    });
    EXPECT_TRUE(vymena(Volajici::OdhlaskaZapis, {zaznam(QStringLiteral("FIRST001"))}).hotovo());
    ASSERT_TRUE(vnitrni);
    EXPECT_EQ(vnitrni->stav, Stav::Obsazeno);
    EXPECT_TRUE(zakazano);
    EXPECT_EQ(terminal.chips, QStringList{QStringLiteral("FIRST001")});

    EXPECT_FALSE(vymenaProbiha());
    EXPECT_TRUE(ok.isEnabled());
    EXPECT_TRUE(stop.isEnabled());
    EXPECT_FALSE(start.isEnabled()); // was disabled before
}

TEST(TerminalMessagesTest, ZpravyObrazovek)
{
    const QString neniKontrola = QStringLiteral("Přenos (odeslání) se nezdařil. Opakujte! Není kontrola z terminálu.");
    const QString chybaKontroly = QStringLiteral("Přenos (odeslání) se nezdařil. Opakujte! Chyba kontroly počtu");
    const QString neniSoubor = QStringLiteral("Přenos (příjem) se nezdařil. Opakujte! Není soubor z terminálu.");
    const QString chybaPoctu = QStringLiteral("Přenos (příjem) se nezdařil. Opakujte! Chyba počtu.");
    const QString neniQ = QStringLiteral("Přenos (příjem) se nezdařil. Opakujte! Chyba není Q");
    const QString neniKontrola1 = QStringLiteral("Přenos 1 (odeslání) se nezdařil. Opakujte! Není kontrola z terminálu.");
    const QString chybaKontroly2 = QStringLiteral("Přenos 2 (odeslání) se nezdařil. Opakujte! Chyba kontroly počtu");
    const struct {
        Volajici volajici;
        Stav stav;
        QString zprava;
    } pripady[] = {
        {Volajici::PlneOdeslani, Stav::NeniStav, neniKontrola},
        {Volajici::PlneOdeslani, Stav::ChybaPoctu, chybaKontroly},
        {Volajici::Prijem, Stav::NeniStav, neniSoubor},
        {Volajici::Prijem, Stav::NeniOdpoved, neniSoubor},
        {Volajici::Prijem, Stav::ChybaPoctu, chybaPoctu},
        {Volajici::KartaCteni, Stav::NeniStav, neniSoubor},
        {Volajici::OdhlaskaCteni, Stav::ChybaPoctu, chybaPoctu},
        {Volajici::OdhlaskaCteni, Stav::ChybaQ, neniQ},
        {Volajici::KartaCteni, Stav::NeniOdpoved, neniSoubor},
        {Volajici::KartaZapis, Stav::NeniStav, neniKontrola1},
        {Volajici::OdhlaskaZapis, Stav::ChybaPoctu, chybaKontroly2},
        {Volajici::OdhlaskaCteni, Stav::Hotovo, QString()},
        {Volajici::AutomatCteni, Stav::ChybaQ, QString()},
        {Volajici::AutomatZapis, Stav::NeniStav, QString()},
    };
    for (const auto& p : pripady)
        EXPECT_EQ(zpravaChyby(p.volajici, p.stav), p.zprava)
            << int(p.volajici) << ' ' << int(p.stav);
    EXPECT_TRUE(zpravaChyby(Volajici::OdhlaskaZapis, Stav::PozadavekCeka).contains(QStringLiteral("Request.cfg")));
    EXPECT_FALSE(zpravaChyby(Volajici::StopStart, Stav::Obsazeno).isEmpty());
}

} // namespace
