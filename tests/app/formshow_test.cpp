/*
 * Tests what TForm1::FormShow leaves behind: the school-year context, the status bar, and which
 * menu items are visible or enabled. The fixture writes the settings file and the school rows.
 * Each test writes the year index into that file, builds a window and calls FormShow through
 * show(), which fails on any message box not listed as expected. The same window can be shown
 * again after the settings or the database change, and several tests use this to check what a
 * later FormShow keeps or resets. The hotkey, the saved window position, the demo database and the
 * default connection settings are checked on the same window class.
 */
#include "app/tool/settings.h"
#include "app/tform1.h"
#include "app/wiring.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/inifile.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "tests/app/mainwindow_fixture.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// A school built by the fixture; the program runs in a folder of its own with the settings file.
// Each test chooses the year index.
class FormShowTest : public MainWindowTest {
protected:
    // Three school years with different meal counts and weekend flags, plus one bank row that has
    // an ICO and an empty account. The tests pick among the years by index and change the bank row
    // as they need.
    FormShowTest()
    {
        setIni(QStringLiteral("Regina"), QStringLiteral("cesta"), QStringLiteral("c:\\regina\\"));
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, vikend) VALUES ('20262027', 2, 1), ('20182019', 3, 0), ('20072008', 1, 0);"
            "INSERT INTO banka (nazev, ico, ucet) VALUES ('ZŠ', '70985103', '');"));
    }

    void setIni(const QString &sec, const QString &key, const QString &value) { ini().writeString(sec, key, value); }
    void setYear(const QString &index) { setIni(QStringLiteral("TFrok"), QStringLiteral("suiComboBox1_ItemIndex"), index); }

    // Shows the window; every error box it raises is collected.
    void show(TForm1 &f, QStringList expectedErrors = {})
    {
        // Any box whose text is not expected is reported as a test failure. pending() then checks
        // that every expected text did appear.
        platform::ScriptedAnswers answers([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
        for (const QString &e : expectedErrors)
            answers.expectContains(e);
        f.FormShow();
        EXPECT_EQ(answers.pending(), 0);
    }
    static bool visible(TForm1 &f, const char *c) { return f.menuItem(QLatin1String(c))->isVisible(); }
    static bool enabled(TForm1 &f, const char *c) { return f.menuItem(QLatin1String(c))->isEnabled(); }
    static QString status(TForm1 &f) { return f.findChild<QLabel *>(QStringLiteral("suiStatusBar1"))->text(); }
    // Gives five menu items an empty handler. Tests that check whether these items are enabled
    // call this first, and the Internet test wires the real menu instead.
    static void pretendBuilt(TForm1 &f)
    {
        for (const char *c : {"Terminl1", "Internet1", "Zaloen1", "Kontrolanovverze1", "kolnrok1"})
            f.setHandler(QLatin1String(c), [] {});
    }
};

// The table shows index plus 2007 as the first year: 0 gives 2007-2008, 11 gives 2018-2019, 19
// gives 2026-2027 and 20 gives 2027-2028. Year 2027-2028 has no dni row, so its meal count is 0.
// Only 2026-2027 enables the exchange items, and a missing key behaves like 19.
TEST_F(FormShowTest, YearIndexChoosesTheYearAndTheExchangeOnlyForTheCurrentYear)
{
    const struct {
        const char *index;   // nullptr: obedars.ini without the key
        int od, do_;
        const char *srok;
        const char *status;
        bool exchange;
        int pocetjidel;
    } cases[] = {
        {nullptr, 2026, 2027, "20262027", "Školní rok 2026-2027", true, 2},
        {"0", 2007, 2008, "20072008", "Školní rok 2007-2008", false, 1},
        {"11", 2018, 2019, "20182019", "Školní rok 2018-2019", false, 3},
        {"19", 2026, 2027, "20262027", "Školní rok 2026-2027", true, 2},
        {"20", 2027, 2028, "20272028", "Školní rok 2027-2028", false, 0},
    };
    // Cases share one settings file and setYear writes only when an index is given. The nullptr
    // case therefore has to stay first, before any key has been written.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index ? c.index : "no key");
        if (c.index)
            setYear(QLatin1String(c.index));
        TForm1 f;
        pretendBuilt(f);
        show(f);
        EXPECT_EQ(f.context().skolniRokOd, c.od);
        EXPECT_EQ(f.context().skolniRokDo, c.do_);
        EXPECT_EQ(f.context().srok, QLatin1String(c.srok));
        EXPECT_EQ(status(f), QString::fromUtf8(c.status));
        EXPECT_EQ(enabled(f, "Terminl1"), c.exchange);
        EXPECT_EQ(enabled(f, "Internet1"), c.exchange);
        EXPECT_EQ(f.context().pocetjidel, c.pocetjidel);
        EXPECT_TRUE(enabled(f, "Kontrolanovverze1"));
        // The pupils' query is built for the chosen srok but left closed by FormShow.
        EXPECT_EQ(f.ZQueryZa.sql(), QStringLiteral("select * from zaci where srok='%1'").arg(QLatin1String(c.srok)));
        EXPECT_FALSE(f.ZQueryZa.isActive());
    }
}

