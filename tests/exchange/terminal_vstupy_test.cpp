// What the terminal system and the window marker hand back that does not read: the clerk is
// told which file, in Czech.

#include "exchange/cardrecord.h"
#include "exchange/terminalexchange.h"
#include "exchange/terminalfiles.h"
#include "platform/base/inifile.h"

#include "terminal_fixture.h"
#include "terminal_standin.h"

namespace {

TEST_F(CRootTest, DamagedMarkerNamesItsFileAndLine)
{
    const struct {
        const char* obsah;
        int radek;
        const char* hodnota;
    } pripady[] = {
        {"202603xx\r\n7:00:00\r\n20260302\r\n", 1, "202603xx"},
        {"20260304\r\n7:00:00\r\n", 3, ""},
        {"20260304\r\n7:00:00\r\n20260231\r\n", 3, "20260231"},
        {"", 1, ""},
    };
    for (const auto& p : pripady) {
        QFile soubor(local("regina/_kdy.slo"));
        // Truncate keeps a shorter case from inheriting the previous case's tail.
        ASSERT_TRUE(soubor.open(QIODevice::WriteOnly | QIODevice::Truncate));
        soubor.write(p.obsah);
        soubor.close();
        try {
            terminal::prectiZnackuOkna();
            // Reached only when reading the marker did not throw.
            ADD_FAILURE() << p.obsah << " read";
        } catch (const platform::ConversionError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("Soubor c:\\regina\\_kdy.slo, řádek %1: „%2“ není datum RRRRMMDD.")
                    .arg(p.radek)
                    .arg(QString::fromLatin1(p.hodnota))))
                << e.what();
        }
    }
}

class StavTerminaluTest : public FakeTimeTest {
protected:
    // With no tickMs given it ticks at 0 ms and acts inside the exchange's waits on the fake
    // clock.
    TerminalStandIn terminal{local("regina")};
};

// The full send and receive read the status's counts as numbers.
TEST_F(StavTerminaluTest, ACountThatIsNoNumberNamesTheStatusFile)
{
    using terminal::Volajici;
    const QString karta = terminal::zaznamKarty(QStringLiteral("0A1B2C3D"), QStringLiteral("1"),
                                                QStringLiteral("11111**11111**"), QStringLiteral("Novak Jan     "));
    // statusLine overrides the computed status, so each case answers with a field that is no
    // number: a letter, an eleven-digit value, an empty field or trailing garbage.
    const struct {
        const char* stav;
        Volajici volajici;
        int pole;
    } pripady[] = {
        {"x,0", Volajici::PlneOdeslani, 1},
        {"99999999999,0", Volajici::PlneOdeslani, 1},
        {"1,", Volajici::Prijem, 2},
        {"1,1x", Volajici::Prijem, 2},
    };
    for (const auto& p : pripady) {
        terminal.statusLine = QString::fromLatin1(p.stav);
        const QStringList pozadavek = p.volajici == Volajici::Prijem
            ? terminal::pozadavekPrijmu()
            : terminal::pozadavekOdeslani(QDate(2026, 3, 2), {karta});
        try {
            terminal::vymenaSTerminalem(spojeniVymeny(), cesta, p.volajici, pozadavek);
            ADD_FAILURE() << p.stav << " read";
        } catch (const platform::ConversionError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("Terminálový systém zapsal do souboru rexcom.sta stav „%1“, jehož pole %2 není číslo.")
                    .arg(QString::fromLatin1(p.stav))
                    .arg(p.pole)))
                << e.what();
        }
        // The throw must not leave an exchange marked as running, so the next case can start its
        // own.
        EXPECT_FALSE(terminal::vymenaProbiha()) << p.stav;
    }
}

} // namespace
