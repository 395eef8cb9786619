/*
 * Tests the class grid TFodhlTRsez and the rules behind it: mesicVOknuTerminalu, zakazOnline and
 * jmenaRadku. Načíst loads the class typed in suiEdit1, for the spinner's month, into a
 * QTableWidget with one row per diner and meal kind. Column 0 holds the name, 1 the kind and a
 * one-pixel column 2 an id, with day d in column d + 2. Double clicks toggle day cells. Zapsat
 * writes them back after checking for changes made since the load, the terminal marker and, when
 * an online connection is set, the online school row.
 */
#include "diners/tfodhltrsez.h"

#include "classes_fixture.h"
#include "common/tridy.h"
#include "diners/mrizkatridy.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {

// The window runs from s to s + 13, and a month is refused when it holds either end. So October
// and November 2025 are refused, while December, September and October 2026 are not. A window
// starting 29 December 2025 ends 11 January 2026, so January 2026 is refused.
TEST(MrizkaTridyRules, TheTerminalWindowRefusesTheMonthsOfItsFirstAndLastDay)
{
    const QDate s(2025, 10, 27);   // Monday; the window's last day is 9 November
    const struct {
        int mesic, rok;
        bool refused;
    } cases[] = {{10, 2025, true}, {11, 2025, true}, {12, 2025, false}, {9, 2025, false}, {10, 2026, false}};
    for (const auto &c : cases)
        EXPECT_EQ(diners::mesicVOknuTerminalu(c.mesic, c.rok, s), c.refused) << c.mesic << "/" << c.rok;
    EXPECT_TRUE(diners::mesicVOknuTerminalu(1, 2026, QDate(2025, 12, 29))) << "a window across the new year";
}

