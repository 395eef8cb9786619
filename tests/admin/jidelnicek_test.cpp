// The weekly menu on its DBF tables.
#include "admin/jidelnicek.h"
#include "admin/tfjidelnicek.h"

#include "common/context.h"
#include "common/core/daycodes.h"
#include "common/dbgrid.h"
#include "dbf/dataset.h"
#include "platform/base/clock.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "tests/admin/jidelnicek_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// The four JIDELNIC.DBF columns that the tests read back and compare.
const QStringList kDen = {"DATUM", "DENTX", "JIDLO", "TEXT_A"};

class JidelnicekTest : public JidelnicekFixture {
protected:
    JidelnicekTest()
    {
        ctx.vikend = false;
        ctx.ico = QStringLiteral("70985103");
        ctx.skolniRokOd = 2026;
        ctx.skolniRokDo = 2027;
        // Holidays 24.12, 25.12 and 1.5, in this row order, which the holiday string keeps.
        zapisTabulku(dir.filePath(QStringLiteral("SVATKY.DBF")), {{"DEN", 'N', 2}, {"MESIC", 'N', 2}},
                     {{"24", "12"}, {"25", "12"}, {"1", "5"}});
        // The file name is lower case. One pin is missing and one is too short, so every kind of
        // row gets a new pin.
        zapisTabulku(dir.filePath(QStringLiteral("zaci.dbf")), {{"id", 'N', 6}, {"prijmeni", 'C', 20}, {"heslo", 'C', 4}},
                     {{"1", "Nováková", "0000"}, {"2", "Dvořák"}, {"3", "Šťastný", "12"}});
    }

    // Weeks of rows as the program keeps them: each week's seven days once per meal kind.
    void jidelnicek(const QDate &prvni, int tydnu)
    {
        // Weeks form the outer loop, then meal kinds, then days. Two weeks of two kinds give 28
        // rows: week 1 kind 1, week 1 kind 2, week 2 kind 1, week 2 kind 2.
        QList<QStringList> rows;
        for (int t = 0; t < tydnu; ++t)
            for (int c = 1; c <= ctx.pocetjidel; ++c)
                for (int i = 0; i < 7; ++i)
                    rows << radekJidelnicku(prvni.addDays(7 * t + i), c, QStringLiteral("polévka %1").arg(c));
        zapisTabulku(dir.filePath(QStringLiteral("JIDELNIC.DBF")), kPoleJidelnicku, rows);
    }
    QList<QStringList> radky() { return ctiTabulku(dir.filePath(QStringLiteral("JIDELNIC.DBF")), kDen); }

    // Each call binds the one member table to JIDELNIC.DBF for exclusive use. Tests close it
    // before reading the file back.
    dbf::TDsDbfTable &tabulka()
    {
        table.SetDatabase(&folder);
        table.SetTableName("JIDELNIC.DBF");
        table.SetExclusive(true);
        return table;
    }

    void setIni(const QString &key, const QString &value)
    {
        // The dialog reads its page names and column counts from the TFdenik section of
        // obedars.ini in the program folder.
        platform::IniFile(dir.filePath(QStringLiteral("obedars.ini"))).writeString(QStringLiteral("TFdenik"), key, value);
    }

    dbf::TDsDbfTable table{"DbfJNicek"};
};

TEST(JidelnicekPravidla, ColourOfADay)
{
    // Each holiday is written as "a<day>.<month>b", so the delimiters keep "a4.12b" from matching
    // inside "a24.12b".
    const QString svatky = QStringLiteral("a24.12ba25.12ba1.5b");
    const struct {
        QDate den;
        bool vikend;
        std::optional<int> barva;
    } cases[] = {
        {QDate(2019, 5, 1), false, core::barvaSvatku},    // Wednesday, holiday
        {QDate(2019, 5, 2), false, std::nullopt},         // Thursday
        {QDate(2018, 12, 24), false, core::barvaSvatku},  // Monday, holiday
        {QDate(2020, 5, 1), false, core::barvaSvatku},    // Friday, holiday
        {QDate(2021, 5, 1), false, core::barvaVikendu},   // Saturday, holiday or not
        {QDate(2021, 5, 2), false, core::barvaVikendu},   // Sunday
        {QDate(2021, 5, 1), true, core::barvaSvatku},     // Saturday of a weekend canteen
        {QDate(2021, 5, 2), true, std::nullopt},
        {QDate(2019, 12, 4), false, std::nullopt},        // "a4.12b" is no part of "a24.12b"
    };
    // Without a weekend canteen, a Saturday or Sunday takes the weekend colour even on a holiday.
    // With one, a holiday takes the holiday colour and a plain Sunday gets no colour.
    for (const auto &c : cases)
        EXPECT_EQ(admin::barvaDne(c.den, c.vikend, svatky), c.barva) << c.den.toString().toStdString() << ' ' << c.vikend;
    EXPECT_EQ(admin::barvaDne(QDate(2019, 5, 1), false, QStringLiteral("a11.5b")), std::nullopt);   // 1.5 is not 11.5
}

