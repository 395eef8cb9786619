// A damaged window marker: the clerk is told which file and line, in Czech.

#include "exchange/terminalfiles.h"
#include "platform/inifile.h"

#include "terminal_fixture.h"

namespace {

// Each case rewrites the marker file and expects reading it to throw ConversionError naming the
// file, the line and the rejected text.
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
        ASSERT_TRUE(soubor.open(QIODevice::WriteOnly | QIODevice::Truncate));
        soubor.write(p.obsah);
        soubor.close();
        try {
            terminal::prectiZnackuOkna();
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

} // namespace