// Index 21 lies past the list (0 to 20). Both years stay 0, and srok is the two years joined, "0"
// and "0" giving "00", with the status "Školní rok 0-0".
TEST_F(FormShowTest, IndexOutsideTheListLeavesTheYearsZero)
{
    setYear(QStringLiteral("21"));
    TForm1 f;
    show(f);
    EXPECT_EQ(f.context().skolniRokOd, 0);
    EXPECT_EQ(f.context().skolniRokDo, 0);
    EXPECT_EQ(f.context().srok, QStringLiteral("00"));
    EXPECT_EQ(status(f), QStringLiteral("Školní rok 0-0"));
    EXPECT_EQ(f.context().pocetjidel, 0);
    EXPECT_FALSE(f.context().vikend);

    // Later a valid index: a following bad one keeps the years as they were.
    setYear(QStringLiteral("19"));
    // The same window is shown again. After a valid 19, the index -1 must leave srok at the
    // 2026-2027 value rather than zero it.
    show(f);
    setYear(QStringLiteral("-1"));
    show(f);
    EXPECT_EQ(f.context().srok, QStringLiteral("20262027"));
}

// A non-numeric index raises a message naming the file, section, key and value. srok stays empty
// rather than "00", and the year items stay disabled while kolnrok1 stays enabled. Writing a valid
// index and showing again makes the year ready.
TEST_F(FormShowTest, IndexThatIsNotANumberShowsTheErrorAndKeepsYearItemsDisabled)
{
    setYear(QStringLiteral("x1"));
    TForm1 f;
    pretendBuilt(f);
    show(f, {QStringLiteral("Soubor nastavení obedars.ini, sekce [TFrok], klíč suiComboBox1_ItemIndex: hodnota „x1“ není číslo")});
    EXPECT_FALSE(f.yearReady());
    EXPECT_FALSE(enabled(f, "Zaloen1"));
    EXPECT_TRUE(enabled(f, "kolnrok1"));   // the year can still be changed
    EXPECT_EQ(f.context().srok, QString());

    setYear(QStringLiteral("19"));
    show(f);
    EXPECT_TRUE(f.yearReady());
    EXPECT_TRUE(enabled(f, "Zaloen1"));
}

// Port 1 is written so that the connection fails, as the expected message shows. srok is already
// set by then, yet the year is not ready, the items stay disabled and the status bar shows no
// years.
TEST_F(FormShowTest, UnreachableServerShowsTheErrorAfterTheYearIsSet)
{
    setYear(QStringLiteral("19"));
    setIni(QStringLiteral("LogON"), QStringLiteral("port"), QStringLiteral("1"));
    TForm1 f;
    pretendBuilt(f);
    show(f, {QStringLiteral("Nelze se připojit")});
    EXPECT_FALSE(f.yearReady());
    EXPECT_EQ(f.context().srok, QStringLiteral("20262027"));
    EXPECT_FALSE(enabled(f, "Zaloen1"));
    EXPECT_FALSE(enabled(f, "Terminl1"));
    EXPECT_EQ(status(f), QStringLiteral("Školní rok"));
}