TEST(JidelnicekPravidla, DayTextAndTheComingMonday)
{
    EXPECT_EQ(admin::textDne(QDate(2019, 1, 14)), "14.01.19 pondělí");
    EXPECT_EQ(admin::textDne(QDate(2026, 12, 20)), "20.12.26 neděle");
    const struct {
        QDate dnes, pondeli;
    } cases[] = {
        {QDate(2026, 12, 16), QDate(2026, 12, 21)},   // Wednesday
        {QDate(2026, 12, 20), QDate(2026, 12, 21)},   // Sunday
        {QDate(2026, 12, 21), QDate(2026, 12, 28)},   // Monday: the next one
    };
    // The result is always after the given day, so a Monday yields the Monday seven days later.
    for (const auto &c : cases)
        EXPECT_EQ(admin::pristiPondeli(c.dnes), c.pondeli) << c.dnes.toString().toStdString();
}

TEST_F(JidelnicekTest, HolidayListFollowsTheTable)
{
    dbf::TDsDbfTable sv;
    sv.SetDatabase(&folder);
    // The name is given in lower case although the fixture wrote SVATKY.DBF. The call must also
    // leave the table closed.
    sv.SetTableName("svatky.dbf");
    EXPECT_EQ(admin::seznamSvatku(sv), "a24.12ba25.12ba1.5b");
    EXPECT_FALSE(sv.Active());
}

TEST_F(JidelnicekTest, NewWeekDropsTheOldestWeekAndAddsTheNextOne)
{
    // The first 14 rows are 31.12.2018–6.1.2019, the next 14 are 7.1–13.1.2019.
    jidelnicek(QDate(2018, 12, 31), 2);   // ends on Sunday 13 January 2019
    admin::novyTyden(tabulka(), 2, platform::Clock::today());
    // After the rebuild the table stands on its first record.
    EXPECT_EQ(table.RecNo(), 1);
    table.Close();

    // The oldest week's 14 rows are gone. Rows 0–13 are the kept week 7–13 January, and rows 14–27
    // are the new week 14–20 January with empty texts. For example, c=2 and i=6 give index 27,
    // which is 20 January of kind 2.
    const QList<QStringList> r = radky();
    ASSERT_EQ(r.size(), 28);
    EXPECT_EQ(r[0], QStringList({"2019-01-07", "07.01.19 pondělí", "1", "polévka 1"}));
    EXPECT_EQ(r[13], QStringList({"2019-01-13", "13.01.19 neděle", "2", "polévka 2"}));
    for (int c = 1; c <= 2; ++c)
        for (int i = 0; i < 7; ++i) {
            const QDate d(2019, 1, 14 + i);
            EXPECT_EQ(r[14 + 7 * (c - 1) + i], radekJidelnicku(d, c)) << c << ' ' << i;
        }
    EXPECT_EQ(r[14][1], "14.01.19 pondělí");
}

