/*
 * Tests the grid of day columns, its cell toggling and labels, and the loading and writing of one
 * diner's meal months in database and terminal mode. The free functions dnyMrizky and barvaSloupce
 * and a standalone MrizkaOdhlasky are checked through tables of cases. DataOdhlaskyTest opens a
 * DataOdhlasky on the school fixture's connection and prepares the grid from that object's school
 * year, holidays and meal names. Each test then loads a diner with cti2 or ctiTerm, toggles or
 * merges terminal text with slucSTerminalem, writes with zapis2 or zapisTerm, and reads back the
 * stored day codes and the zmeny journal.
 */
#include "diners/odhlaska.h"

#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "tests/diners/odhlaska_skola.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace testsupport;
using diners::MrizkaOdhlasky;
using diners::Rezim;

namespace {

// A holiday test that matches no date, so only weekends and the school year's bounds mark columns.
bool zadnySvatek(const QDate &)
{
    return false;
}

// Each case checks both ends of the window and the month texts. It also checks the first column
// that belongs to another school year. In the first case the start goes back to Monday 25 August
// 2025 and runs to 29 September. The columns are 1 to 7 for 25 to 31 August and column 8 for 1
// September 2025, which is outside school year 2024-2025.
TEST(DnyMrizkyTest, ColumnsRunFourteenDaysThenToTheEndOfTheMonthOfTheFourteenth)
{
    struct Pripad {
        const char *nazev;
        QDate start;
        bool odPondeli;
        core::SkolniRok rok;
        QDate prvni, posledni;
        int mesicPrvni, mesicOkna;
        const char *textMesice;
        int prvniMimoRok;   // first column of another school year, 0 for none
    };
    const Pripad pripady[] = {
        // Monday 25 August: the window ends on 7 September, the limit of 36 cuts off 30 September.
        {"live from 25 August", QDate(2025, 8, 27), true, {2024, 2025}, QDate(2025, 8, 25), QDate(2025, 9, 29), 8, 9,
         "8 , 9", 8},
        {"live from a Sunday goes back to its Monday", QDate(2026, 10, 18), true, {2026, 2027}, QDate(2026, 10, 12),
         QDate(2026, 10, 31), 10, 10, "10", 0},
        {"live, the window's end in the next month", QDate(2026, 11, 25), true, {2026, 2027}, QDate(2026, 11, 23),
         QDate(2026, 12, 28), 11, 12, "11 , 12", 0},
        {"live in August of the next school year", QDate(2027, 8, 25), true, {2027, 2028}, QDate(2027, 8, 23),
         QDate(2027, 9, 27), 8, 9, "8 , 9", 1},
        {"February of a non-leap year", QDate(2027, 2, 1), false, {2026, 2027}, QDate(2027, 2, 1), QDate(2027, 2, 28), 2,
         2, "2", 0},
        {"February of a leap year", QDate(2028, 2, 1), false, {2027, 2028}, QDate(2028, 2, 1), QDate(2028, 2, 29), 2, 2,
         "2", 0},
        {"a month of 31 days", QDate(2026, 10, 1), false, {2026, 2027}, QDate(2026, 10, 1), QDate(2026, 10, 31), 10, 10,
         "10", 0},
    };
    // The column count is the day count plus the label column. For 1 to 31 October, daysTo gives
    // 30, so there are 32 columns.
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.nazev);
        const diners::DnyMrizky dny = diners::dnyMrizky(p.start, p.odPondeli, p.rok, zadnySvatek);
        ASSERT_FALSE(dny.datumy.isEmpty());
        EXPECT_EQ(dny.datumy.first(), p.prvni);
        EXPECT_EQ(dny.datumy.last(), p.posledni);
        EXPECT_EQ(dny.pocetSloupcu(), p.prvni.daysTo(p.posledni) + 2);
        EXPECT_EQ(dny.mesicPrvni, p.mesicPrvni);
        EXPECT_EQ(dny.mesicOkna, p.mesicOkna);
        EXPECT_EQ(dny.textMesice(), p.textMesice);
        // Scanning from the last column down to 1 and overwriting on each hit leaves the lowest
        // column of another year. Column 0 holds labels and is skipped.
        int prvniMimoRok = 0;
        for (int c = dny.pocetSloupcu() - 1; c >= 1; --c) {
            if (dny.mimoRok(c))
                prvniMimoRok = c;
        }
        EXPECT_EQ(prvniMimoRok, p.prvniMimoRok);
    }
}

