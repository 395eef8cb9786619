// The grids' table models under Qt's model tester where their rows come and go: every signal they
// send names rows and columns they have.
#include "common/querymodel.h"
#include "platform/db/query.h"
#include "platform/widgets/dbfmodel.h"
#include "tests/platform/widgets/dbfmodel_fixture.h"
#include "tests/support/modelcheck.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"

using namespace testsupport;

namespace {

using QueryModelRowsTest = SchoolDbTest;

// From no rows to a first one and back: the rows the grid counts follow the new row, its post
// and its delete.
TEST_F(QueryModelRowsTest, TakesAFirstRowAndLosesItAgain)
{
    school.run(QStringLiteral("CREATE TABLE mrizka (id INT NOT NULL PRIMARY KEY, popis VARCHAR(20) NOT NULL DEFAULT '')"));
    db::Query query(conn);
    query.setSql(QStringLiteral("select popis, id from mrizka order by id"));
    query.open();
    common::QueryModel model(query);
    QStringList errors;
    model.setErrorHandler([&](const QString &text) { errors << text; });
    ModelCheck check(&model);
    model.setColumns({{QStringLiteral("popis"), QStringLiteral("Popis"), 40}});
    ASSERT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.currentRow(), -1);

    ASSERT_TRUE(model.insertRecord());
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.currentRow(), 0);
    query.field(QStringLiteral("id")).setInteger(4);
    ASSERT_TRUE(model.setData(model.index(0, 0), QStringLiteral("nový")));
    ASSERT_TRUE(model.postRecord()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(joinedRows(conn, QStringLiteral("select id, popis from mrizka")), QStringList({"4|nový"}));

    ASSERT_TRUE(model.deleteRecord());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.currentRow(), -1);
    EXPECT_FALSE(model.editRecord());
    EXPECT_EQ(errors, QStringList({QStringLiteral("Není vybrán žádný záznam.")}));
    EXPECT_EQ(firstValue(conn, QStringLiteral("select count(*) from mrizka")), "0");
}

// Titles given while the table is closed change no header: the model shows no columns then.
TEST_F(DbfModelTest, TitlesOfAClosedTableChangeNoHeader)
{
    platform::DbfTableModel model(table);
    ModelCheck check(&model);
    table.Close();
    ASSERT_EQ(model.columnCount(), 0);
    model.setTitles({{QStringLiteral("JMENO"), QStringLiteral("Jméno")}});
    table.Open();
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Jméno"));
}

}  // namespace
