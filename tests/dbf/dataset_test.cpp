// The folder and dataset components over real files.
#include "dbf/dataset.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

using namespace dbf;
using namespace dbftest;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(OBEDAR_SOURCE_DIR) / "tests/dbf/fixtures";

class dbf_DatasetTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        db_.SetDatabaseName(dir_.string());
        table_.SetDatabase(&db_);
        table_.SetTableName("data.DBF");
    }
    // Five records ID 1..5, NAME REC1..REC5.
    void writeTable(std::vector<bool> deleted = {}) {
        TableSpec t = SmallTable(5);
        t.deleted = std::move(deleted);
        write("DATA.DBF", BuildDbf(t));
    }
    std::vector<std::int64_t> visible() {
        std::vector<std::int64_t> out;
        for (table_.First(); !table_.Eof(); table_.Next()) out.push_back(table_.RecNo());
        return out;
    }
    std::string error(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    TDsDatabase db_;
    TDsDbfTable table_;
};

TEST_F(dbf_DatasetTest, FileNameFromFolderAndTableName) {
    std::string asked;
    db_.SetPathResolver([&](const std::string& name) {
        asked = name;
        return name;
    });
    struct Case {
        const char *folder, *table, *file;
    };
    const Case cases[] = {{"C", "DISKETA.DBF", "C:\\DISKETA.dbf"},
                          {"kb\\", "DISKETA.DBF", "kb\\DISKETA.dbf"},
                          {"c:\\data", "jidlo", "c:\\data\\jidlo.dbf"},
                          {"", "SLO1005.dbf", "SLO1005.dbf"}};
    for (const Case& c : cases) {
        db_.SetDatabaseName(c.folder);
        table_.SetTableName(c.table);
        EXPECT_EQ(table_.FileName(), c.file) << c.folder;
        EXPECT_EQ(asked, c.file);
    }
}

