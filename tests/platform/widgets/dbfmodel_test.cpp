// The DBF dataset in a grid and as the rows of a print.
#include "platform/widgets/dbfmodel.h"
#include "platform/dbffiles/dbftable.h"

#include "dbfmodel_fixture.h"
#include "tests/support/modelcheck.h"

#include <QTableView>

namespace {

TEST_F(DbfModelTest, GridShowsAndEditsTheTable)
{
    platform::DbfTableModel model(table);
    testsupport::ModelCheck check(&model);
    QStringList errors;
    // Each refused edit below is expected to add one message here, three in all.
    model.setErrorHandler([&](const QString &e) { errors << e; });
    QTableView grid;
    grid.setModel(&model);
    grid.show();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("JMENO"));
    EXPECT_EQ(cell(model, 0, 1), QStringLiteral("Novák Jiří"));
    EXPECT_EQ(cell(model, 1, 1), QStringLiteral("Žluťoučký"));
    // Amounts show with a decimal comma: {1250, 2} from the fixture reads 12,50, and {-325, 2}
    // reads -3,25.
    EXPECT_EQ(cell(model, 0, 2), QStringLiteral("12,50"));
    EXPECT_EQ(cell(model, 2, 2), QStringLiteral("-3,25"));
    // Dates show as day.month.year, and an empty date shows as an empty string.
    EXPECT_EQ(cell(model, 2, 3), QStringLiteral("29.02.2020"));
    EXPECT_EQ(cell(model, 1, 3), QString());

    // Typing into cells writes the record.
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("Šťastný Ľubomír")));
    // A comma is accepted on input and the field keeps two decimals, so 99,5 is stored as 99.50.
    EXPECT_TRUE(model.setData(model.index(1, 2), QStringLiteral("99,5")));
    EXPECT_TRUE(model.setData(model.index(1, 3), QStringLiteral("1.9.2024")));
    // Row 1 is record 2, because records are numbered from one.
    table.SetRecNo(2);
    EXPECT_EQ(table.FieldByName("JMENO").AsString(), "\x8A\x9D" "astn\xFD \xBC" "ubom\xEDr");
    EXPECT_EQ(table.FieldByName("KC").AsString(), "99.50");
    EXPECT_EQ(table.FieldByName("DATUM").AsString(), "2024-09-01");
    EXPECT_TRUE(errors.isEmpty());

    // What does not fit is refused with a message and changes nothing.
    EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("dvanáct")));
    // A word for a number, 31 February and a text with a character the field does not take are
    // each refused, and the first row's amount still reads 12,50.
    EXPECT_FALSE(model.setData(model.index(0, 3), QStringLiteral("31.2.2024")));
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("Jan ☺")));
    EXPECT_EQ(errors.size(), 3);
    EXPECT_EQ(cell(model, 0, 2), QStringLiteral("12,50"));

    // The table's filter decides the rows.
    table.SetFilter("kc>0");
    // With kc>0, record 3 (-3.25) drops out and records 1 and 2 remain, so row 1 maps to record 2.
    table.SetFiltered(true);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.recNoOfRow(1), 2);
    // Once the table is closed, the model has no rows.
    table.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DbfModelTest, PrintRowsHaveTheShapeOfQueryRows)
{
    table.SetFilter("vs='1909051203'");
    table.SetFiltered(true);
    const platform::ReportData one = platform::dbfReportData(table);
    EXPECT_EQ(one.fieldNames, (QStringList{"ID", "JMENO", "KC", "DATUM", "VS"}));
    ASSERT_EQ(one.rows.size(), 1);
    // Print rows hold the stored text, with a decimal point and year-month-day dates, not the
    // grid's display form.
    EXPECT_EQ(one.rows[0], (QStringList{"3", "Dvořák", "-3.25", "2020-02-29", "1909051203"}));
    table.SetFiltered(false);
    EXPECT_EQ(platform::dbfReportData(table).rows.size(), 3);
    table.SetRecNo(2);
    // With true, only the current record (record 2) is taken, and its empty date gives an empty
    // string.
    const platform::ReportData current = platform::dbfReportData(table, true);
    ASSERT_EQ(current.rows.size(), 1);
    EXPECT_EQ(current.rows[0].value(1), QStringLiteral("Žluťoučký"));
    EXPECT_EQ(current.rows[0].value(3), QString());
}

}  // namespace