TEST(DnyMrizkyTest, WeekendHolidayAndOtherYearColumnsAreMarkedAndPainted)
{
    // September 2026: the 1st is a Tuesday; the 26th and 28th are holidays (a Saturday and a Monday).
    const auto svatek = [](const QDate &d) { return d.month() == 9 && (d.day() == 26 || d.day() == 28); };
    // Weekend columns are kept as "s<column>n" and holiday columns as "a<column>b". left(12)
    // therefore cuts the Sunday entry for column 13 to "s1".
    const diners::DnyMrizky zari = diners::dnyMrizky(QDate(2026, 9, 1), false, {2026, 2027}, svatek);
    EXPECT_EQ(zari.znacky.sloupceVikendu.left(12), "s5ns6ns12ns1");
    EXPECT_EQ(zari.znacky.sloupceSvatku, "a26ba28b");
    // An ordinary weekday gets no colour, while a weekend column gets 255. The 26th is both a
    // Saturday and a holiday and gets the holiday value.
    EXPECT_EQ(diners::barvaSloupce(zari, 1), std::nullopt);
    EXPECT_EQ(diners::barvaSloupce(zari, 5), 255);
    EXPECT_EQ(diners::barvaSloupce(zari, 26), 9042049) << "the holiday colour wins";
    EXPECT_EQ(diners::barvaSloupce(zari, 28), 9042049);

    // From 23 August 2027 in school year 2027-2028: August is another year's, with no holidays of its own.
    const diners::DnyMrizky srpen = diners::dnyMrizky(QDate(2027, 8, 25), true, {2027, 2028}, [](const QDate &d) {
        return d.day() == 24;   // would match 24 August as well as 24 September
    });
    // The window starts on Monday 23 August 2027, so column 10 is 1 September and column 33 is 24
    // September. The predicate also matches 24 August in column 2, but that column belongs to
    // 2026-2027, gets no holiday mark and is painted barvaMimoRok.
    EXPECT_EQ(srpen.znacky.sloupceSvatku, "a33b");
    EXPECT_EQ(diners::barvaSloupce(srpen, 2), diners::barvaMimoRok);
    EXPECT_EQ(diners::barvaSloupce(srpen, 6), diners::barvaMimoRok) << "another year's weekend";
    // Column 14 is Sunday 5 September 2027, a weekend inside the school year.
    EXPECT_EQ(diners::barvaSloupce(srpen, 14), 255);
}

TEST(MrizkaOdhlaskyTest, HeaderAndLabelsOfBothModes)
{
    MrizkaOdhlasky m;
    m.priprav(Rezim::Databaze, diners::dnyMrizky(QDate(2026, 9, 1), false, {2026, 2027}, zadnySvatek),
              {"oběd", "svačina", "večeře"});
    // Two header rows plus one row per meal name give 5 rows. September's 30 days plus the label
    // column give 31 columns.
    EXPECT_EQ(m.pocetRadku(), 5);
    EXPECT_EQ(m.pocetSloupcu(), 31);
    const QStringList popisky = {m.text(0, 0), m.text(1, 0), m.text(2, 0), m.text(4, 0)};
    EXPECT_EQ(popisky, QStringList({" den", " měsíc", "oběd", "večeře"}));
    EXPECT_EQ(m.text(0, 1), "1");
    // Row 1 shows the month only on the first day of September. Weekend days show their short
    // names in row 0 and leave row 1 blank.
    EXPECT_EQ(m.text(1, 1), ".9");
    EXPECT_EQ(m.text(0, 5), "So");
    EXPECT_EQ(m.text(1, 5), "");
    EXPECT_EQ(m.text(0, 6), "Ne");
    EXPECT_EQ(m.text(0, 30), "30");

    m.priprav(Rezim::Terminal, diners::dnyMrizky(QDate(2026, 9, 1), false, {2026, 2027}, zadnySvatek), {"oběd"});
    // Terminal mode has the two header rows, one meal row and the terminal row, and its labels are
    // padded to the right.
    EXPECT_EQ(m.pocetRadku(), 4);
    EXPECT_EQ(m.text(2, 0), "     oběd");
    EXPECT_EQ(m.text(3, 0), " terminál");
}

