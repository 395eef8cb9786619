// The exchange against the stand-in on real time in a real folder: the rename, the line
// ends and the code page as they reach the disk. Each exchange here takes under a second.

#include "exchange/cardrecord.h"
#include "exchange/terminalexchange.h"
#include "terminal_fixture.h"
#include "terminal_standin.h"

namespace {

using namespace terminal;
using Stav = VysledekVymeny::Stav;

class RealFolderTest : public CRootTest {
protected:
    RealFolderTest() { terminal.scanEveryMs = 10; }

    TerminalStandIn terminal{local("regina"), 5};
};

TEST_F(RealFolderTest, ZapisACteniNaDisku)
{
    ASSERT_FALSE(platform::Waits::isInstant());
    const QString karta = zaznamKarty(QStringLiteral("0A1B2C3D"), QStringLiteral("2"),
                                      QStringLiteral("1100A**0111**1"),
                                      jmenoJedneKarty(QStringLiteral("łucja Nováková")));
    ASSERT_EQ(vymenaSTerminalem(spojeniVymeny(), cesta, Volajici::OdhlaskaZapis, {karta}).stav, Stav::Hotovo);

    // Windows-1250 with CRLF, exactly one line.
    ASSERT_EQ(terminal.rawRequests.size(), 1);
    EXPECT_EQ(terminal.rawRequests.first(),
              QByteArray("Q00010A1B2C3D21100A**0111**1") + QByteArray(28, '*')
                  + QByteArray("\xb3ucjaNovakova \r\n"));
    EXPECT_FALSE(exists("regina/Request.cfg"));
    EXPECT_FALSE(exists("regina/toterm1.CFG"));

    // Answers with any line end, with or without a final one, give the one record.
    const struct {
        QByteArray konec;
        bool posledni;
    } konce[] = {{"\n", true}, {"\r", false}, {"\r\n", false}};
    for (const auto& k : konce) {
        terminal.lineEnd = k.konec;
        terminal.finalLineEnd = k.posledni;
        const VysledekVymeny cteni = vymenaSTerminalem(spojeniVymeny(), cesta, Volajici::OdhlaskaCteni,
                                                       pozadavekCteniKarty(QStringLiteral("0A1B2C3D")));
        ASSERT_EQ(cteni.stav, Stav::Hotovo) << k.konec.toHex().toStdString() << k.posledni;
        EXPECT_EQ(cteni.odpoved, QStringList{karta}) << k.konec.toHex().toStdString() << k.posledni;
        EXPECT_EQ(cteni.stavRadky, QStringList{QStringLiteral("1,1")});
    }

    // The log on disk is Windows-1250 with CRLF as well.
    EXPECT_TRUE(bytes("terminal.log").contains(QByteArray("\xb3ucjaNovakova \r\n")));
}

TEST_F(RealFolderTest, PrejmenovaniNenahradiCekajiciPozadavek)
{
    // The exchange waits for the request to go as long as for an answer: on the fake clock.
    const platform::FakeTime cas(QDateTime(QDate(2026, 3, 4), QTime(7, 30)));
    terminal.leaveRequest = true;
    QFile cekajici(local("regina/Request.cfg"));
    ASSERT_TRUE(cekajici.open(QIODevice::WriteOnly));
    cekajici.write("O11\r\n");
    cekajici.close();

    EXPECT_EQ(vymenaSTerminalem(spojeniVymeny(), cesta, Volajici::OdhlaskaZapis,
                                {zaznamKarty(QStringLiteral("0A1B2C3D"), QStringLiteral("1"),
                                             QString(14, u'1'), QString())})
                  .stav,
              Stav::PozadavekCeka);
    EXPECT_EQ(bytes("regina/Request.cfg"), QByteArray("O11\r\n"));
    EXPECT_FALSE(exists("regina/toterm1.CFG"));
}

} // namespace