// The aggregate fills poslzmena, precteno and zapsano, then stopOd and stopDo: here 6:00, 12:00,
// 6:00, 07:00 and 14:00, which together allow writing.
TEST(MrizkaTridyRules, OnlineStateAndServiceHours)
{
    const QDateTime rano(QDate(2025, 10, 15), QTime(6, 0));
    const QDateTime poledne(QDate(2025, 10, 15), QTime(12, 0));
    const diners::StavSkoly otevreno{rano, poledne, rano, QStringLiteral("07:00"), QStringLiteral("14:00")};
    // s copies the open state and applies one change to the copy, so each case differs from
    // otevreno in a single group of fields.
    const auto s = [&](auto zmena) {
        diners::StavSkoly v = otevreno;
        zmena(v);
        return v;
    };
    const QString hodiny = QStringLiteral("Nelze! Pouze v čase od 07:00 do 14:00");
    // Hours are inclusive at both ends: 07:00 and 14:00 pass, while 06:59 and 14:01 get the hours
    // message. Empty hours still refuse, with empty times in the text. A poslzmena later than
    // precteno, or a poslzmena with no precteno, asks for a download. A zapsano later than
    // precteno asks for one with its own text. All three empty allows writing.
    const struct {
        const char *name;
        diners::StavSkoly skola;
        QTime ted;
        QString zakaz;
    } cases[] = {
        {"within the hours", otevreno, {9, 30}, {}},
        {"at the end", otevreno, {14, 0}, {}},
        {"at the start", otevreno, {7, 0}, {}},
        {"a minute late", otevreno, {14, 1}, hodiny},
        {"too early", otevreno, {6, 59}, hodiny},
        {"no hours", s([](auto &v) { v.stopOd.clear(), v.stopDo.clear(); }), {9, 30},
         QStringLiteral("Nelze! Pouze v čase od  do ")},
        {"changes not downloaded", s([&](auto &v) { v.poslzmena = poledne.addSecs(60); }), {9, 30},
         QStringLiteral("Na serveru jsou změny, proveďte příjem dat.")},
        {"never downloaded", s([](auto &v) { v.precteno = {}; }), {9, 30},
         QStringLiteral("Na serveru jsou změny, proveďte příjem dat.")},
        {"uploaded after the download", s([&](auto &v) { v.zapsano = poledne.addSecs(1); }), {9, 30},
         QStringLiteral("Bylo odesláno na server, proveďte příjem dat.")},
        {"nothing ever changed", s([](auto &v) { v.poslzmena = {}, v.zapsano = {}, v.precteno = {}; }), {9, 30}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(diners::zakazOnline(c.skola, c.ted), c.zakaz) << c.name;
}

// A diner's rows follow one another. The first shows the name padded on the left to 30 characters
// and the rows after it show 30 blanks. A blocked diner's first row shows the name plus BLOKACE,
// unpadded.
TEST(MrizkaTridyRules, OnlyTheFirstRowOfADinerShowsTheName)
{
    const auto r = [](const char *jmeno, bool blokace = false) {
        diners::RadekMrizky v;
        v.jmeno = QString::fromUtf8(jmeno);
        v.blokace = blokace;
        return v;
    };
    const QString prazdne(30, QLatin1Char(' '));
    EXPECT_EQ(diners::jmenaRadku({r("Adam"), r("Adam"), r("Běla", true), r("Běla", true), r("Cyril")}),
              QStringList({QStringLiteral("Adam").rightJustified(30), prazdne, QStringLiteral("Běla BLOKACE"), prazdne,
                           QStringLiteral("Cyril").rightJustified(30)}));
}

// The grid of class 5.A in October 2025: 28 October is a holiday, the 4th/5th, 11th/12th, ...
// are weekends.
class TFodhlTRsezTest : public ClassesTest {
protected:
    // Adds 28 October as a holiday and ceny rows for 5.A and 6.B. ctx.tridy makes the ? button
    // open the fixture's picker.
    TFodhlTRsezTest()
    {
        school.run(QStringLiteral("insert into svatky (srok, mesic, den) values ('20252026',10,28);"
                                  "insert into ceny (srok, trida) values ('20252026','5.A'),('20252026','6.B')"));
        ctx.tridy = &tridy;
    }

    static QTableWidget &grid(QDialog &d) { return platform::child<QTableWidget>(d, QStringLiteral("JvgStringGrid1")); }
    // The text of a cell in the grid's own coordinates: day d is column d + 2, diner rows from 0.
    static QString bunka(QDialog &d, int row, int col)
    {
        const QTableWidgetItem *item = grid(d).item(row, col);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // The item is scrolled into view and events are processed before its rectangle is read, since
    // later day columns may lie outside the viewport. The itemAt check makes sure the click lands
    // on that item. Being inside a void helper, these ASSERTs end only the helper.
    static void dvojklik(QDialog &d, int row, int col)
    {
        QTableWidget &g = grid(d);
        QTableWidgetItem *item = g.item(row, col);
        ASSERT_NE(item, nullptr);
        g.scrollToItem(item);
        QCoreApplication::processEvents();
        const QPoint p = g.visualItemRect(item).center();
        ASSERT_EQ(g.itemAt(p), item) << row << "," << col;
        // A real double click: press and release, then the double-click press and release.
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, p);
    }
    // Types the class and presses Načíst; the ASSERT stops the helper if clickButton reports
    // failure.
    static void nacti(QDialog &d, const QString &trida)
    {
        platform::setLineEdit(d, QStringLiteral("suiEdit1"), trida);
        ASSERT_TRUE(platform::clickButton(d, QStringLiteral("Načíst")));
    }

    TFtridy tridy{ctx};
};

// Twenty 5.A diners with two kinds would give 40 rows. Diner 2's kind 2 month is zrusen with sazba
// 0 and diner 4's kind 2 row is deleted, so 38 remain, and the 6.B diner is not loaded. Codes show
// in lower case. A zrusen month that keeps its price shows -z- in every day cell and 0 in the id
// column.
TEST_F(TFodhlTRsezTest, AClassLoadsARowPerDinerAndMealKindWithItsCodesInLowerCase)
{
    for (int i = 1; i <= 20; ++i)
        zak(i, QStringLiteral("Žák %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("5.A"), {10});
    zak(21, QStringLiteral("Jiná třída"), QStringLiteral("6.B"), {10});
    nastav(1, 10, 1, QStringLiteral("den1='T', den2='S', den3='X', den6='i', jidlo6='1'"));
    nastav(2, 10, 2, QStringLiteral("zrusen='Z', sazba=0"));    // no row
    nastav(3, 10, 1, QStringLiteral("zrusen='Z', den1='X'"));   // priced: "-z-"
    school.run(QStringLiteral("delete from jidlo where id=4 and jidlo=2"));   // missing meal month: no row
    school.run(QStringLiteral("update zaci set blokace='B' where id=5"));

    platform::ModalDriver driver([&](QDialog &d) {
        EXPECT_EQ(platform::child<QSpinBox>(d, "suiSpinEdit1").value(), 10);
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiNumberEdit2").text(), "2025");
        nacti(d, QStringLiteral("5.A"));
        QTableWidget &g = grid(d);
        EXPECT_EQ(g.rowCount(), 38);
        EXPECT_EQ(g.columnCount(), 34) << "31 days and three fixed columns";

        // Row 6 belongs to diner 5 because diners 2 and 4 take one row each: rows 0–1 are diner 1,
        // row 2 diner 2, rows 3–4 diner 3 and row 5 diner 4.
        const struct {
            const char *what;
            int row, col;
            QString text;
        } cells[] = {
            {"first row names the diner", 0, 0, QStringLiteral("Žák 01")},
            {"second row of the diner", 1, 0, QString()},
            {"meal kind", 1, 1, QStringLiteral("2")},
            {"hidden id", 0, 2, QStringLiteral("1")},
            {"T", 0, 3, QStringLiteral("t")},
            {"S", 0, 4, QStringLiteral("s")},
            {"X", 0, 5, QStringLiteral("x")},
            {"i", 0, 8, QStringLiteral("i")},
            {"blank", 0, 9, QString()},
            {"diner 2 has kind 1 only", 2, 1, QStringLiteral("1")},
            {"diner 3 after diner 2's single row", 3, 0, QStringLiteral("Žák 03")},
            {"cancelled month's id", 3, 2, QStringLiteral("0")},
            {"cancelled month", 3, 3, QStringLiteral("-z-")},
            {"cancelled month, day 31", 3, 33, QStringLiteral("-z-")},
            {"diner 4 has kind 1 only", 6, 0, QStringLiteral("Žák 05 BLOKACE")},
        };
        for (const auto &c : cells)
            EXPECT_EQ(bunka(d, c.row, c.col), c.text) << c.what;
        // Padded names are right-aligned, and a BLOKACE name is left-aligned.
        EXPECT_EQ(g.item(0, 0)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight) << "filled with leading blanks";
        EXPECT_EQ(g.item(6, 0)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft) << "BLOKACE is not filled";

        // Day headers put the day above .month, except on Saturdays and Sundays, which show So or
        // Ne with nothing below; 4 and 5 October 2025 are a weekend. barva packs red in its low
        // byte, as the QColor built from it shows. Weekdays such as 1 and 31 October carry no
        // brush at all.
        const struct {
            int den;
            QString header;
            std::optional<int> barva;
        } days[] = {{1, QStringLiteral("1\n.10"), {}}, {4, QStringLiteral("So\n"), 255}, {5, QStringLiteral("Ne\n"), 255},
                    {28, QStringLiteral("28\n.10"), 9042049}, {31, QStringLiteral("31\n.10"), {}}};
        for (const auto &day : days) {
            EXPECT_EQ(g.horizontalHeaderItem(day.den + 2)->text(), day.header) << day.den;
            const QColor bg = g.item(0, day.den + 2)->background().color();
            if (day.barva)
                EXPECT_EQ(bg, QColor(*day.barva & 0xFF, (*day.barva >> 8) & 0xFF, *day.barva >> 16)) << day.den;
            else
                EXPECT_EQ(g.item(0, day.den + 2)->background().style(), Qt::NoBrush) << day.den;
        }
        // Column 2 is one pixel wide, so the id column exists but is not seen; names get 150
        // pixels.
        EXPECT_EQ(g.columnWidth(2), 1);
        EXPECT_EQ(g.columnWidth(0), 150);

        // November has 30 days.
        platform::child<QSpinBox>(d, "suiSpinEdit1").setValue(11);
        // Changing the month empties the grid before any reload, and November then reloads with 30
        // + 3 columns.
        EXPECT_EQ(g.rowCount(), 0) << "a month change clears the grid of the month before";
        nacti(d, QStringLiteral("5.A"));
        EXPECT_EQ(g.columnCount(), 33);
    });
    TFodhlTRsez form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Odhlášení žáků třídy"}));
}

// Zapsat stores the codes in upper case, so t becomes T and i becomes I, while the grid keeps its
// lower-case text. The order codes on days 2 and 6 are kept and Adam's kind 2 stays blank. Běla's
// zrusen month keeps only its day 1 X, since such a month is not written.
TEST_F(TFodhlTRsezTest, ClerkTogglesDaysAndWritesTheGridBackInUpperCase)
{
    zak(1, QStringLiteral("Adam"), QStringLiteral("5.A"), {10});
    zak(2, QStringLiteral("Běla"), QStringLiteral("5.A"), {10});
    nastav(1, 10, 1, QStringLiteral("den1='T', den2='S', jidlo2='0', den3='X', den6='i', jidlo6='1', den7='S'"));
    nastav(2, 10, 1, QStringLiteral("zrusen='Z', den1='X', den2=' '"));

    platform::ModalDriver driver([&](QDialog &d) {
        if (&d == &tridy) {
            // locate moves the picker's current row to 5.A, and that row fills suiEdit1 once the
            // picker closes.
            ASSERT_TRUE(tridy.ZQueryTr().locate(QStringLiteral("trida"), {QStringLiteral("5.A")}));
            return;   // closed by its close box: the current row counts
        }
        platform::clickButton(d, "?");
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiEdit1").text(), "5.A");
        ASSERT_TRUE(platform::clickButton(d, "Načíst"));
        dvojklik(d, 0, 2 + 2);    // "s" -> empty
        dvojklik(d, 0, 2 + 8);    // empty -> "X"
        dvojklik(d, 0, 2 + 4);    // Saturday: nothing
        dvojklik(d, 0, 2 + 28);   // holiday: nothing
        dvojklik(d, 2, 2 + 8);    // "-z-": nothing
        dvojklik(d, 0, 2 + 7);    // "s" -> empty ...
        dvojklik(d, 0, 2 + 7);    // ... and back to "X"
        EXPECT_EQ(bunka(d, 0, 2 + 2), QString());
        EXPECT_EQ(bunka(d, 0, 2 + 8), "X");
        EXPECT_EQ(bunka(d, 0, 2 + 4), QString());
        EXPECT_EQ(bunka(d, 2, 2 + 8), "-z-");
        EXPECT_EQ(bunka(d, 0, 2 + 7), "X");
        ASSERT_TRUE(platform::clickButton(d, "Zapsat"));
        EXPECT_EQ(bunka(d, 0, 2 + 1), "t") << "the grid stays as it was";
    });
    TFodhlTRsez form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Odhlášení žáků třídy", "Seznam tříd"}));

    const struct {
        int den;
        core::KodyDne kody;
    } adam[] = {
        {1, {QStringLiteral("T"), QString()}}, {2, {QString(), QStringLiteral("0")}},     {3, {QStringLiteral("X"), QString()}},
        {6, {QStringLiteral("I"), QStringLiteral("1")}}, {7, {QStringLiteral("X"), QString()}}, {8, {QStringLiteral("X"), QString()}},
        {4, {QString(), QString()}},
    };
    for (const auto &c : adam)
        EXPECT_EQ(kody(1, 10, 1, c.den), c.kody) << "day " << c.den;
    EXPECT_EQ(odhlaseneDny(2, 10, 1), QList<int>({1})) << "a month cancelled as a whole is not written";
    EXPECT_EQ(odhlaseneDny(1, 10, 2), QList<int>());
}

// A change to the diner's kind 2 row after the load makes Zapsat write nothing at all. After a
// reload the new T shows on row 1. Two writes in a row then both succeed, because the second
// compares against what the first stored. The result is days 15 and 16 for kind 1 and day 20 for
// kind 2.
TEST_F(TFodhlTRsezTest, AChangeMadeElsewhereAfterLoadingWritesNothing)
{
    zak(1, QStringLiteral("Adam"), QStringLiteral("5.A"), {10});
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Nic nebylo zapsáno, načtěte třídu znovu"));
    platform::ModalDriver driver([&](QDialog &d) {
        nacti(d, QStringLiteral("5.A"));
        dvojklik(d, 0, 2 + 15);
        nastav(1, 10, 2, QStringLiteral("den20='T'"));   // the terminal's receive on another workstation
        platform::clickButton(d, "Zapsat");
        EXPECT_EQ(odhlaseneDny(1, 10, 1), QList<int>()) << "the clerk's day is not written either";
        EXPECT_EQ(odhlaseneDny(1, 10, 2), QList<int>({20}));

        nacti(d, QStringLiteral("5.A"));
        EXPECT_EQ(bunka(d, 1, 2 + 20), "t");
        dvojklik(d, 0, 2 + 15);
        platform::clickButton(d, "Zapsat");
        dvojklik(d, 0, 2 + 16);
        platform::clickButton(d, "Zapsat");   // a second write finds what the first stored
    });
    TFodhlTRsez form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Odhlášení žáků třídy"}));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(odhlaseneDny(1, 10, 1), QList<int>({15, 16}));
    EXPECT_EQ(odhlaseneDny(1, 10, 2), QList<int>({20}));
}

// The class box is matched as a literal value. The quotes are part of 5"A and 5'A, each of which
// loads its own diner's two rows. Text shaped like a quoted comparison matches no class and loads
// no rows.
TEST_F(TFodhlTRsezTest, AQuoteInTheClassBoxIsPartOfTheClass)
{
    zak(1, QStringLiteral("Adam"), QStringLiteral("5\"A"), {10});
    zak(2, QStringLiteral("Běla"), QStringLiteral("5'A"), {10});
    zak(3, QStringLiteral("Cyril"), QStringLiteral("5A"), {10});
    platform::ModalDriver driver([&](QDialog &d) {
        const struct {
            QString trida;
            QString jmeno;
        } cases[] = {{QStringLiteral("5\"A"), QStringLiteral("Adam")},
                     {QStringLiteral("5'A"), QStringLiteral("Běla")},
                     {QStringLiteral("5\" or \"1\"=\"1"), QString()}};
        for (const auto &c : cases) {
            nacti(d, c.trida);
            EXPECT_EQ(grid(d).rowCount(), c.jmeno.isEmpty() ? 0 : 2) << c.trida.toStdString();
            if (!c.jmeno.isEmpty())
                EXPECT_EQ(bunka(d, 0, 0).trimmed(), c.jmeno);
        }
    });
    TFodhlTRsez form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Odhlášení žáků třídy"}));
}

// With the marker at Monday 27 October 2025, showing on October and moving to November both show
// the window message and disable Načíst and Zapsat; December enables them. A write in December is
// still refused with the receive message and stores nothing.
TEST_F(TFodhlTRsezTest, TheTerminalWindowBlocksItsMonthsAndEveryWrite)
{
    zak(1, QStringLiteral("Adam"), QStringLiteral("5.A"), {10, 11, 12});
    znacka(QDate(2025, 10, 27));
    platform::ScriptedAnswers answers;
    const QString okno = QStringLiteral("Nelze! Období je v rozsahu terminálu.   Proveďte příjem z terminálu. 27.10.2025");
    answers.expect(okno).expect(okno).expect(QStringLiteral("Nebyl proveden příjem z terminalu"));
    platform::ModalDriver driver([&](QDialog &d) {
        const auto enabled = [&] {
            return std::pair(platform::buttonByText(d, "Načíst").isEnabled(), platform::buttonByText(d, "Zapsat").isEnabled());
        };
        EXPECT_EQ(enabled(), std::pair(false, false)) << "October, on show";
        platform::child<QSpinBox>(d, "suiSpinEdit1").setValue(11);
        EXPECT_EQ(enabled(), std::pair(false, false)) << "November";
        platform::child<QSpinBox>(d, "suiSpinEdit1").setValue(12);
        EXPECT_EQ(enabled(), std::pair(true, true)) << "December";
        nacti(d, QStringLiteral("5.A"));
        dvojklik(d, 0, 2 + 1);
        platform::clickButton(d, "Zapsat");
    });
    TFodhlTRsez form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Odhlášení žáků třídy"}));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(odhlaseneDny(1, 12, 1), QList<int>());
}

// The school row comes from the online database and is picked by ctx.ico. The 12345678 row has
// hours 07:00–14:00 and nothing pending, while the other row's poslzmena is later than its
// precteno. At 14:01 the write is refused with the hours message; at 14:00 it stores day 15.
TEST_F(TFodhlTRsezTest, TheOnlineSchoolRowIsReadOnTheOnlineConnection)
{
    testsupport::TestDatabase online(testsupport::TestDatabase::Online);
    db::Connection oconn(online.settings());
    // oconn is declared before the form, so it is destroyed after it.
    ctx.ZConnectionO = &oconn;
    ctx.ico = QStringLiteral("12345678");
    online.run(QStringLiteral("insert into skola (ICO, POSLZMENA, PRECTENO, ZAPSANO, STOP_OD, STOP_DO) values"
                              " ('12345678','2025-10-15 06:00:00','2025-10-15 07:00:00','2025-10-15 06:30:00','07:00','14:00'),"
                              " ('87654321','2025-10-15 08:00:00','2025-10-15 07:00:00',null,'','')"));
    zak(1, QStringLiteral("Adam"), QStringLiteral("5.A"), {10});
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Nelze! Pouze v čase od 07:00 do 14:00"));
    platform::ModalDriver driver([&](QDialog &d) {
        nacti(d, QStringLiteral("5.A"));
        dvojklik(d, 0, 2 + 15);
        platform::Clock::setNow(QDateTime(QDate(2025, 10, 15), QTime(14, 1)));
        platform::clickButton(d, "Zapsat");
        EXPECT_EQ(odhlaseneDny(1, 10, 1), QList<int>());
        platform::Clock::setNow(QDateTime(QDate(2025, 10, 15), QTime(14, 0)));
        platform::clickButton(d, "Zapsat");
    });
    TFodhlTRsez form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Odhlášení žáků třídy"}));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(odhlaseneDny(1, 10, 1), QList<int>({15}));
}

// Zapsat with nothing loaded shows only the hint and opens no other dialog.
TEST_F(TFodhlTRsezTest, WritingBeforeLoadingSaysWhatToDo)
{
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("Není co zapsat. Vyberte třídu a načtěte ji tlačítkem \"Načíst\"."));
    platform::ModalDriver driver([&](QDialog &d) { platform::clickButton(d, "Zapsat"); });
    TFodhlTRsez form(ctx);
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Odhlášení žáků třídy"}));
    EXPECT_EQ(answers.pending(), 0);
}

}  // namespace