// An empty Regina path and an empty ICO hide six items. Restoring both and showing the same window
// again leaves them hidden, while Strvnka1 stays visible throughout.
TEST_F(FormShowTest, EmptyTerminalFolderAndEmptyIcoHideTheirItemsForGood)
{
    setYear(QStringLiteral("19"));
    setIni(QStringLiteral("Regina"), QStringLiteral("cesta"), QString());
    school.run(QStringLiteral("UPDATE banka SET ico=''"));
    TForm1 f;
    show(f);
    for (const char *c : {"Hledatip1", "N1", "Terminl1", "Internet1", "Jidelnicek1", "N7"})
        EXPECT_FALSE(visible(f, c)) << c;
    EXPECT_TRUE(visible(f, "Strvnka1"));
    EXPECT_EQ(f.context().ico, QString());

    setIni(QStringLiteral("Regina"), QStringLiteral("cesta"), QStringLiteral("c:\\regina\\"));
    school.run(QStringLiteral("UPDATE banka SET ico='70985103'"));
    show(f);
    for (const char *c : {"Hledatip1", "N1", "Terminl1", "Internet1", "Jidelnicek1", "N7"})
        EXPECT_FALSE(visible(f, c)) << c;
    EXPECT_EQ(f.context().ico, QStringLiteral("70985103"));
}

// A non-empty school account sets maSporoziro and shows the savings item. vikend comes from the
// chosen year's dni row: 1 for index 19 (2026-2027) and 0 for index 11 (2018-2019).
TEST_F(FormShowTest, SavingsBankItemFollowsTheSchoolAccount)
{
    setYear(QStringLiteral("19"));
    school.run(QStringLiteral("UPDATE banka SET ucet='1234-567890'"));
    TForm1 f;
    show(f);
    EXPECT_TRUE(f.context().maSporoziro);
    EXPECT_TRUE(visible(f, "Uhradasporoiro1"));
    EXPECT_TRUE(f.context().vikend);

    school.run(QStringLiteral("UPDATE banka SET ucet=''"));
    setYear(QStringLiteral("11"));
    show(f);
    EXPECT_FALSE(f.context().maSporoziro);
    EXPECT_FALSE(visible(f, "Uhradasporoiro1"));
    EXPECT_FALSE(f.context().vikend);
}

// Without a bank row, maSporoziro is false and the ICO is empty. The context points at the
// window's own DsDatabase1, whose name is the working folder's absolute path with a trailing
// slash. The connection uses the school's name as both user and database.
TEST_F(FormShowTest, EmptySchoolRecordAndDefaults)
{
    school.run(QStringLiteral("DELETE FROM banka"));
    setYear(QStringLiteral("19"));
    TForm1 f;
    show(f);
    EXPECT_FALSE(f.context().maSporoziro);
    EXPECT_EQ(f.context().ico, QString());
    ASSERT_EQ(f.context().DsDatabase1, &f.DsDatabase1);
    EXPECT_EQ(QString::fromStdString(f.DsDatabase1.DatabaseName()), QDir(dir.path()).absolutePath() + QLatin1Char('/'));
    EXPECT_TRUE(f.DsDatabase1.Connected());
    EXPECT_EQ(f.ZConnection1.settings().user, school.name());
    EXPECT_EQ(f.ZConnection1.settings().database, school.name());
}

// The hotkey shows the database name as an information box captioned "Pozor". Exactly one box may
// appear.
TEST_F(FormShowTest, HotKeyShowsTheDatabaseName)
{
    setYear(QStringLiteral("19"));
    TForm1 f;
    show(f);
    platform::ScriptedAnswers answers([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    answers.expect(school.name());
    f.JvApplicationHotKey1HotKey();
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0].caption, QStringLiteral("Pozor"));
    EXPECT_EQ(answers.shown()[0].icon, platform::DotazIcon::Info) << "information, not an error";
}