TEST_F(JidelnicekTest, NewWeekOnAShortOneWeekOrEmptyTable)
{
    // Fewer rows than a week: refused, nothing deleted.
    zapisTabulku(dir.filePath(QStringLiteral("JIDELNIC.DBF")), kPoleJidelnicku,
                 {radekJidelnicku(QDate(2019, 1, 7), 1), radekJidelnicku(QDate(2019, 1, 8), 1)});
    // Two rows fall short of the 7 × 2 = 14 rows of one week, so the call throws before anything
    // is deleted.
    try {
        admin::novyTyden(tabulka(), 2, platform::Clock::today());
        ADD_FAILURE() << "a short table must be refused";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("Jídelníček (JIDELNIC.DBF) má jen 2 řádků, týden jich má 14 (7 dní × 2 jídel)."))) << e.what();
    }
    table.Close();
    EXPECT_EQ(radky().size(), 2);
    QFile::remove(dir.filePath(QStringLiteral("JIDELNIC.DBF")));

    // Exactly one week: the new one follows it.
    jidelnicek(QDate(2019, 1, 7), 1);
    // Removing the only week still leaves a start: the new week is the one after 13 January.
    admin::novyTyden(tabulka(), 2, platform::Clock::today());
    table.Close();
    QList<QStringList> r = radky();
    ASSERT_EQ(r.size(), 14);
    EXPECT_EQ(r[0][0], "2019-01-14");
    EXPECT_EQ(r[13], radekJidelnicku(QDate(2019, 1, 20), 2));
    QFile::remove(dir.filePath(QStringLiteral("JIDELNIC.DBF")));

    // Empty: the coming Monday, not a day of 1899.
    zapisTabulku(dir.filePath(QStringLiteral("JIDELNIC.DBF")), kPoleJidelnicku, {});
    // With no rows the date comes from the fake clock. The first Monday after Wednesday 16
    // December 2026 is 21 December, and both meal kinds start there (rows 0 and 7).
    admin::novyTyden(tabulka(), 2, platform::Clock::today());
    table.Close();
    r = radky();
    ASSERT_EQ(r.size(), 14);
    EXPECT_EQ(r[0], radekJidelnicku(QDate(2026, 12, 21), 1));
    EXPECT_EQ(r[7], radekJidelnicku(QDate(2026, 12, 21), 2));
}

TEST_F(JidelnicekTest, ScriptFillsTheCurrentSchoolYear)
{
    // One delete, then five lines per day and meal kind. 1 September 2026 to 1 September 2027
    // inclusive is 366 days, so one kind gives 1 + 366 × 5 lines. The date is the third line from
    // the end of the last block.
    QStringList s = admin::skriptJidelnicku(conn, ctx.ico, 1, 2026);
    ASSERT_EQ(s.size(), 1 + 366 * 5);
    EXPECT_EQ(s[0], "delete from jidelnicek WHERE ICO='70985103';");
    EXPECT_EQ(s.mid(1, 5), QStringList({"INSERT into jidelnicek SET", " ICO = '70985103'", ",DATUM = '2026-09-01'",
                                        ",JIDLO = '1'", ";"}));
    EXPECT_EQ(s[s.size() - 3], ",DATUM = '2027-09-01'");

    // The quote in the ICO is escaped through the connection. Meal kinds form the outer loop: the
    // second kind's first block starts at 1 + 366 × 5 and again carries 2026-09-01.
    s = admin::skriptJidelnicku(conn, QStringLiteral("1'2"), 2, 2026);
    ASSERT_EQ(s.size(), 1 + 2 * 366 * 5);
    EXPECT_EQ(s[0], "delete from jidelnicek WHERE ICO='1\\'2';");
    EXPECT_EQ(s[1 + 366 * 5 + 3], ",JIDLO = '2'");
    EXPECT_EQ(s[1 + 366 * 5 + 2], ",DATUM = '2026-09-01'");
}

TEST_F(JidelnicekTest, PinsAreFourDigitNumbers)
{
    dbf::TDsDbfTable zaci;
    zaci.SetDatabase(&folder);
    zaci.SetTableName("ZACI.DBF");
    zaci.SetExclusive(true);
    // Every row gets a pin, including the one that had none and the one with two digits. Names
    // keep their rows, and the table ends closed.
    admin::novaHesla(zaci);
    EXPECT_FALSE(zaci.Active());
    const QList<QStringList> r = ctiTabulku(dir.filePath(QStringLiteral("zaci.dbf")), {"id", "prijmeni", "heslo"});
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[2][1], "Šťastný");
    for (const QStringList &z : r) {
        bool ok = false;
        const int pin = z[2].toInt(&ok);
        EXPECT_TRUE(ok && pin >= 1000 && pin <= 9999) << z[2].toStdString();
    }
}

