/*
 * Checks the helpers for the files the terminal exchange keeps: the three-line marker of an open
 * send period in the regina folder, the logs that are appended to, and the terminal folder read
 * from obedars.ini. Each test writes real files under the fixture's folder and reads them back as
 * bytes or lines, so line endings, the case of names and the encoding are checked exactly.
 */
#include "exchange/terminalfiles.h"

#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "terminal_fixture.h"
#include "tests/support/workingfolder.h"

namespace {

using namespace terminal;

class TerminalFilesTest : public FakeTimeTest {};

TEST_F(TerminalFilesTest, ZnackaOknaMaTriRadky)
{
    EXPECT_FALSE(existujeZnackaOkna());
    EXPECT_FALSE(prectiZnackuOkna());

    // The marker holds the send date as yyyyMMdd, then the time with an unpadded hour, then the
    // window's Monday, each line ended by CRLF.
    zapisZnackuOkna(QDateTime(QDate(2026, 3, 4), QTime(7, 5, 9)), QDate(2026, 3, 2));
    EXPECT_EQ(bytes("regina/_kdy.slo"), QByteArray("20260304\r\n7:05:09\r\n20260302\r\n"));

    ASSERT_TRUE(existujeZnackaOkna());
    const auto znacka = prectiZnackuOkna();
    ASSERT_TRUE(znacka);
    EXPECT_EQ(znacka->odeslano, QDate(2026, 3, 4));
    EXPECT_EQ(znacka->cas, QStringLiteral("7:05:09"));
    EXPECT_EQ(znacka->pondeli, QDate(2026, 3, 2));
    // textOdeslani is the first line turned into dd.MM.yyyy, as TextDataZnacky shows.
    EXPECT_EQ(znacka->textOdeslani, QStringLiteral("04.03.2026"));

    smazZnackuOkna();
    EXPECT_FALSE(existujeZnackaOkna());
    smazZnackuOkna(); // nothing to remove is no error
}

TEST_F(TerminalFilesTest, ZnackaOknaNajdeJmenoBezOhleduNaVelikostPismen)
{
    // The file is written under an upper-case name, and reading still finds it.
    QFile soubor(local("regina/_KDY.SLO"));
    ASSERT_TRUE(soubor.open(QIODevice::WriteOnly));
    soubor.write("20251231\r\n23:59:59\r\n20251229\r\n");
    soubor.close();

    const auto znacka = prectiZnackuOkna();
    ASSERT_TRUE(znacka);
    EXPECT_EQ(znacka->pondeli, QDate(2025, 12, 29));
}

TEST_F(TerminalFilesTest, PoskozenaZnackaJeChybaPrevodu)
{
    // A non-digit date, a missing third line, month 13 and an empty file all throw; an empty
    // result is given only when the file is missing.
    for (const QByteArray& obsah : {QByteArray("202603xx\r\n7:00:00\r\n20260302\r\n"),
                                    QByteArray("20260304\r\n7:00:00\r\n"),
                                    QByteArray("20261304\r\n7:00:00\r\n20260302\r\n"),
                                    QByteArray("")}) {
        QFile soubor(local("regina/_kdy.slo"));
        ASSERT_TRUE(soubor.open(QIODevice::WriteOnly | QIODevice::Truncate));
        soubor.write(obsah);
        soubor.close();
        EXPECT_THROW(prectiZnackuOkna(), platform::ConversionError) << obsah.toStdString();
    }
}

TEST_F(TerminalFilesTest, TextDataZnacky)
{
    EXPECT_EQ(textDataZnacky(QStringLiteral("20190305")), QStringLiteral("05.03.2019"));
    EXPECT_EQ(textDataZnacky(QStringLiteral("20261231")), QStringLiteral("31.12.2026"));
}

TEST_F(TerminalFilesTest, LogSePripojujeNaKonec)
{
    {
        QFile stary(local("terminal.log"));
        ASSERT_TRUE(stary.open(QIODevice::WriteOnly));
        stary.write("1.3.2026 7:00:00 topc.CFG\r\nY\r\n");
    }
    LogTerminalu log(logTerminalu);
    // Each extra line, including an empty one, follows the headed line on its own CRLF line.
    log.zapis(QStringLiteral("toterm1.CFG"), {QStringLiteral("Q0001..."), QString()});
    log.zapis(QStringLiteral("neni rexcom.sta"));
    // The automat log goes to terminal.lin: the timestamp runs straight into the message with no
    // space, and the text is in a single-byte encoding rather than UTF-8.
    LogTerminalu(logAutomatu).zapisChybejiciMesic(3, 42);
    // A log with an empty path writes nowhere and raises no error.
    LogTerminalu(QString()).zapis(QStringLiteral("nikam"));

    EXPECT_EQ(lines("terminal.log"),
              QStringList({"1.3.2026 7:00:00 topc.CFG", "Y", "4.3.2026 7:30:00 toterm1.CFG",
                           "Q0001...", "", "4.3.2026 7:30:00 neni rexcom.sta"}));
    EXPECT_EQ(bytes("terminal.lin"), QByteArray("4.3.2026 7:30:00nena\x9a" "el m\xec" "s\xed" "c 3 , id 42\r\n"));
}

TEST_F(TerminalFilesTest, LogDoChybejiciSlozkyJeChyba)
{
    // Once the folder is gone, the write throws instead of being silently dropped.
    ASSERT_TRUE(root.remove());
    EXPECT_THROW(LogTerminalu(logTerminalu).zapis(QStringLiteral("topc1.CFG")),
                 platform::FileError);
}

TEST_F(TerminalFilesTest, SlozkaZNastaveni)
{
    const testsupport::WorkingFolder slozka(root.path());
    // With no obedars.ini in the working folder, the path is empty.
    EXPECT_EQ(cestaTerminalu(), QString());
    platform::IniFile(QStringLiteral(".\\obedars.ini"))
        .writeString(QStringLiteral("Regina"), QStringLiteral("cesta"), QStringLiteral("c:\\Regina\\"));
    EXPECT_EQ(cestaTerminalu(), QStringLiteral("c:\\Regina\\"));
    // The folder exists as "regina": names are found without regard to case.
    EXPECT_EQ(souborVeSlozce(cestaTerminalu(), QStringLiteral("Request.cfg")),
              local("regina/Request.cfg"));
    // An empty folder is the current one.
    EXPECT_EQ(souborVeSlozce(QString(), QStringLiteral("rexcom.sta")),
              QDir(root.path()).filePath("rexcom.sta"));
}

} // namespace