TEST(MrizkaOdhlaskyTest, WhichCellsToggleAndWhereTheOrderBoxOpens)
{
    // September 2026: column 5 a Saturday, 28 a holiday.
    const auto svatek = [](const QDate &d) { return d.day() == 28; };
    const diners::DnyMrizky zari = diners::dnyMrizky(QDate(2026, 9, 1), false, {2026, 2027}, svatek);

    struct Pripad {
        const char *nazev;
        Rezim rezim;
        bool druheJidlo;
        int radek, sloupec;
        const char *pred;
        const char *po;   // nullptr: does not toggle
    };
    // The cases cover cancellation codes turning into "X" and "X" going back to blank. Cells that
    // never toggle are weekend and holiday cells, a month cancelled as a whole, kind 1 while
    // druheJidlo is set, the header and label cells, and the terminal order row.
    const Pripad pripady[] = {
        {"permanent cancellation becomes the office's", Rezim::Databaze, false, 2, 3, "S", "X"},
        {"office cancellation is lifted", Rezim::Databaze, false, 2, 3, "X", " "},
        {"a standing meal is cancelled", Rezim::Databaze, false, 3, 3, " ", "X"},
        {"online cancellation", Rezim::Databaze, false, 3, 4, "i", "X"},
        {"Saturday", Rezim::Databaze, false, 2, 5, " ", nullptr},
        {"holiday", Rezim::Databaze, false, 2, 28, " ", nullptr},
        {"whole month cancelled", Rezim::Databaze, false, 2, 3, "-z-", nullptr},
        {"meal kind 1 while the second meal is ticked", Rezim::Databaze, true, 2, 3, " ", nullptr},
        {"meal kind 2 while the second meal is ticked", Rezim::Databaze, true, 3, 3, " ", "X"},
        {"header row", Rezim::Databaze, false, 0, 3, "3", nullptr},
        {"label column", Rezim::Databaze, false, 2, 0, "oběd", nullptr},
        {"terminal mode, row oběd", Rezim::Terminal, false, 2, 3, "T", "X"},
        {"terminal mode, order row", Rezim::Terminal, false, 3, 3, "1", nullptr},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.nazev);
        MrizkaOdhlasky m;
        m.priprav(p.rezim, zari, {"oběd", "svačina"});
        // Each case writes its text into a fresh grid first. A cell that does not toggle must keep
        // exactly the text it had.
        m.setText(p.radek, p.sloupec, QString::fromUtf8(p.pred));
        EXPECT_EQ(m.prepni(p.radek, p.sloupec, p.druheJidlo), p.po != nullptr);
        EXPECT_EQ(m.text(p.radek, p.sloupec), QString::fromUtf8(p.po ? p.po : p.pred));
    }

    // A day of another school year never toggles.
    MrizkaOdhlasky jiny;
    // The start goes back to Monday 30 August 2027, so column 2 is 31 August of 2026-2027 and
    // column 3 is 1 September of the next school year.
    jiny.priprav(Rezim::Terminal, diners::dnyMrizky(QDate(2027, 8, 31), true, {2026, 2027}, zadnySvatek), {});
    EXPECT_TRUE(jiny.prepni(2, 2, false)) << "31 August 2027";
    EXPECT_FALSE(jiny.prepni(2, 3, false)) << "1 September 2027";

    // The order box: terminal row of terminal mode, columns 1 to 31 only.
    MrizkaOdhlasky okno;
    // From Monday 26 October 2026 the window has 36 day columns, but only columns 1 to 31 of the
    // terminal row open the order box.
    okno.priprav(Rezim::Terminal, diners::dnyMrizky(QDate(2026, 10, 28), true, {2026, 2027}, zadnySvatek), {});
    ASSERT_EQ(okno.pocetSloupcu(), 37);
    EXPECT_TRUE(okno.maNabidku(3, 1));
    EXPECT_TRUE(okno.maNabidku(3, 31));
    EXPECT_FALSE(okno.maNabidku(3, 32));
    EXPECT_FALSE(okno.maNabidku(2, 5));
    EXPECT_FALSE(okno.maNabidku(3, 0));
    EXPECT_FALSE(jiny.maNabidku(3, 3)) << "another school year";
    MrizkaOdhlasky databaze;
    databaze.priprav(Rezim::Databaze, zari, {"oběd", "svačina"});
    // Database mode never opens the order box, even on row 3.
    EXPECT_FALSE(databaze.maNabidku(3, 3));
}