class JidelnicekDialogTest : public JidelnicekTest {
protected:
    // Horizontal header text of one grid column.
    static QString titulek(const common::DbGrid &g, int column)
    {
        return g.model()->headerData(column, Qt::Horizontal).toString();
    }
    // Headers of the columns not hidden, in column order.
    static QStringList viditelne(const common::DbGrid &g)
    {
        QStringList t;
        for (int c = 0; c < g.model()->columnCount(); ++c)
            if (!g.isColumnHidden(c))
                t << titulek(g, c);
        return t;
    }
};

// Title every dialog test expects the modal driver to have shown.
const QStringList kJidelnicek = {QStringLiteral("Jídelníček")};

TEST_F(JidelnicekDialogTest, PagesColumnsAndColoursFollowTheSettings)
{
    setIni(QStringLiteral("suiEditJ1_Text"), QStringLiteral("oběd"));
    setIni(QStringLiteral("suiSpinEditVybJ1_Value"), QStringLiteral("2"));
    setIni(QStringLiteral("suiSpinEditVybJ2_Value"), QStringLiteral("4"));
    // A non-numeric count; the third grid then shows one text column.
    setIni(QStringLiteral("suiSpinEditVybJ3_Value"), QStringLiteral("tři"));
    ctx.pocetjidel = 3;
    jidelnicek(QDate(2019, 4, 29), 1);   // Monday 29 April .. Sunday 5 May, holiday 1 May

    // The dialog reads obedars.ini and JIDELNIC.DBF with three meal kinds, so three of six pages
    // are visible.
    TFjidelnicek f(ctx);
    platform::ModalDriver driver([&](QDialog &) {
        QTabWidget &tabs = *f.suiPageControl1;
        // A name from the ini is padded with two spaces on each side. Pages without a name fall
        // back to "jídlo N".
        EXPECT_EQ(tabs.tabText(0), "  oběd  ");
        EXPECT_EQ(tabs.tabText(1), "  jídlo 2  ");
        EXPECT_EQ(tabs.tabText(5), "  jídlo 6  ");
        const QList<bool> visible = {tabs.isTabVisible(0), tabs.isTabVisible(1), tabs.isTabVisible(2),
                                     tabs.isTabVisible(3), tabs.isTabVisible(4), tabs.isTabVisible(5)};
        EXPECT_EQ(visible, QList<bool>({true, true, true, false, false, false}));
        EXPECT_EQ(tabs.currentIndex(), 1);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(f.DBGrid[k]->isEnabled(), k == 1) << k;
        EXPECT_FALSE(f.suiButton2->isVisible());
        EXPECT_FALSE(f.suiButton4->isVisible());

        // Column counts follow the ini: 2 for the first page, 4 for the second and 1 for the third
        // (from "tři").
        EXPECT_EQ(viditelne(*f.DBGrid[0]), QStringList({"Datum", "   Jídlo 1", "   Jídlo 2"}));
        EXPECT_EQ(viditelne(*f.DBGrid[1]), QStringList({"Datum", "   Jídlo A", "   Jídlo B", "   Jídlo C", "   Jídlo D"}));
        EXPECT_EQ(viditelne(*f.DBGrid[2]), QStringList({"Datum", "   Jídlo A"}));
        const QAbstractItemModel &m = *f.DBGrid[0]->model();
        // 7 days × 3 kinds. The day text is read-only and the first text column is editable.
        ASSERT_EQ(m.rowCount(), 21);   // every meal kind on every page
        EXPECT_EQ(m.index(0, 1).data().toString(), "29.04.19 pondělí");
        EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
        EXPECT_TRUE(m.flags(m.index(0, 3)) & Qt::ItemIsEditable);
        EXPECT_EQ(f.DBGrid[0]->columnWidth(1), 110);

        // Row 2 is 1 May of kind 1 in the holiday colour and row 5 is Saturday in the weekend
        // colour. Kind 2 starts at row 7, so 1 May of kind 2 is row 9.
        auto pozadi = [](const QAbstractItemModel &model, int row) { return model.index(row, 3).data(Qt::BackgroundRole); };
        EXPECT_FALSE(pozadi(m, 0).isValid());                              // Monday
        EXPECT_EQ(pozadi(m, 2).value<QColor>(), QColor(0x81, 0xF8, 0x89));   // 1 May
        EXPECT_EQ(pozadi(m, 5).value<QColor>(), QColor(255, 0, 0));          // Saturday
        EXPECT_EQ(pozadi(m, 9).value<QColor>(), QColor(0x81, 0xF8, 0x89));   // 1 May of meal kind 2
        EXPECT_FALSE(pozadi(*f.DBGrid[1]->model(), 5).isValid()) << "only the first grid is coloured";
        f.grab().save(QStringLiteral("/tmp/jidelnicek.png"));
    });
    platform::showModal(f);
    EXPECT_EQ(driver.shown(), kJidelnicek);

    // Closing frees the table for others.
    EXPECT_FALSE(f.DbfJNicek.Active());
    // Exclusive opening succeeds only because the dialog released its table on closing.
    EXPECT_NO_THROW(tabulka().Open());
}