TEST_F(dbf_DatasetTest, OpensTheFileWhateverItsLetterCase) {
    writeTable();
    table_.Open();
    EXPECT_EQ(visible(), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(table_.FieldByName("name").AsString(), "REC5");
    EXPECT_TRUE(table_.Eof());
}

TEST_F(dbf_DatasetTest, RefusalsNameTheComponent) {
    TDsDbfTable loose("Dbf7");
    EXPECT_EQ(error([&] { loose.Open(); }), "Dbf7: Missing Database property");
    loose.SetDatabase(&db_);
    EXPECT_EQ(error([&] { loose.Open(); }), "Dbf7: Missing TableName property");
    TDsDatabase unnamed("DsDatabase2");
    table_.SetDatabase(&unnamed);
    EXPECT_EQ(error([&] { table_.Open(); }), "DsDatabase2: Database name missing");
    table_.SetDatabase(&db_);
    EXPECT_EQ(error([&] { table_.Open(); }), "Cannot open file");
    EXPECT_FALSE(table_.Active());
    writeTable();
    table_.Open();
    for (const auto& set : std::vector<std::function<void()>>{[&] { table_.SetTableName("X"); },
                                                              [&] { table_.SetExclusive(true); },
                                                              [&] { table_.SetReadOnly(true); },
                                                              [&] { table_.SetBufferRecords(5); },
                                                              [&] { table_.SetDatabase(nullptr); }})
        EXPECT_EQ(error(set), "Dbf1: Cannot perform this operation on an open dataset");
    EXPECT_EQ(error([&] { table_.FieldByName("ID").SetAsInteger(1); }), "Dbf1: Dataset not in edit or insert mode");
    EXPECT_EQ(error([&] { table_.FieldByName("NOPE"); }), "Dbf1: Field 'NOPE' not found");
}

TEST_F(dbf_DatasetTest, RecordNumbersAndCountIgnoreDeletedAndFiltered) {
    writeTable({true, true, false, false, false});
    table_.Open();
    EXPECT_EQ(table_.RecNo(), 3);
    EXPECT_EQ(table_.RecordCount(), 5);
    table_.SetFilter("ID>3");
    table_.SetRecNo(5);
    table_.SetFiltered(true);  // moves to the first record
    EXPECT_EQ(table_.RecNo(), 4);
    EXPECT_EQ(table_.RecordCount(), 5);
    EXPECT_EQ(visible(), (std::vector<std::int64_t>{4, 5}));
    table_.SetShowDeleted(true);
    table_.SetFilter("ID<3");
    EXPECT_EQ(visible(), (std::vector<std::int64_t>{1, 2}));
    table_.Last();
    table_.Prior();
    EXPECT_EQ(table_.RecNo(), 1);
    table_.Prior();
    EXPECT_TRUE(table_.Bof());
}

TEST_F(dbf_DatasetTest, InvalidFilter) {
    writeTable();
    table_.SetFilter("ID=1 AND NAME='X'");  // stored on a closed table
    table_.SetFiltered(true);
    EXPECT_EQ(error([&] { table_.Open(); }), "Invalid filter expression.");
    EXPECT_FALSE(table_.Active());
    table_.SetFiltered(false);
    table_.Open();
    table_.SetFilter("(ID=1)OR(ID=4)");
    table_.SetFiltered(true);
    EXPECT_EQ(visible(), (std::vector<std::int64_t>{1, 4}));
    EXPECT_THROW(table_.SetFilter("ID>"), EFilterError);
    EXPECT_EQ(table_.Filter(), "(ID=1)OR(ID=4)");  // the properties keep their values
    EXPECT_TRUE(table_.Filtered());
    table_.First();
    EXPECT_TRUE(table_.IsEmpty());  // the refused text passes nothing
    table_.SetFiltered(false);
    EXPECT_EQ(visible().size(), 5u);
}

TEST_F(dbf_DatasetTest, DuplicateFieldNamesGetCounters) {
    TableSpec t;
    t.fields = {{"ID", 'N', 2}, {"id", 'N', 2}, {"ID", 'N', 2}, {"ID_1", 'N', 2}};
    t.records = {" 1 2 3 4"};
    write("DATA.DBF", BuildDbf(t));
    std::vector<std::string> names;
    for (const TDsFieldDef& d : table_.FieldDefs()) names.push_back(d.name);  // read while closed
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "id_1", "ID_2", "ID_1_1"}));
    table_.Open();
    EXPECT_EQ(table_.FieldByName("ID_2").AsInteger(), 3);
    EXPECT_EQ(table_.FieldByName("id_1").AsInteger(), 2);
}

TEST_F(dbf_DatasetTest, EditingAppendsAtTheEndAndCancels) {
    writeTable();
    table_.Open();
    table_.SetRecNo(2);
    table_.Insert();
    table_.FieldByName("ID").SetAsInteger(6);
    table_.FieldByName("NAME").SetAsString("A name longer than ten");
    table_.Post();
    EXPECT_EQ(table_.RecNo(), 6);
    EXPECT_EQ(table_.FieldByName("NAME").AsString(), "A name lon");
    table_.SetRecNo(3);
    table_.Edit();
    table_.FieldByName("NAME").SetAsString("CHANGED");
    table_.Cancel();
    EXPECT_EQ(table_.FieldByName("NAME").AsString(), "REC3");
    table_.Edit();
    table_.FieldByName("DATUM").SetAsString("2024-02-29");
    table_.Post();
    table_.Delete();
    EXPECT_EQ(table_.RecNo(), 4);  // the next record
    table_.Close();
    table_.Open();
    EXPECT_EQ(visible(), (std::vector<std::int64_t>{1, 2, 4, 5, 6}));
    table_.SetShowDeleted(true);
    table_.SetRecNo(3);
    EXPECT_EQ(table_.FieldByName("DATUM").AsString(), "2024-02-29");
}