// ---- Loading and writing against the server ----

class DataOdhlaskyTest : public OdhlaskaSkola {
protected:
    // The clock is fixed at 10:30:05 on 23 September 2026, which the journal timestamps show. The
    // current directory is the temporary folder, so files the writes leave behind, such as a.txt,
    // land there; the destructor restores the old directory.
    DataOdhlaskyTest() : cas(QDateTime(QDate(2026, 9, 23), QTime(10, 30, 5)))
    {
        stara = QDir::currentPath();
        QDir::setCurrent(slozka.path());
    }
    ~DataOdhlaskyTest() override { QDir::setCurrent(stara); }

    void SetUp() override
    {
        // The school rows must exist before DataOdhlasky opens, and priprav needs data for its
        // year, holidays and meal names.
        OdhlaskaSkola::SetUp();
        data = std::make_unique<diners::DataOdhlasky>(conn, ctx);
        data->otevri();
    }

    void priprav(Rezim rezim, const QDate &start, bool odPondeli)
    {
        mrizka.priprav(rezim, diners::dnyMrizky(start, odPondeli, data->rok(), svatek()), data->nazvyJidel());
    }
    // The returned test captures this and reads data, so it is valid only while the fixture and
    // data live.
    std::function<bool(const QDate &)> svatek()
    {
        return [this](const QDate &d) { return data->jeSvatek(d); };
    }
    // The row's cells from column 1 on: "." for a blank, "z" for "-z-".
    QString radek(int r)
    {
        QString out;
        for (int c = 1; c < mrizka.pocetSloupcu(); ++c) {
            const QString t = mrizka.text(r, c);
            out += t.trimmed().isEmpty() ? QStringLiteral(".") : t == "-z-" ? QStringLiteral("z") : t;
        }
        return out;
    }
    static QString tecky(int n) { return QString(n, u'.'); }
    qint64 pocet(const QString &sql) { return hodnota(sql).toLongLong(); }
    // Journal rows ordered by date, each one row's columns joined with "|" as the expectations
    // show.
    QStringList zurnal()
    {
        return joinedRows(conn, QStringLiteral("select id, datum, jidlo, obj_p, obj_n, datcas, odkud, zapis from zmeny order by datum"));
    }

    platform::FakeTime cas;
    QTemporaryDir slozka;
    QString stara;
    std::unique_ptr<diners::DataOdhlasky> data;
    MrizkaOdhlasky mrizka;
};

TEST_F(DataOdhlaskyTest, DatabaseModeLoadsEveryMealKindOfTheMonth)
{
    // September 2026: the 5th and 6th a weekend, the 28th a holiday.
    den(eva, 9, 1, 2, "X");
    den(eva, 9, 1, 3, "S");
    // The stored "X" stays in the row. Only the grid cell of a weekend or holiday is shown blank.
    den(eva, 9, 1, 5, "X");    // on a Saturday: shown blank
    den(eva, 9, 1, 28, "i");   // on a holiday: shown blank
    den(eva, 9, 2, 4, "T");
    conn.exec(QStringLiteral("UPDATE jidlo SET zrusen='Z' WHERE id=? AND mesic=10 AND jidlo=2"), eva);

    priprav(Rezim::Databaze, QDate(2026, 9, 1), false);
    EXPECT_EQ(data->cti2(eva, mrizka), QString());
    EXPECT_EQ(data->karta(), "70EB9A0A");
    EXPECT_EQ(radek(2), ".XS" + tecky(27));
    // Meal kind 2's "T" on the 4th, in row 3.
    EXPECT_EQ(radek(3), "...T" + tecky(26));
    EXPECT_EQ(mrizka.text(2, 1), " ") << "a blank code shows as one blank";

    priprav(Rezim::Databaze, QDate(2026, 10, 1), false);
    EXPECT_EQ(data->cti2(eva, mrizka), QString());
    // October's kind 2 is cancelled as a whole, so all 31 of its cells read "-z-".
    EXPECT_EQ(radek(3), QString(31, u'z'));

    // A meal kind without its month stops the load.
    conn.exec(QStringLiteral("DELETE FROM jidlo WHERE id=? AND mesic=10 AND jidlo=2"), eva);
    // The message names the missing month and meal kind, and loading goes no further.
    EXPECT_EQ(data->cti2(eva, mrizka), "nenašel 1m j2");
}

