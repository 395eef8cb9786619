// The DBF dataset in a grid and as the rows of a print.
#include "platform/dbfmodel.h"

#include "dbf/create.h"
#include "dbf/dataset.h"
#include "test_app.h"

#include <QTableView>

namespace {

// Fixture with a DBF table of five fields (numeric ID, 20-character JMENO, KC with two decimals, a
// date and VS text) and three records, shared by the grid and print tests.
class DbfModelTest : public TempDirTest {
protected:
    void SetUp() override
    {
        testApp();
        const std::vector<dbf::FieldDef> fields = {
            {"ID", 'N', 5}, {"JMENO", 'C', 20}, {"KC", 'N', 10, 2}, {"DATUM", 'D'}, {"VS", 'C', 10}};
        ASSERT_EQ(dbf::DbfCreateTable(path("GRID.DBF").toStdString(), fields), dbf::Result::Ok);
        db.SetDatabaseName(dir.path().toStdString());
        table.SetDatabase(&db);
        table.SetTableName("GRID");
        table.Open();
        // Names go in as raw 8-bit bytes; the grid test expects the model to show them as the
        // Unicode names it checks.
        add(1, "Nov\xE1k Ji\xF8\xED", {1250, 2}, "2019-09-01", "1909051201");
        // An empty date and a zero amount give the cases for an empty cell and for the amount
        // filter.
        add(2, "\x8Elu\x9Do\x75\xE8k\xFD", {0, 2}, "", "1909051202");
        // A negative amount on a leap day, read back as -3.25 and 29.02.2020.
        add(3, "Dvo\xF8\xE1k", {-325, 2}, "2020-02-29", "1909051203");
    }
    // Appends and posts one record; kc is a value with its scale, so {1250, 2} is 12.50 and {-325,
    // 2} is -3.25.
    void add(int id, const char *jmeno, dbf::Decimal kc, const char *datum, const char *vs)
    {
        table.Append();
        table.FieldByName("ID").SetAsInteger(id);
        table.FieldByName("JMENO").SetAsString(jmeno);
        table.FieldByName("KC").SetAsDecimal(kc);
        table.FieldByName("DATUM").SetAsString(datum);
        table.FieldByName("VS").SetAsString(vs);
        table.Post();
    }
    // Display text of a cell, read through the default role.
    QString cell(const QAbstractItemModel &m, int row, int column) const
    {
        return m.data(m.index(row, column)).toString();
    }

    dbf::TDsDatabase db;
    dbf::TDsDbfTable table;
};

TEST_F(DbfModelTest, GridShowsAndEditsTheTable)
{
    platform::DbfTableModel model(table);
    QStringList errors;
    model.setErrorHandler([&](const QString &e) { errors << e; });
    QTableView grid;
    grid.setModel(&model);
    grid.show();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("JMENO"));
    EXPECT_EQ(cell(model, 0, 1), QStringLiteral("Novák Jiří"));
    EXPECT_EQ(cell(model, 1, 1), QStringLiteral("Žluťoučký"));
    // Amounts show their two declared decimals, and dates show as day.month.year although the file
    // holds 2020-02-29.
    EXPECT_EQ(cell(model, 0, 2), QStringLiteral("12.50"));
    EXPECT_EQ(cell(model, 2, 3), QStringLiteral("29.02.2020"));
    EXPECT_EQ(cell(model, 1, 3), QString());

    // Typing into cells writes the record.
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("Šťastný Ľubomír")));
    // A decimal comma is accepted and stored as 99.50, and 1.9.2024 is read day first.
    EXPECT_TRUE(model.setData(model.index(1, 2), QStringLiteral("99,5")));
    EXPECT_TRUE(model.setData(model.index(1, 3), QStringLiteral("1.9.2024")));
    // Record numbers start at 1, so record 2 is the edited second row.
    table.SetRecNo(2);
    EXPECT_EQ(table.FieldByName("JMENO").AsString(), "\x8A\x9D" "astn\xFD \xBC" "ubom\xEDr");
    EXPECT_EQ(table.FieldByName("KC").AsString(), "99.50");
    EXPECT_EQ(table.FieldByName("DATUM").AsString(), "2024-09-01");
    EXPECT_TRUE(errors.isEmpty());

    // What does not fit is refused with a message and changes nothing.
    EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("dvanáct")));
    EXPECT_FALSE(model.setData(model.index(0, 3), QStringLiteral("31.2.2024")));
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("Jan ☺")));
    EXPECT_EQ(errors.size(), 3);
    EXPECT_EQ(cell(model, 0, 2), QStringLiteral("12.50"));

    // The table's filter decides the rows.
    table.SetFilter("kc>0");
    table.SetFiltered(true);
    ASSERT_EQ(model.rowCount(), 2);
    // After the edits record 2 holds 99.50, so kc>0 drops only record 3 and row 1 is still record
    // 2.
    EXPECT_EQ(model.recNoOfRow(1), 2);
    table.Close();
    // A closed table leaves the model with no rows rather than stale ones.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DbfModelTest, PrintRowsHaveTheShapeOfQueryRows)
{
    // Only record 3 matches this filter.
    table.SetFilter("vs='1909051203'");
    table.SetFiltered(true);
    const platform::ReportData one = platform::dbfReportData(table);
    EXPECT_EQ(one.fieldNames, (QStringList{"ID", "JMENO", "KC", "DATUM", "VS"}));
    ASSERT_EQ(one.rows.size(), 1);
    // Print rows carry stored values, 2020-02-29 and -3.25, not the grid's display forms.
    EXPECT_EQ(one.rows[0], (QStringList{"3", "Dvořák", "-3.25", "2020-02-29", "1909051203"}));
    table.SetFiltered(false);
    EXPECT_EQ(platform::dbfReportData(table).rows.size(), 3);
    table.SetRecNo(2);
    // The second argument limits the data to the current record, record 2 here.
    const platform::ReportData current = platform::dbfReportData(table, true);
    ASSERT_EQ(current.rows.size(), 1);
    EXPECT_EQ(current.rows[0].value(1), QStringLiteral("Žluťoučký"));
    EXPECT_EQ(current.rows[0].value(3), QString());
}

}  // namespace