TEST_F(JidelnicekDialogTest, MenuTextsAreTypedIntoTheSecondPage)
{
    jidelnicek(QDate(2019, 4, 29), 1);
    TFjidelnicek f(ctx);
    platform::ModalDriver driver([&](QDialog &) {
        QAbstractItemModel &m = *f.DBGrid[1]->model();
        // Row 8 is Tuesday 30 April of meal kind 2, and model column 3 is TEXT_A. The file holds
        // the text once the dialog has closed.
        EXPECT_TRUE(m.setData(m.index(8, 3), QStringLiteral("Svíčková na smetaně")));
    });
    platform::showModal(f);
    EXPECT_EQ(driver.shown(), kJidelnicek);
    EXPECT_EQ(radky()[8][3], "Svíčková na smetaně");
}

// A value the table cannot store stays in its cell: "Nový týden" does not go on without it,
// closing asks first and "Zpět" keeps it, and the corrected value is stored.
TEST_F(JidelnicekDialogTest, ARefusedValueKeepsTheWindowAndTheWeek)
{
    jidelnicek(QDate(2019, 4, 29), 1);
    TFjidelnicek f(ctx);
    // Answers are 1-based button positions: 2 picks "Zpět" in the closing question.
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Text obsahuje znaky, které soubor neuloží (→)"))
        .expectContains(QStringLiteral("Zapsanou hodnotu nelze uložit. Zahodit ji a zavřít okno?"), 2);
    // The open cell editor is the last visible line edit in the grid's viewport.
    auto editor = [](common::DbGrid &g) {
        QLineEdit *open = nullptr;
        for (QLineEdit *e : g.viewport()->findChildren<QLineEdit *>())
            open = e->isVisible() ? e : open;
        return open;
    };
    bool stayed = false;
    QString kept;
    platform::ModalDriver driver([&](QDialog &) {
        common::DbGrid &g = *f.DBGrid[1];
        g.setFocus();
        g.setCurrentIndex(g.model()->index(8, 3));
        QTest::keyClick(&g, Qt::Key_F2);
        QLineEdit *e = editor(g);
        ASSERT_NE(e, nullptr);
        e->selectAll();
        e->insert(QStringLiteral("Knedlík → zelí"));   // typed (keyClicks takes Latin-1 only)
        // The button is found and clicked. Storing the pending value fails first, so only the
        // character message appears and no new week is asked for.
        EXPECT_TRUE(platform::clickButton(f, QStringLiteral("Nový týden")));   // no question: the value first
        // Closing asks whether to discard the value. Answer 2 ("Zpět") keeps the window and the
        // editor text.
        f.reject();
        QCoreApplication::processEvents();
        stayed = f.isVisible();
        kept = editor(g) ? editor(g)->text() : QString();
        ASSERT_NE(editor(g), nullptr);
        editor(g)->selectAll();
        editor(g)->insert(QStringLiteral("Knedlík, zelí"));
        // The corrected text is stored, so this close asks nothing.
        f.reject();
    });
    platform::showModal(f);
    EXPECT_EQ(driver.shown(), kJidelnicek);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, "Knedlík → zelí");
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.shown().size(), 2) << "told once, then asked on closing";
    EXPECT_EQ(answers.shown()[1].buttons, QStringList({"Zahodit", "Zpět"}));
    ASSERT_EQ(radky().size(), 14) << "no new week";
    EXPECT_EQ(radky()[8][3], "Knedlík, zelí");
}