TEST_F(DataOdhlaskyTest, DatabaseModeWritesCancellationsOnlyAndBlanksWeekendsAndHolidays)
{
    den(eva, 9, 1, 3, "S", "0");
    den(eva, 9, 1, 5, "X", "1");    // Saturday
    den(eva, 9, 1, 28, "X", "1");   // holiday
    den(eva, 9, 1, 10, "", "A");
    conn.exec(QStringLiteral("UPDATE jidlo SET zrusen='Z', den2='i' WHERE id=? AND mesic=9 AND jidlo=2"), eva);

    priprav(Rezim::Databaze, QDate(2026, 9, 1), false);
    ASSERT_EQ(data->cti2(eva, mrizka), QString());
    // Column 3 turns "S" into "X" and column 10 blank into "X". Column 11 is toggled twice and
    // ends blank, so it writes nothing new.
    EXPECT_TRUE(mrizka.prepni(2, 3, false));    // S -> X
    EXPECT_TRUE(mrizka.prepni(2, 10, false));
    EXPECT_TRUE(mrizka.prepni(2, 11, false));
    EXPECT_TRUE(mrizka.prepni(2, 11, false));   // and back
    EXPECT_EQ(data->zapis2(eva, mrizka), QString());

    // The write keeps the 3rd and 10th and blanks the stored "X" of the Saturday 5th and the
    // holiday 28th.
    EXPECT_EQ(kody(eva, 9, 1, "den"), "..X......X" + tecky(21));
    EXPECT_EQ(kody(eva, 9, 1, "jidlo"), "..0.1....A" + tecky(17) + "1...") << "order codes untouched";
    // Kind 2's stored "i" on the 2nd survives because the zrusen month is skipped.
    EXPECT_EQ(kody(eva, 9, 2, "den"), ".i" + tecky(29)) << "a month cancelled as a whole is not written";
    EXPECT_EQ(kody(ivo, 9, 1, "den"), tecky(31));
}

TEST_F(DataOdhlaskyTest, DatabaseModeWriteIsOneTransaction)
{
    priprav(Rezim::Databaze, QDate(2026, 9, 1), false);
    ASSERT_EQ(data->cti2(eva, mrizka), QString());
    // One toggle per meal kind, so the write has to touch both month rows.
    mrizka.prepni(2, 1, false);
    mrizka.prepni(3, 2, false);
    // Meal kind 2's month vanished after the load: the write fails and kind 1 is not written either.
    conn.exec(QStringLiteral("DELETE FROM jidlo WHERE id=? AND mesic=9 AND jidlo=2"), eva);
    // Kind 2's update fails after kind 1's, and the rollback also undoes kind 1.
    EXPECT_THROW(data->zapis2(eva, mrizka), db::DbError);
    EXPECT_EQ(kody(eva, 9, 1, "den"), tecky(31));
    EXPECT_FALSE(data->ZQueryJ.isActive()) << "the rows it held are stale after the rollback";

    // The next load and write find what is there.
    conn.exec(QStringLiteral("INSERT INTO jidlo (id, srok, mesic, rok, jidlo) VALUES (?, '20262027', 9, 2026, 2)"), eva);
    // The month row is back and the load is fresh, so only column 1's new toggle is written.
    ASSERT_EQ(data->cti2(eva, mrizka), QString());
    mrizka.prepni(2, 1, false);
    EXPECT_EQ(data->zapis2(eva, mrizka), QString());
    EXPECT_EQ(kody(eva, 9, 1, "den"), "X" + tecky(30));

    conn.exec(QStringLiteral("DELETE FROM zaci WHERE id=?"), eva);
    // Once the diner's zaci row is gone, zapis2 reports it by its return value instead of
    // throwing.
    EXPECT_EQ(data->zapis2(eva, mrizka), "nenašel");
}

