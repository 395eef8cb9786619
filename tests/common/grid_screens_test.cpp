// What the clerk reads in a grid: dates, date-times and amounts in Czech form, columns wide enough,
// and typed values that reach the database as meant.
#include "common/context.h"
#include "common/dbgrid.h"
#include "common/directoryedit.h"
#include "common/querymodel.h"
#include "common/tridy.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/inifile.h"
#include "platform/widgets/formstorage.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "tests/support/modelcheck.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// Model column indexes, in the order of the setColumns list in SetUp.
enum Sloupec { kDen, kCas, kCastka, kPocet, kZapis, kText };

// A table with a column of every kind the grids show, three rows.
class GridScreensTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        // Row 1 has every kind filled. Row 2 has no date or time and zero amounts, so it gives
        // empty and zero cells. Row 3 has a negative amount and a zapis text that is no date.
        // zapis stores date-times as free text in two forms.
        school.run(QStringLiteral(
            "CREATE TABLE mrizka (id INT NOT NULL PRIMARY KEY, den DATE NULL, cas DATETIME NULL,"
            " castka DECIMAL(10,2) NOT NULL DEFAULT 0, pocet INT NOT NULL DEFAULT 0,"
            " zapis VARCHAR(30) NOT NULL DEFAULT '', popis VARCHAR(20) NOT NULL DEFAULT '');"
            "INSERT INTO mrizka VALUES"
            " (1, '2026-12-05', '2026-12-05 08:05:09', 1234.50, 7, '2026-12-15 8:05:00', 'oběd'),"
            " (2, NULL, NULL, 0, 0, '15.12.2026 14:30:00', ''),"
            " (3, '2027-01-31', '2027-01-31 23:59:00', -12.05, 12, 'ručně', 'x');"));
        query.setSql(QStringLiteral("select den, cas, castka, pocet, zapis, popis, id from mrizka order by id"));
        query.open();
        // Errors are collected instead of shown in a box, so the tests can compare the exact Czech
        // messages.
        model.setErrorHandler([this](const QString &text) { errors << text; });
        // Each column is given a width of 40; zapis is a text column formatted as a DateTime, so
        // text that reads as a date is shown in Czech form.
        model.setColumns({
            {QStringLiteral("den"), QStringLiteral("Den"), 40},
            {QStringLiteral("cas"), QStringLiteral("Čas"), 40},
            {QStringLiteral("castka"), QStringLiteral("Částka"), 40},
            {QStringLiteral("pocet"), QStringLiteral("Počet"), 40},
            {QStringLiteral("zapis"), QStringLiteral("Zapsáno"), 40, true, common::CellFormat::DateTime},
            {QStringLiteral("popis"), QStringLiteral("Popis"), 40},
        });
    }

    QString stored(const QString &column, int id)
    {
        // db::Name passes the column as a name rather than a value, and ifnull turns NULL into the
        // text 'NULL' so a cleared date can be compared.
        return firstValue(conn, db::sql(conn, QStringLiteral("select ifnull(?, 'NULL') from mrizka where id=?"),
                                        db::Name(column), id));
    }

    db::Query query{conn};
    common::QueryModel model{query};
    ModelCheck check{&model};
    QStringList errors;
};

TEST_F(GridScreensTest, ValuesShowAsTheClerkWritesThem)
{
    // shown is the DisplayRole text and edited the EditRole text. Times show without seconds but
    // are edited with them, and zapis is shown reformatted but edited as stored.
    const struct {
        int row;
        int column;
        const char *shown;
        const char *edited;
    } cases[] = {
        {0, kDen, "5.12.2026", "5.12.2026"},
        {0, kCas, "5.12.2026 8:05", "5.12.2026 8:05:09"},
        {0, kCastka, "1234,50", "1234,50"},
        {0, kPocet, "7", "7"},
        {0, kZapis, "15.12.2026 8:05", "2026-12-15 8:05:00"},   // a text column is edited as stored
        {0, kText, "oběd", "oběd"},
        {1, kDen, "", ""},
        {1, kCas, "", ""},
        {1, kCastka, "0,00", "0,00"},
        {1, kZapis, "15.12.2026 14:30", "15.12.2026 14:30:00"},
        {2, kCas, "31.1.2027 23:59", "31.1.2027 23:59:00"},
        {2, kCastka, "-12,05", "-12,05"},
        {2, kZapis, "ručně", "ručně"},   // not a date: as it stands
    };
    for (const auto &c : cases) {
        const QModelIndex cell = model.index(c.row, c.column);
        const QString what = QStringLiteral("row %1 column %2").arg(c.row).arg(c.column);
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString::fromUtf8(c.shown)) << what.toStdString();
        EXPECT_EQ(cell.data(Qt::EditRole).toString(), QString::fromUtf8(c.edited)) << what.toStdString();
    }
    // Amounts and counts are right-aligned; dates and text give no alignment, so the view's
    // default applies.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    EXPECT_EQ(model.index(0, kCastka).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), right);
    EXPECT_EQ(model.index(0, kPocet).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), right);
    EXPECT_FALSE(model.index(0, kDen).data(Qt::TextAlignmentRole).isValid());
    EXPECT_FALSE(model.index(0, kText).data(Qt::TextAlignmentRole).isValid());
}