// Moving and closing one window must make the next TForm1 start at the same point, with no
// FormShow in between.
TEST_F(FormShowTest, WindowPositionIsKeptBetweenStarts)
{
    setYear(QStringLiteral("19"));
    {
        TForm1 f;
        f.move(137, 91);
        f.close();
    }
    TForm1 again;
    EXPECT_EQ(again.pos(), QPoint(137, 91));
}

// Uses the demo data with its own settings file, which names the demo database and port and
// chooses index 19. After FormShow the year is ready and opening the pupils' query yields at least
// 70 rows.
TEST(FormShowDemo, TheDemoSchoolOpensOnItsYear)
{
    platform::FakeTime time(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    TestDatabase school;
    school.loadDemo();
    QTemporaryDir dir;
    WorkingFolder working(dir.path());
    platform::IniFile ini(dir.filePath(QStringLiteral("obedars.ini")));
    ini.writeString(QStringLiteral("LogON"), QStringLiteral("database"), school.name());
    ini.writeString(QStringLiteral("LogON"), QStringLiteral("port"), QString::number(school.settings().port));
    ini.writeString(QStringLiteral("TFrok"), QStringLiteral("suiComboBox1_ItemIndex"), QStringLiteral("19"));
    TForm1 f;
    f.FormShow();
    EXPECT_TRUE(f.yearReady());
    EXPECT_EQ(f.context().pocetjidel, 2);
    EXPECT_EQ(f.context().ico, QStringLiteral("70985103"));
    f.ZQueryZa.open();
    EXPECT_GE(f.ZQueryZa.recordCount(), 70);
}

// With no settings file in the working folder, both connection setups fall back to built-in
// values.
TEST(FormShowDefaults, WithoutASettingsFileTheDefaultsApply)
{
    QTemporaryDir dir;
    WorkingFolder working(dir.path());
    const db::ConnectionSettings school = app::schoolConnectionSettings();
    EXPECT_EQ(school.database, QStringLiteral("obedar_test"));
    EXPECT_EQ(school.user, QStringLiteral("obedar_test"));
    EXPECT_EQ(school.password, QStringLiteral("839063"));
    const db::ConnectionSettings online = app::onlineConnectionSettings();
    EXPECT_EQ(online.database, QStringLiteral("obedar"));
    EXPECT_EQ(online.user, QStringLiteral("obedarPRG"));
    EXPECT_EQ(online.password, QStringLiteral("QXTvolbaka"));

    // Ctrl+Shift+F10 names the default database even when it cannot be reached.
    platform::ScriptedAnswers answers([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    TForm1 f;
    // The defaults are copied with port 1 so the connection fails. The hotkey must still show the
    // default database name.
    f.ZConnection1.setSettings([] { auto s = app::schoolConnectionSettings(); s.port = 1; return s; }());
    answers.expect(QStringLiteral("obedar_test"));
    f.JvApplicationHotKey1HotKey();
    EXPECT_EQ(answers.pending(), 0);
}

// wireMenu installs the real handlers. Under index 19 the Internet item opens the "Internet"
// dialog, and under index 18 (2025-2026 by the index-plus-2007 rule) the item is disabled.
TEST_F(FormShowTest, InternetOpensTheExchangeWindowInTheCurrentYear)
{
    setYear(QStringLiteral("19"));
    TForm1 f;
    app::wireMenu(f);
    show(f);
    ASSERT_TRUE(enabled(f, "Internet1"));
    platform::ModalDriver driver([](QDialog &) {});
    f.menuItem(QStringLiteral("Internet1"))->trigger();
    EXPECT_EQ(driver.shown(), QStringList(QStringLiteral("Internet")));

    setYear(QStringLiteral("18"));
    show(f);
    EXPECT_FALSE(enabled(f, "Internet1"));
}

}  // namespace