TEST_F(DataOdhlaskyTest, TerminalModeLoadNormalisesOrdersAndWritesThemAtOnce)
{
    // October 2026 from the 1st, a Thursday: the 3rd and 4th a weekend.
    den(eva, 10, 1, 1, "X", "1");   // cancelled but ordered: "0"
    // The load normalises orders to agree with the cancellation codes. A cancelled day gets "0", a
    // standing day gets "1", and "B" is kept.
    den(eva, 10, 1, 2, "", "0");    // stands but not ordered: "1"
    den(eva, 10, 1, 3, "X", "1");   // Saturday: shown blank, left as stored
    den(eva, 10, 1, 5, "", "B");
    den(eva, 10, 1, 6, "S", "0");
    priprav(Rezim::Terminal, QDate(2026, 10, 1), false);
    EXPECT_EQ(data->ctiTerm(eva, mrizka), QString());
    EXPECT_EQ(radek(2), "X....S" + tecky(25));
    // Day 3 shows "." in the grid while its stored "1" stays, and every blank working day becomes
    // "1". The last "." is Saturday 31 October.
    EXPECT_EQ(radek(3), "01..B0111..11111..11111..11111.");
    // ctiTerm stores the normalised orders itself, before any write.
    EXPECT_EQ(kody(eva, 10, 1, "jidlo"), "011.B0111..11111..11111..11111.") << "written without Zapsat";
    EXPECT_EQ(kody(eva, 10, 1, "den"), "X.X..S" + tecky(25));
    EXPECT_EQ(pocet("select count(*) from zmeny"), 0) << "the load journals nothing";

    // A month cancelled as a whole shows "-z-"; its orders become "0", weekends and holidays aside.
    conn.exec(QStringLiteral("UPDATE jidlo SET zrusen='Z' WHERE id=? AND mesic=11 AND jidlo=1"), eva);
    priprav(Rezim::Terminal, QDate(2026, 11, 1), false);
    EXPECT_EQ(data->ctiTerm(eva, mrizka), QString());
    EXPECT_EQ(radek(2), QString(30, u'z'));
    // In November every working day's order becomes "0", while weekends and the 17th, a holiday,
    // stay blank. The stored text has one more "." for the 31st, a day November lacks.
    EXPECT_EQ(radek(3), ".00000..00000..0.000..00000..0");
    EXPECT_EQ(kody(eva, 11, 1, "jidlo"), ".00000..00000..0.000..00000..0.");
}

TEST_F(DataOdhlaskyTest, TerminalModeLoadStopsAtAMissingMonth)
{
    // The live window from Monday 23 November runs to 6 December, then on in December.
    const struct {
        // Deleting November's row stops the load at the window's first month, and deleting
        // December's row at its second.
        int mesic;   // the month row deleted
        const char *hlaseni;
    } pripady[] = {{11, "nenašel 1m"}, {12, "nenašel 2m"}};
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.hlaseni);
        // Every case starts from freshly created month rows for eva, so one case's deletion cannot
        // leak into the next.
        school.run(QStringLiteral("DELETE FROM jidlo;"));
        zalozMesice(eva, 2);
        conn.exec(QStringLiteral("DELETE FROM jidlo WHERE id=? AND mesic=? AND jidlo=1"), eva, p.mesic);
        priprav(Rezim::Terminal, QDate(2026, 11, 25), true);
        EXPECT_EQ(data->ctiTerm(eva, mrizka), p.hlaseni);
        // No day-1 order column holds a code. 1 December lies in the window and would have one if
        // normalising had begun before the load stopped.
        EXPECT_EQ(pocet("select count(*) from jidlo where jidlo1<>''"), 0) << "nothing normalised";
    }
}