TEST_F(JidelnicekDialogTest, NewWeekAsksFirst)
{
    jidelnicek(QDate(2018, 12, 31), 2);
    TFjidelnicek f(ctx);
    platform::ScriptedAnswers answers;
    // Answer 2 is "Zpět" and leaves the table as it was. Answer 1 is "Ano" and drops the oldest
    // week.
    answers.expect(QStringLiteral("Opravdu založit nový týden?\nTato akce je nevratná!"), 2)
        .expect(QStringLiteral("Opravdu založit nový týden?\nTato akce je nevratná!"), 1);
    platform::ModalDriver driver([&](QDialog &) {
        const QAbstractItemModel &m = *f.DBGrid[1]->model();
        platform::clickButton(f, QStringLiteral("Nový týden"));
        EXPECT_EQ(m.index(0, 0).data().toString(), "31.12.2018");
        platform::clickButton(f, QStringLiteral("Nový týden"));
        // After "Ano" the rows run from 7 January, and the last row (27) is Sunday 20 January of
        // kind 2.
        ASSERT_EQ(m.rowCount(), 28);
        EXPECT_EQ(m.index(0, 0).data().toString(), "07.01.2019");
        EXPECT_EQ(m.index(27, 1).data().toString(), "20.01.19 neděle");
    });
    platform::showModal(f);
    EXPECT_EQ(driver.shown(), kJidelnicek);
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.shown().size(), 2);
    EXPECT_EQ(answers.shown()[0].caption, "Obedar");
    EXPECT_EQ(answers.shown()[0].buttons, QStringList({"Ano", "Zpět"}));
    EXPECT_EQ(answers.shown()[0].icon, platform::DotazIcon::Warning);
}

TEST_F(JidelnicekDialogTest, ToolsOfTheDesignMode)
{
    jidelnicek(QDate(2019, 4, 29), 1);
    // The third argument turns on design mode, which shows the SQL and pin buttons. Each reports
    // "hotovo".
    TFjidelnicek f(ctx, nullptr, true);
    platform::ScriptedAnswers answers;
    answers.expect(QStringLiteral("hotovo")).expect(QStringLiteral("hotovo"));
    platform::ModalDriver driver([&](QDialog &) {
        EXPECT_TRUE(platform::clickButton(f, QStringLiteral("SQL")));
        EXPECT_TRUE(platform::clickButton(f, QStringLiteral("pin")));
    });
    platform::showModal(f);
    EXPECT_EQ(driver.shown(), kJidelnicek);
    EXPECT_EQ(answers.pending(), 0);

    const QStringList ajid = platform::readTextLines(dir.filePath(QStringLiteral("ajid.txt")));
    EXPECT_EQ(ajid.size(), 1 + 2 * 366 * 5);
    EXPECT_EQ(ajid[3], ",DATUM = '2026-09-01'");
    // The pin button gives every pupil a four-character pin.
    for (const QStringList &z : ctiTabulku(dir.filePath(QStringLiteral("zaci.dbf")), {"heslo"}))
        EXPECT_EQ(z[0].size(), 4) << z[0].toStdString();
}

TEST_F(JidelnicekDialogTest, AMissingTableIsReportedWhenShown)
{
    // No JIDELNIC.DBF exists. Construction reports nothing; the message, which carries the open
    // error's text, comes when the dialog is shown, and the grid stays empty.
    TFjidelnicek f(ctx);
    platform::ScriptedAnswers answers;
    answers.expectContains(QStringLiteral("Tabulku JIDELNIC.DBF nelze otevřít (Cannot open file)."));
    platform::ModalDriver driver([&](QDialog &) { EXPECT_EQ(f.DBGrid[1]->model()->rowCount(), 0); });
    platform::showModal(f);
    EXPECT_EQ(driver.shown(), kJidelnicek);
    EXPECT_EQ(answers.pending(), 0);
}

}  // namespace
