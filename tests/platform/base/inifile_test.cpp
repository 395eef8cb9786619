/*
 * Tests IniFile reads and writes of Windows-style settings files, and FormStorage built on top of
 * it. Section and key names match without regard to case, the first matching section wins on
 * reads, and values are trimmed and lose their quotes. A write changes one line in place, adds a
 * new key to the end of its section and a new section to the end of the file, all in Windows-1250
 * with CRLF. FormStorage keeps each form's window position, state and values in its own section of
 * one file.
 */
#include "platform/base/inifile.h"

#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/widgets/formstorage.h"
#include "../test_app.h"
#include "tests/support/workingfolder.h"

#include <QWidget>

namespace {

using platform::ConversionError;
using platform::IniFile;

class IniFileTest : public TempDirTest {
protected:
    void SetUp() override
    {
        // The fixture holds a comment line, spaces around a key and a value, a quoted value, an
        // empty value, a second [LogON] section after the others, and a non-ASCII byte in one
        // value.
        writeBytes("obedars.ini",
                   "; settings\r\n"
                   "[LogON]\r\n"
                   "database = skola1 \r\n"
                   "FTPpassive=\"False\"\r\n"
                   "empty=\r\n"
                   "\r\n"
                   "[tfrok]\r\n"
                   "suiComboBox1_ItemIndex=11\r\n"
                   "bad=1x\r\n"
                   "hex=$1F\r\n"
                   "[TFdenik]\r\n"
                   "suiEditJ1_Text=Ob\xec" "d\r\n"
                   "[LogON]\r\n"
                   "database=second\r\n");
    }
    // Each call returns a new IniFile over the fixture file.
    IniFile ini() const { return IniFile(path("obedars.ini")); }
};

TEST_F(IniFileTest, ReadsValuesWithoutRegardToCase)
{
    // A missing key or section gives the default, an empty value gives the empty string rather
    // than the default, and a key from another section is not found.
    const struct {
        const char *section, *key, *expected;
    } cases[] = {
        {"LogON", "database", "skola1"},
        {"logon", "DATABASE", "skola1"},
        {"LogON", "FTPpassive", "False"},
        {"LogON", "empty", ""},
        {"LogON", "FTPuser", "dflt"},
        {"Regina", "cesta", "dflt"},
        {"TFrok", "SUICOMBOBOX1_ITEMINDEX", "11"},
        {"TFdenik", "suiEditJ1_Text", "Oběd"},
        {"TFdenik", "database", "dflt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ini().readString(c.section, c.key, "dflt"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;

    // A missing file reads like one with no sections.
    EXPECT_EQ(IniFile(path("missing.ini")).readString("LogON", "database", "obedar_test"), "obedar_test");

    // The Windows name, relative to the current folder at the time of each read.
    const IniFile relative(".\\OBEDARS.INI");
    testsupport::WorkingFolder working(dir.path());
    EXPECT_EQ(relative.readString("LogON", "database", "dflt"), "skola1");
    // The second WorkingFolder moves to another folder, so the same object no longer finds the
    // file and returns the default.
    testsupport::WorkingFolder elsewhere(QDir::tempPath());
    EXPECT_EQ(relative.readString("LogON", "database", "dflt"), "dflt");
}

TEST_F(IniFileTest, IntegersAndConversionError)
{
    EXPECT_EQ(ini().readInteger("TFrok", "suiComboBox1_ItemIndex", 1), 11);
    // "$" marks hexadecimal, so $1F is 16 + 15 = 31.
    EXPECT_EQ(ini().readInteger("TFrok", "hex", 1), 31);
    EXPECT_EQ(ini().readInteger("TFrok", "missing", 1), 1);
    try {
        // A value that is present but is not an integer throws ConversionError quoting the text,
        // instead of returning the default.
        ini().readInteger("TFrok", "bad", 1);
        FAIL() << "no conversion error";
    } catch (const ConversionError &e) {
        EXPECT_STREQ(e.what(), "\"1x\" is not a valid integer value");
    }
    EXPECT_TRUE(ini().readBool("TFrok", "suiComboBox1_ItemIndex", false));
    // readBool does not throw on "1x", unlike readInteger.
    EXPECT_TRUE(ini().readBool("TFrok", "bad", true));
    EXPECT_FALSE(ini().readBool("TFrok", "missing", false));
}

TEST(ToInteger, AcceptsWhatThePlatformAccepts)
{
    const struct {
        const char *text;
        int value;
    } good[] = {{"0", 0}, {"12", 12}, {"  12", 12}, {"-5", -5}, {"+7", 7}, {"$ff", 255},
                {"0x10", 16}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const auto &c : good)
        EXPECT_EQ(platform::toInteger(c.text), c.value) << c.text;
    // Refused: empty or blank text, trailing spaces, decimals, a doubled sign, a bare "$", inner
    // spaces, and 2147483648, which is one past the int maximum.
    for (const char *bad : {"", " ", "12 ", "1.5", "1,5", "abc", "--1", "2147483648", "$", "1 2"})
        EXPECT_THROW(platform::toInteger(bad), ConversionError) << bad;
}

TEST_F(IniFileTest, WriteChangesOneKeyAndKeepsTheRest)
{
    IniFile file = ini();
    // The key matches without regard to case, so the existing line keeps its spelling and only its
    // value changes, and the header stays "[tfrok]".
    file.writeString("tfrok", "SUICOMBOBOX1_ITEMINDEX", "3");
    // A new key goes at the end of the first matching section, just before the next header.
    file.writeString("TFrok", "SkolniRok", "2010-2011");
    // A new section is added at the end of the file, and the Czech letter is written as a single
    // Windows-1250 byte.
    file.writeString("Regina", "cesta", QStringLiteral("c:\\Regina\\Čipy\\"));
    EXPECT_EQ(readBytes("obedars.ini"),
              "; settings\r\n"
              "[LogON]\r\n"
              "database = skola1 \r\n"
              "FTPpassive=\"False\"\r\n"
              "empty=\r\n"
              "\r\n"
              "[tfrok]\r\n"
              "suiComboBox1_ItemIndex=3\r\n"
              "bad=1x\r\n"
              "hex=$1F\r\n"
              "SkolniRok=2010-2011\r\n"
              "[TFdenik]\r\n"
              "suiEditJ1_Text=Ob\xec" "d\r\n"
              "[LogON]\r\n"
              "database=second\r\n"
              "[Regina]\r\n"
              "cesta=c:\\Regina\\\xc8" "ipy\\\r\n");
    // Read back with a different key case, the value decodes to the same text.
    EXPECT_EQ(file.readString("Regina", "Cesta", ""), QStringLiteral("c:\\Regina\\Čipy\\"));
}

TEST_F(IniFileTest, RefusedWritesChangeNothing)
{
    const QByteArray before = readBytes("obedars.ini");
    IniFile file = ini();
    // A value with line breaks would start new lines and a new section, and one with a character
    // outside Windows-1250 cannot be encoded; both throw and leave the bytes unchanged.
    EXPECT_THROW(file.writeString("TFrok", "SkolniRok", "2018\r\n[LogON]\r\ndatabase=x"), platform::FileError);
    EXPECT_THROW(file.writeString("TFrok", "SkolniRok", QStringLiteral("€ ok, ☺ not")), platform::FileError);
    EXPECT_EQ(readBytes("obedars.ini"), before);
}

TEST_F(IniFileTest, CreatesMissingFile)
{
    IniFile file(path("new.ini"));
    file.writeInteger("TFrok", "suiComboBox1_ItemIndex", 11);
    file.writeBool("Typ", "B", true);
    // Writing to a missing file creates it, the sections appear in the order they were first
    // written, and true is stored as 1.
    EXPECT_EQ(readBytes("new.ini"), "[TFrok]\r\nsuiComboBox1_ItemIndex=11\r\n[Typ]\r\nB=1\r\n");
}

using FormStorageTest = ProgramDirTest;

TEST_F(FormStorageTest, KeepsPositionStateAndChoicesPerForm)
{
    // The settings file resolves to platform_tests.ini under the ProgramDirTest folder.
    EXPECT_EQ(platform::FormStorage::fileName(), path("platform_tests.ini"));

    QWidget window;
    platform::FormStorage storage("TFbanka");
    // With nothing saved yet, restorePosition returns false.
    EXPECT_FALSE(storage.restorePosition(window));

    window.move(120, 45);
    storage.savePosition(window, true);
    storage.writeString("DirectoryEdit1_Text", QStringLiteral("/data/banka"));
    platform::FormStorage("TForm1").writeInteger("Left", 7);

    QWidget again;
    // The form name matches without regard to case, so "tfbanka" finds what "TFbanka" saved, and
    // another form's keys stay in their own section.
    ASSERT_TRUE(platform::FormStorage("tfbanka").restorePosition(again, true));
    EXPECT_EQ(again.pos(), QPoint(120, 45));
    EXPECT_EQ(again.windowState(), Qt::WindowNoState);
    EXPECT_EQ(storage.readString("DirectoryEdit1_Text", "Vyberte cíl"), "/data/banka");
    EXPECT_EQ(platform::FormStorage("TFslozen").readString("DirectoryEdit1_Text", "Vyberte cíl"),
              QStringLiteral("Vyberte cíl"));

    // A Top value that is not an integer makes restorePosition return false instead of throwing.
    storage.writeString("Top", "garbage");
    EXPECT_FALSE(storage.restorePosition(again));
}

TEST_F(FormStorageTest, RestoresMaximisedState)
{
    // Left is written straight through IniFile to show that FormStorage reads the same file and
    // section; a WindowState of 2 then restores the window maximised.
    platform::IniFile(platform::FormStorage::fileName())
        .writeString("TFzbanky", "Left", "10");
    platform::FormStorage storage("TFzbanky");
    storage.writeInteger("Top", 20);
    storage.writeInteger("WindowState", 2);
    QWidget window;
    ASSERT_TRUE(storage.restorePosition(window, true));
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}

}  // namespace