TEST_F(DataOdhlaskyTest, TerminalMergeKeepsTheReasonOfACancellation)
{
    // Live window from Monday 21 December 2026: the 24th a holiday, January cancelled as a whole.
    den(eva, 12, 1, 21, "", "1");    // terminal "0": cancelled at the terminal
    den(eva, 12, 1, 22, "S", "0");   // "N": stays "S"
    den(eva, 12, 1, 23, "X", "0");   // "2": ordered menu 2
    den(eva, 12, 1, 24, "i", "0");   // holiday: blank whatever the terminal says
    den(eva, 12, 1, 25, "i", "0");   // "0": stays "i"
    den(eva, 12, 1, 28, "X", "0");   // "*": stays "X"
    den(eva, 12, 1, 29, "I", "0");   // "N": "X"
    den(eva, 12, 1, 30, "T", "0");   // "0": stays "T"
    conn.exec(QStringLiteral("UPDATE jidlo SET zrusen='Z' WHERE id=? AND mesic=1 AND jidlo=1"), eva);
    priprav(Rezim::Terminal, QDate(2026, 12, 23), true);
    ASSERT_EQ(data->ctiTerm(eva, mrizka), QString());

    // The terminal text has one character per day column from column 1, here for 21 December to 3
    // January. For example, the 29th's "N" turns the stored "I" into "X" with order "0", and the
    // 21st's "0" on a blank day gives "T".
    diners::DataOdhlasky::slucSTerminalem(mrizka, "0N200***N01111", svatek());
    EXPECT_EQ(radek(2).left(14), "TS..i..XXT.zzz");
    EXPECT_EQ(radek(3).left(14), "002.0..00010..");
    EXPECT_EQ(mrizka.znakyTerminalu, "0N200***N01111");
    EXPECT_EQ(kody(eva, 12, 1, "den").mid(20, 10), ".SXii..XIT") << "the merge reaches the rows only on Zapsat";
}

TEST_F(DataOdhlaskyTest, TerminalModeWriteJournalsEveryChangedOrderAndGivesTheCardDays)
{
    // Live window from Monday 21 September 2026: the 26th and 27th a weekend, the 28th a holiday,
    // October cancelled as a whole from column 11 on.
    den(eva, 9, 1, 21, "", "1");
    den(eva, 9, 1, 22, "X", "0");
    den(eva, 9, 1, 23, "", "A");
    den(eva, 9, 1, 26, "X", "1");   // Saturday: blanked on write
    den(eva, 9, 1, 28, "X", "");    // holiday: blanked on write
    conn.exec(QStringLiteral("UPDATE jidlo SET zrusen='Z', den3='X' WHERE id=? AND mesic=10 AND jidlo=1"), eva);
    priprav(Rezim::Terminal, QDate(2026, 9, 23), true);
    // From Monday 21 September 2026 the window runs 36 days to 26 October.
    ASSERT_EQ(mrizka.pocetSloupcu(), 37);
    ASSERT_EQ(data->ctiTerm(eva, mrizka), QString());
    // After the load the 24th and 25th are "1", the 22nd is "0" and the cancelled October days are
    // "0".
    ASSERT_EQ(radek(3).left(14), "10A11...1100..");

    // The terminal knows the 21st as not ordered; the clerk lifts the 22nd's cancellation and
    // chooses menu 2 on the 24th.
    diners::DataOdhlasky::slucSTerminalem(mrizka, "00A11**1111111", svatek());
    // Column 2, the 22nd, loses its "X", and column 4, the 24th, has its order set to "2" by hand.
    EXPECT_TRUE(mrizka.prepni(2, 2, false));
    mrizka.setText(3, 4, "2");
    QString dnyKarty;
    EXPECT_EQ(data->zapisTerm(eva, mrizka, dnyKarty), QString());
    // Card days are "*" on weekends and holidays, "0" for the cancelled October days, and
    // otherwise the written order codes.
    EXPECT_EQ(dnyKarty, "01A21***1100**") << "a cancelled month goes as \"0\"";

    // The 21st becomes "T" from the terminal's "0". The 22nd's cancellation is lifted, and the
    // Saturday 26th and holiday 28th are blanked.
    EXPECT_EQ(kody(eva, 9, 1, "den"), tecky(20) + "T" + tecky(10));
    EXPECT_EQ(kody(eva, 9, 1, "jidlo"), tecky(20) + "01A21...11.");
    EXPECT_EQ(kody(eva, 10, 1, "den").left(4), "..X.") << "the cancelled month's days are not stored";
    EXPECT_EQ(kody(eva, 10, 1, "jidlo").left(4), "00..");

    const QString kdy = QStringLiteral("|23.9.2026 10:30:05|x|23.9.2026 10:30:05");
    // There is one journal row per changed order: the 21st 1 to 0, the 22nd 0 to 1, the 24th 1 to
    // 2, and the Saturday 26th 1 to blank.
    EXPECT_EQ(zurnal(), QStringList({"7|2026-09-21|1|1|0" + kdy, "7|2026-09-22|1|0|1" + kdy, "7|2026-09-24|1|1|2" + kdy,
                                     "7|2026-09-26|1|1|" + kdy}));
    EXPECT_TRUE(QFile::exists(QStringLiteral("a.txt"))) << "the journal statement is kept";

    // Writing again changes nothing and journals nothing.
    QString znovu;
    // After the first write nothing differs from what is stored, so no journal row is added.
    EXPECT_EQ(data->zapisTerm(eva, mrizka, znovu), QString());
    EXPECT_EQ(znovu, dnyKarty);
    EXPECT_EQ(pocet("select count(*) from zmeny"), 4);
}

