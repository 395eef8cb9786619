/*
 * Builds GRID.DBF, a table of five fields and three records, in a fresh folder for each test. The
 * grid, title and print tests open it through the fixture's table and db, and read displayed cells
 * with cell().
 */
#pragma once

// A DBF table of three records (numbers, texts, a date) in a fresh folder, for grid tests.
#include "dbf/create.h"
#include "dbf/dataset.h"
#include "../test_app.h"

#include <QAbstractItemModel>

class DbfModelTest : public TempDirTest {
protected:
    void SetUp() override
    {
        testApp();
        const std::vector<dbf::FieldDef> fields = {
            {"ID", 'N', 5}, {"JMENO", 'C', 20}, {"KC", 'N', 10, 2}, {"DATUM", 'D'}, {"VS", 'C', 10}};
        // An ASSERT here stops the test before a table is opened on a file that was never made.
        ASSERT_EQ(dbf::DbfCreateTable(path("GRID.DBF").toStdString(), fields), dbf::Result::Ok);
        db.SetDatabaseName(dir.path().toStdString());
        table.SetDatabase(&db);
        table.SetTableName("GRID");
        table.Open();
        // Names are raw 8-bit bytes, as the table stores them. Record 2 has a zero amount and an
        // empty date, record 3 a negative amount and a leap day, and each VS differs so that a
        // filter can pick out one record.
        add(1, "Nov\xE1k Ji\xF8\xED", {1250, 2}, "2019-09-01", "1909051201");
        add(2, "\x8Elu\x9Do\x75\xE8k\xFD", {0, 2}, "", "1909051202");
        add(3, "Dvo\xF8\xE1k", {-325, 2}, "2020-02-29", "1909051203");
    }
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
    QString cell(const QAbstractItemModel &m, int row, int column) const
    {
        return m.data(m.index(row, column)).toString();
    }

    dbf::TDsDatabase db;
    dbf::TDsDbfTable table;
};