TEST_F(GridScreensTest, TypedValuesReachTheDatabase)
{
    const struct {
        int column;
        const char *typed;
        const char *field;
        const char *stored;
    } cases[] = {
        {kDen, "15.3.2027", "den", "2027-03-15"},
        {kDen, "05.03.2027", "den", "2027-03-05"},
        {kDen, "010427", "den", "2027-04-01"},   // as the date fields take it
        {kDen, "", "den", "NULL"},
        {kCas, "15.3.2027 8:30", "cas", "2027-03-15 08:30:00"},
        {kCas, "5.12.2026 8:05:09", "cas", "2026-12-05 08:05:09"},   // the edit text, left as it was
        {kCas, "29.3.2026 2:30", "cas", "2026-03-29 02:30:00"},      // the hour clocks skip in spring
        {kCas, "16.3.2027", "cas", "2027-03-16 00:00:00"},
        {kCas, "17.03.27 7:05", "cas", "2027-03-17 07:05:00"},
        {kCastka, "12,5", "castka", "12.50"},
        {kPocet, "8", "pocet", "8"},
        {kCastka, "-12,50", "castka", "-12.50"},
        {kCastka, "12,340", "castka", "12.34"},
        {kPocet, "9,00", "pocet", "9"},
        {kZapis, "2026-12-16 9:00:00", "zapis", "2026-12-16 9:00:00"},
        {kText, "večeře", "popis", "večeře"},
    };
    for (const auto &c : cases) {
        const QString what = QString::fromUtf8(c.typed);
        // A refusal prints the collected errors, so a failing case shows the model's own message.
        ASSERT_TRUE(model.setData(model.index(0, c.column), what)) << c.typed << ": " << errors.join(u'\n').toStdString();
        ASSERT_TRUE(model.postRecord()) << c.typed << ": " << errors.join(u'\n').toStdString();
        EXPECT_EQ(stored(QString::fromUtf8(c.field), 1), QString::fromUtf8(c.stored)) << c.typed;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(GridScreensTest, ImpossibleValuesAreRefusedInCzech)
{
    const struct {
        int column;
        const char *typed;
        const char *message;
    } cases[] = {
        {kDen, "31.2.2027", "„31.2.2027“ není datum (sloupec Den). Zapište ho jako den.měsíc.rok, například 15.3.2027."},
        {kDen, "zítra", "„zítra“ není datum (sloupec Den). Zapište ho jako den.měsíc.rok, například 15.3.2027."},
        {kCas, "15.3.2027 25:00",
         "„15.3.2027 25:00“ není datum (sloupec Čas). Zapište ho jako den.měsíc.rok hodiny:minuty, například "
         "15.3.2027 8:30."},
        {kCastka, "12,5x", "„12,5x“ není číslo (sloupec Částka)."},
        {kCastka, "12,345", "„12,345“ není číslo (sloupec Částka)."},   // not rounded to 12,35
        {kCastka, "1 234,50", "„1 234,50“ není číslo (sloupec Částka)."},
        {kPocet, "7,5", "„7,5“ není číslo (sloupec Počet)."},
    };
    for (const auto &c : cases) {
        errors.clear();
        // Errors are cleared per case so each refusal must give exactly one message. It must also
        // leave the model out of edit mode.
        EXPECT_FALSE(model.setData(model.index(0, c.column), QString::fromUtf8(c.typed))) << c.typed;
        EXPECT_EQ(errors, QStringList({QString::fromUtf8(c.message)})) << c.typed;
        EXPECT_FALSE(model.isEditing()) << c.typed;
    }
    // Row 1 keeps its original values after all the refusals.
    EXPECT_EQ(stored(QStringLiteral("den"), 1), "2026-12-05");
    EXPECT_EQ(stored(QStringLiteral("cas"), 1), "2026-12-05 08:05:09");
    EXPECT_EQ(stored(QStringLiteral("castka"), 1), "1234.50");
    EXPECT_EQ(stored(QStringLiteral("pocet"), 1), "7");
}

// Neither a title nor a usual value is cut: the width the program gives is only the least.
TEST_F(GridScreensTest, ColumnsFitTheirTitleAndValues)
{
    common::DbGrid grid;
    // setQueryModel sizes the columns: each at least its header's size hint and wider than every
    // value's text in the grid's font.
    grid.setQueryModel(&model);
    const QFontMetrics fm = grid.fontMetrics();
    for (int c = 0; c < model.columnCount(); ++c) {
        EXPECT_GE(grid.columnWidth(c), grid.horizontalHeader()->sectionSizeHint(c)) << c;
        for (int r = 0; r < model.rowCount(); ++r)
            EXPECT_GT(grid.columnWidth(c), fm.horizontalAdvance(model.index(r, c).data().toString()))
                << "row " << r << " column " << c;
    }
    // Popis values are short, so its width is max(40, header hint): the given 40 unless the title
    // needs more.
    EXPECT_EQ(grid.columnWidth(kText), std::max(40, grid.horizontalHeader()->sectionSizeHint(kText)))
        << "a short value leaves the given width";
}

// The class list from the menu on a 1280 px wide screen: every price column shows its title and its
// prices whole, and all in sight.
TEST(GridScreensClassList, PriceColumnsShowTitlesAndPricesWhole)
{
    TestDatabase school;
    // Names three extra prices and fills sazba2, sazba6 and cena1, so those columns have titles
    // and sazba2 has a wide value.
    school.run(QStringLiteral(
        "INSERT INTO dni (srok, pocetjidel, cena1, cena2, cena3) VALUES ('20262027', 2, 'Mléko', 'Pitný režim', 'Ovoce');"
        "INSERT INTO ceny (srok, trida, OZNACENI, sazba, sazba2, sazba6, cena1) VALUES"
        " ('20262027','5','pátá',30.00, 1234.50, 33.50, 28.00);"));
    db::Connection conn(school.settings());
    common::ProgramContext ctx;
    ctx.srok = QStringLiteral("20262027");
    ctx.pocetjidel = 2;
    ctx.ZConnection1 = &conn;
    TFtridy form(ctx);
    platform::ModalDriver driver([&](QDialog &) {
        const common::DbGrid &grid = *form.DBGrid1();
        const common::QueryModel &m = *grid.queryModel();
        const QFontMetrics fm = grid.fontMetrics();
        int shown = 0;
        for (int c = 0; c < m.columnCount(); ++c) {
            if (grid.isColumnHidden(c))
                continue;
            ++shown;
            const QString title = m.headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(grid.columnWidth(c), grid.horizontalHeader()->sectionSizeHint(c)) << title.toStdString();
            EXPECT_GT(grid.columnWidth(c), fm.horizontalAdvance(m.index(0, c).data().toString())) << title.toStdString();
        }
        EXPECT_EQ(shown, 14) << "six, the seven prices and the second meal's rate";
        int sirka = 0;
        for (int c = 0; c < m.columnCount(); ++c)
            sirka += grid.isColumnHidden(c) ? 0 : grid.columnWidth(c);
        // The in-sight check only holds on a screen at least 1280 px wide, so the test stops on a
        // narrower one.
        ASSERT_GE(form.screen()->availableGeometry().width(), 1280);
        EXPECT_GE(grid.viewport()->width(), sirka) << "on a 1280 px screen every column, \"Sazba 2\" too, is in sight";
        // Column 13 shows the stored 1234.50 with a decimal comma.
        EXPECT_EQ(m.index(0, 13).data().toString(), "1234,50");
        platform::clickButton(form, QStringLiteral("OK"));
    });
    form.otevriZMenu();
    EXPECT_EQ(driver.shown(), QStringList({"Seznam tříd"}));
}

// Folder fields start empty with a grey hint; a hint stored as text by an earlier version
// reads back as no folder, and both count as no folder chosen.
TEST(GridScreensFolderField, HintIsNoText)
{
    QTemporaryDir program;
    // Stored settings go under the temporary program folder for this test; the empty path at the
    // end undoes this for later tests.
    platform::setProgramDir(program.path());
    {
        // The block ends this storage object before the edits load from a new one.
        platform::FormStorage storage(QStringLiteral("TFtest"));
        storage.writeString(QStringLiteral("stara_Text"), QStringLiteral("Vyberte cíl"));
        storage.writeString(QStringLiteral("zvolena_Text"), QStringLiteral("/data/banka"));
    }
    const struct {
        const char *name;
        const char *text;
        bool untouched;
    } cases[] = {
        {"nova", "", true},
        {"stara", "", true},
        {"zvolena", "/data/banka", false},
    };
    for (const auto &c : cases) {
        common::DirectoryEdit edit;
        edit.setObjectName(QString::fromUtf8(c.name));
        edit.load(platform::FormStorage(QStringLiteral("TFtest")));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(edit.placeholderText(), "Vyberte cíl") << c.name;
        EXPECT_EQ(edit.isUntouched(), c.untouched) << c.name;
    }
    common::DirectoryEdit typed;
    // Even typed by hand, text equal to the hint counts as no folder.
    typed.setText(QStringLiteral("Vyberte cíl"));
    EXPECT_TRUE(typed.isUntouched()) << "the hint typed as text is no folder either";
    platform::setProgramDir(QString());
}

}  // namespace