TEST_F(DataOdhlaskyTest, AWindowAcross31AugustNeverWritesIntoAnotherSchoolYear)
{
    // Monday 30 August 2027: the 30th and 31st belong to this school year, September 2027 to the next.
    den(eva, 8, 1, 30, "X", "1");
    den(eva, 9, 1, 1, "S", "0");    // September 2026, the old row
    zalozMesice(eva, 1, QStringLiteral("20272028"));
    // The clock gives school year 2026-2027. The window from Monday 30 August 2027 has 32 day
    // columns, and only columns 1 and 2 belong to that year.
    priprav(Rezim::Terminal, QDate(2027, 9, 1), true);
    ASSERT_EQ(mrizka.pocetSloupcu(), 33);
    EXPECT_EQ(mrizka.dny().textMesice(), "8 , 9");
    ASSERT_EQ(data->ctiTerm(eva, mrizka), QString());
    EXPECT_EQ(radek(2), "X" + tecky(31));
    // The load normalised 30 August to "0" because it is cancelled, and 31 August to "1".
    EXPECT_EQ(radek(3), "01" + tecky(30));
    EXPECT_EQ(mrizka.text(2, 3), QString()) << "another school year's day shows nothing";
    EXPECT_FALSE(mrizka.prepni(2, 3, false));

    // Only the first two characters reach the grid. The terminal's "1" lifts the 30th's "X".
    diners::DataOdhlasky::slucSTerminalem(mrizka, "1101N**11111**", svatek());
    EXPECT_EQ(radek(2).left(4), "....") << "the terminal's days of the next year are not merged";
    QString dnyKarty;
    EXPECT_EQ(data->zapisTerm(eva, mrizka, dnyKarty), QString());
    EXPECT_EQ(dnyKarty, "1101N**11111**") << "the next year's days go back as the terminal had them";
    EXPECT_EQ(kody(eva, 8, 1, "den").right(2), "..");
    EXPECT_EQ(kody(eva, 8, 1, "jidlo").right(2), "11");
    // September 2026 has the same month number as the window's September 2027, yet its row keeps
    // its codes.
    EXPECT_EQ(kody(eva, 9, 1, "den"), "S" + tecky(30)) << "the old September row";
    EXPECT_EQ(kody(eva, 9, 1, "jidlo"), "0" + tecky(30));
    EXPECT_EQ(kody(eva, 9, 1, "den", "20272028") + kody(eva, 9, 1, "jidlo", "20272028"), tecky(62))
        << "the next year's rows are not ours either";
    // Only the 30th changes its order, from the load's "0" to "1". The 31st was already "1".
    EXPECT_EQ(zurnal().size(), 1) << "30 August only";
}

}  // namespace