TEST_F(dbf_DatasetTest, LocateAndLookup) {
    writeTable();
    table_.Open();
    const std::vector<Value> two = {std::int32_t{4}, std::string("REC4")};
    EXPECT_TRUE(table_.Locate("ID;NAME", two));
    EXPECT_EQ(table_.RecNo(), 4);
    EXPECT_FALSE(table_.Locate("ID;NAME", Value(std::int32_t{2})));  // fewer values than fields
    EXPECT_FALSE(table_.Locate("ID", Value(std::int32_t{9})));
    EXPECT_EQ(table_.RecNo(), 4);
    const std::vector<Value> key = {std::string("rec2")};
    EXPECT_FALSE(table_.Lookup("NAME", key, "ID").has_value());
    const auto found = table_.Lookup("name", std::vector<Value>{std::string("REC2")}, "ID;NAME");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, (std::vector<Value>{2.0, std::string("REC2")}));
    EXPECT_EQ(table_.RecNo(), 2);  // Lookup moves the table
}

// A row being edited is posted before Locate moves, never dropped.
TEST_F(dbf_DatasetTest, LocatePostsTheEditedRow) {
    writeTable();
    table_.Open();
    table_.SetRecNo(1);
    table_.Edit();
    table_.FieldByName("NAME").SetAsString("KEPT");
    EXPECT_TRUE(table_.Locate("ID", Value(std::int32_t{3})));
    EXPECT_EQ(table_.State(), DataSetState::Browse);
    EXPECT_TRUE(table_.Locate("NAME", Value(std::string("KEPT"))));
    EXPECT_EQ(table_.RecNo(), 1);
}

TEST_F(dbf_DatasetTest, PackAndEmpty) {
    writeTable({false, true, false, true, false});
    table_.EmptyTable();  // closed: nothing happens
    table_.Open();
    EXPECT_EQ(error([&] { table_.PackTable(); }), "Table is busy");
    table_.Close();
    table_.SetExclusive(true);
    table_.Open();
    table_.PackTable();
    EXPECT_EQ(table_.RecordCount(), 3);
    EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 1);
    table_.EmptyTable();
    EXPECT_TRUE(table_.IsEmpty());
    EXPECT_EQ(table_.RecordCount(), 0);
}

TEST_F(dbf_DatasetTest, FolderComponentOwnsItsTables) {
    writeTable();
    write("OTHER.DBF", BuildDbf(SmallTable(2)));
    TDsDbfTable other("Dbf2");
    other.SetDatabase(&db_);
    other.SetTableName("OTHER");
    db_.SetExclusive(true);
    table_.SetExclusive(false);
    EXPECT_TRUE(table_.Exclusive());  // the folder's Exclusive wins
    table_.Open();
    other.Open();
    EXPECT_TRUE(db_.Connected());
    db_.Close();
    EXPECT_FALSE(table_.Active());
    EXPECT_FALSE(other.Active());
    table_.Open();  // connects again
    EXPECT_TRUE(db_.Connected());
    db_.SetReadOnly(true);  // a change disconnects
    EXPECT_FALSE(table_.Active());
    {
        TDsDatabase gone("DsDatabase3");
        other.SetDatabase(&gone);
    }
    EXPECT_EQ(other.Database(), nullptr);
}

TEST_F(dbf_DatasetTest, MemoFieldsReadTheirText) {
    for (const char* ext : {".dbf", ".fpt"})
        write(std::string("pydbf_vfp_memo") + ext, ReadAll(kFixtures / (std::string("pydbf_vfp_memo") + ext)));
    table_.SetTableName("PYDBF_VFP_MEMO.DBF");
    table_.Open();
    EXPECT_EQ(table_.FieldByName("POZN").AsString(), "Pozn\xE1mka prvn\xED");
    EXPECT_EQ(table_.FieldByName("CISLO").AsInteger(), 1);
    EXPECT_EQ(table_.FieldByName("CENA").AsFloat(), 2.5);
    table_.Next();
    EXPECT_TRUE(table_.FieldByName("POZN").IsNull());
    table_.Edit();
    EXPECT_EQ(error([&] { table_.FieldByName("POZN").SetAsString("x"); }), "Dbf1: Field 'POZN' cannot be modified");
}

}  // namespace
