// The folder and dataset components over real files.
#include "dbf/dataset.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

using namespace dbf;
using namespace dbftest;

namespace {

// Fixture tables are found in the source tree through the OBEDAR_SOURCE_DIR compile definition and
// are copied into the temporary folder before they are opened.
const std::filesystem::path kFixtures = std::filesystem::path(OBEDAR_SOURCE_DIR) / "tests/dbf/fixtures";

// Each test gets its temporary folder as the database folder and a table component bound to it
// under the name "data.DBF", while the file written on disk is DATA.DBF.
class dbf_DatasetTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_db.SetDatabaseName(m_dir.string());
        m_table.SetDatabase(&m_db);
        m_table.SetTableName("data.DBF");
    }
    // Five records ID 1..5, NAME REC1..REC5.
    void writeTable(std::vector<bool> deleted = {}) {
        // Deletion flags apply by position, and an empty vector leaves every record live.
        TableSpec t = SmallTable(5);
        t.deleted = std::move(deleted);
        write("DATA.DBF", BuildDbf(t));
    }
    std::vector<std::int64_t> visible() {
        std::vector<std::int64_t> out;
        // Walks from First until Eof and collects RecNo, so the result follows the current filter
        // and ShowDeleted settings and leaves the cursor at Eof.
        for (m_table.First(); !m_table.Eof(); m_table.Next()) out.push_back(m_table.RecNo());
        return out;
    }
    // Returns the exception's message so that tests can compare its exact text; an empty string
    // means f did not throw.
    std::string error(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    TDsDatabase m_db;
    TDsDbfTable m_table;
};

TEST_F(dbf_DatasetTest, FileNameFromFolderAndTableName) {
    std::string asked;
    // The resolver echoes its input and records it, so FileName must equal both the composed name
    // and what the resolver was given.
    m_db.SetPathResolver([&](const std::string& name) {
        asked = name;
        return name;
    });
    struct Case {
        const char *folder, *table, *file;
    };
    // A one-letter folder is taken as a drive, a trailing backslash is not doubled, the extension
    // is added or has its case changed to .dbf, and an empty folder leaves the bare table name.
    const Case cases[] = {{"C", "DISKETA.DBF", "C:\\DISKETA.dbf"},
                          {"kb\\", "DISKETA.DBF", "kb\\DISKETA.dbf"},
                          {"c:\\data", "jidlo", "c:\\data\\jidlo.dbf"},
                          {"", "SLO1005.dbf", "SLO1005.dbf"}};
    for (const Case& c : cases) {
        m_db.SetDatabaseName(c.folder);
        m_table.SetTableName(c.table);
        EXPECT_EQ(m_table.FileName(), c.file) << c.folder;
        EXPECT_EQ(asked, c.file);
    }
}

// The file is opened under a name whose case differs from the one on disk. After visible() the
// cursor is at Eof, yet the fields still read the last record, REC5, and field names match
// regardless of case.
TEST_F(dbf_DatasetTest, OpensTheFileWhateverItsLetterCase) {
    writeTable();
    m_table.Open();
    EXPECT_EQ(visible(), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(m_table.FieldByName("name").AsString(), "REC5");
    EXPECT_TRUE(m_table.Eof());
}

TEST_F(dbf_DatasetTest, RefusalsNameTheComponent) {
    // A component's messages start with its own name; m_table was constructed without one and
    // reports as Dbf1.
    TDsDbfTable loose("Dbf7");
    EXPECT_EQ(error([&] { loose.Open(); }), "Dbf7: Missing Database property");
    loose.SetDatabase(&m_db);
    EXPECT_EQ(error([&] { loose.Open(); }), "Dbf7: Missing TableName property");
    TDsDatabase unnamed("DsDatabase2");
    m_table.SetDatabase(&unnamed);
    EXPECT_EQ(error([&] { m_table.Open(); }), "DsDatabase2: Database name missing");
    m_table.SetDatabase(&m_db);
    // With every property set but no file on disk, the message has no component prefix and the
    // table stays closed.
    EXPECT_EQ(error([&] { m_table.Open(); }), "Cannot open file");
    EXPECT_FALSE(m_table.Active());
    writeTable();
    m_table.Open();
    // Each of these setters throws while the table is open, including the one that clears
    // Database.
    for (const auto& set : std::vector<std::function<void()>>{[&] { m_table.SetTableName("X"); },
                                                              [&] { m_table.SetExclusive(true); },
                                                              [&] { m_table.SetReadOnly(true); },
                                                              [&] { m_table.SetBufferRecords(5); },
                                                              [&] { m_table.SetDatabase(nullptr); }})
        EXPECT_EQ(error(set), "Dbf1: Cannot perform this operation on an open dataset");
    EXPECT_EQ(error([&] { m_table.FieldByName("ID").SetAsInteger(1); }), "Dbf1: Dataset not in edit or insert mode");
    EXPECT_EQ(error([&] { m_table.FieldByName("NOPE"); }), "Dbf1: Field 'NOPE' not found");
}

TEST_F(dbf_DatasetTest, RecordNumbersAndCountIgnoreDeletedAndFiltered) {
    // Records 1 and 2 are marked deleted, so opening lands on record 3, while RecordCount still
    // counts all five records in the file.
    writeTable({true, true, false, false, false});
    m_table.Open();
    EXPECT_EQ(m_table.RecNo(), 3);
    EXPECT_EQ(m_table.RecordCount(), 5);
    m_table.SetFilter("ID>3");
    m_table.SetRecNo(5);
    m_table.SetFiltered(true);  // moves to the first record
    EXPECT_EQ(m_table.RecNo(), 4);
    EXPECT_EQ(m_table.RecordCount(), 5);
    EXPECT_EQ(visible(), (std::vector<std::int64_t>{4, 5}));
    // With ShowDeleted on, only the deleted records 1 and 2 pass ID<3, and the new text applies to
    // the next walk without refiltering by hand.
    m_table.SetShowDeleted(true);
    m_table.SetFilter("ID<3");
    EXPECT_EQ(visible(), (std::vector<std::int64_t>{1, 2}));
    // Last lands on record 2 and Prior reaches record 1. A second Prior before the first visible
    // record sets Bof.
    m_table.Last();
    m_table.Prior();
    EXPECT_EQ(m_table.RecNo(), 1);
    m_table.Prior();
    EXPECT_TRUE(m_table.Bof());
}

TEST_F(dbf_DatasetTest, InvalidFilter) {
    writeTable();
    m_table.SetFilter("ID=1 AND NAME='X'");  // stored on a closed table
    m_table.SetFiltered(true);
    // The stored text is parsed only at Open, which then fails and leaves the table closed.
    EXPECT_EQ(error([&] { m_table.Open(); }), "Invalid filter expression.");
    EXPECT_FALSE(m_table.Active());
    m_table.SetFiltered(false);
    m_table.Open();
    m_table.SetFilter("(ID=1)OR(ID=4)");
    m_table.SetFiltered(true);
    EXPECT_EQ(visible(), (std::vector<std::int64_t>{1, 4}));
    // On an open, filtered table a bad text throws at once.
    EXPECT_THROW(m_table.SetFilter("ID>"), EFilterError);
    EXPECT_EQ(m_table.Filter(), "(ID=1)OR(ID=4)");  // the properties keep their values
    EXPECT_TRUE(m_table.Filtered());
    m_table.First();
    EXPECT_TRUE(m_table.IsEmpty());  // the refused text passes nothing
    // Once filtering is off, all five records show again.
    m_table.SetFiltered(false);
    EXPECT_EQ(visible().size(), 5u);
}

TEST_F(dbf_DatasetTest, DuplicateFieldNamesGetCounters) {
    TableSpec t;
    // Names are compared without regard to case. The second field, id, clashes with ID and becomes
    // id_1, and the third becomes ID_2. The real ID_1 then clashes with id_1 and gets its own
    // counter, becoming ID_1_1.
    t.fields = {{"ID", 'N', 2}, {"id", 'N', 2}, {"ID", 'N', 2}, {"ID_1", 'N', 2}};
    // Each field is two characters wide and holds one of the digits 1 to 4, right-aligned.
    t.records = {" 1 2 3 4"};
    write("DATA.DBF", BuildDbf(t));
    std::vector<std::string> names;
    for (const TDsFieldDef& d : m_table.FieldDefs()) names.push_back(d.name);  // read while closed
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "id_1", "ID_2", "ID_1_1"}));
    m_table.Open();
    EXPECT_EQ(m_table.FieldByName("ID_2").AsInteger(), 3);
    EXPECT_EQ(m_table.FieldByName("id_1").AsInteger(), 2);
}

TEST_F(dbf_DatasetTest, EditingAppendsAtTheEndAndCancels) {
    writeTable();
    m_table.Open();
    m_table.SetRecNo(2);
    // Insert appends even while the cursor is on record 2, so the posted row becomes record 6.
    m_table.Insert();
    m_table.FieldByName("ID").SetAsInteger(6);
    // NAME is ten characters wide, so the posted value keeps only its first ten characters.
    m_table.FieldByName("NAME").SetAsString("A name longer than ten");
    m_table.Post();
    EXPECT_EQ(m_table.RecNo(), 6);
    EXPECT_EQ(m_table.FieldByName("NAME").AsString(), "A name lon");
    m_table.SetRecNo(3);
    m_table.Edit();
    m_table.FieldByName("NAME").SetAsString("CHANGED");
    m_table.Cancel();
    EXPECT_EQ(m_table.FieldByName("NAME").AsString(), "REC3");
    m_table.Edit();
    m_table.FieldByName("DATUM").SetAsString("2024-02-29");
    m_table.Post();
    // After record 3 is deleted, the cursor moves to the next visible record.
    m_table.Delete();
    EXPECT_EQ(m_table.RecNo(), 4);  // the next record
    m_table.Close();
    m_table.Open();
    EXPECT_EQ(visible(), (std::vector<std::int64_t>{1, 2, 4, 5, 6}));
    // Record 3 is still in the file and still holds the date posted before it was deleted.
    m_table.SetShowDeleted(true);
    m_table.SetRecNo(3);
    EXPECT_EQ(m_table.FieldByName("DATUM").AsString(), "2024-02-29");
}

TEST_F(dbf_DatasetTest, LocateAndLookup) {
    writeTable();
    m_table.Open();
    const std::vector<Value> two = {std::int32_t{4}, std::string("REC4")};
    EXPECT_TRUE(m_table.Locate("ID;NAME", two));
    EXPECT_EQ(m_table.RecNo(), 4);
    EXPECT_FALSE(m_table.Locate("ID;NAME", Value(std::int32_t{2})));  // fewer values than fields
    EXPECT_FALSE(m_table.Locate("ID", Value(std::int32_t{9})));
    // Neither failed Locate moved the cursor away from record 4.
    EXPECT_EQ(m_table.RecNo(), 4);
    const std::vector<Value> key = {std::string("rec2")};
    // Values are matched with case, so rec2 finds nothing.
    EXPECT_FALSE(m_table.Lookup("NAME", key, "ID").has_value());
    const auto found = m_table.Lookup("name", std::vector<Value>{std::string("REC2")}, "ID;NAME");
    ASSERT_TRUE(found.has_value());
    // The result fields come back in the listed order, with the numeric ID as a double.
    EXPECT_EQ(*found, (std::vector<Value>{2.0, std::string("REC2")}));
    EXPECT_EQ(m_table.RecNo(), 2);  // Lookup moves the table
}

// A row being edited is posted before Locate moves, never dropped.
TEST_F(dbf_DatasetTest, LocatePostsTheEditedRow) {
    writeTable();
    m_table.Open();
    m_table.SetRecNo(1);
    m_table.Edit();
    m_table.FieldByName("NAME").SetAsString("KEPT");
    // Locate while editing record 1 posts the edit first and leaves the table in Browse state.
    EXPECT_TRUE(m_table.Locate("ID", Value(std::int32_t{3})));
    EXPECT_EQ(m_table.State(), DataSetState::Browse);
    // Finding the posted name again on record 1 shows that the edit was written.
    EXPECT_TRUE(m_table.Locate("NAME", Value(std::string("KEPT"))));
    EXPECT_EQ(m_table.RecNo(), 1);
}

TEST_F(dbf_DatasetTest, PackAndEmpty) {
    writeTable({false, true, false, true, false});
    m_table.EmptyTable();  // closed: nothing happens
    m_table.Open();
    // Packing needs the table to be opened exclusively; a shared open is refused.
    EXPECT_EQ(error([&] { m_table.PackTable(); }), "Table is busy");
    m_table.Close();
    m_table.SetExclusive(true);
    m_table.Open();
    m_table.PackTable();
    // Records 2 and 4 were marked deleted, so three remain and the cursor is back on the first.
    EXPECT_EQ(m_table.RecordCount(), 3);
    EXPECT_EQ(m_table.FieldByName("ID").AsInteger(), 1);
    m_table.EmptyTable();
    EXPECT_TRUE(m_table.IsEmpty());
    EXPECT_EQ(m_table.RecordCount(), 0);
}

TEST_F(dbf_DatasetTest, FolderComponentOwnsItsTables) {
    writeTable();
    write("OTHER.DBF", BuildDbf(SmallTable(2)));
    TDsDbfTable other("Dbf2");
    other.SetDatabase(&m_db);
    other.SetTableName("OTHER");
    m_db.SetExclusive(true);
    m_table.SetExclusive(false);
    EXPECT_TRUE(m_table.Exclusive());  // the folder's Exclusive wins
    m_table.Open();
    other.Open();
    EXPECT_TRUE(m_db.Connected());
    // Closing the folder component closes every table opened through it.
    m_db.Close();
    EXPECT_FALSE(m_table.Active());
    EXPECT_FALSE(other.Active());
    m_table.Open();  // connects again
    EXPECT_TRUE(m_db.Connected());
    m_db.SetReadOnly(true);  // a change disconnects
    EXPECT_FALSE(m_table.Active());
    {
        // When a folder component is destroyed, the Database of a table bound to it is cleared
        // instead of being left dangling.
        TDsDatabase gone("DsDatabase3");
        other.SetDatabase(&gone);
    }
    EXPECT_EQ(other.Database(), nullptr);
}

TEST_F(dbf_DatasetTest, MemoFieldsReadTheirText) {
    // The table and its memo file are copied under lowercase names and opened under an uppercase
    // one.
    for (const char* ext : {".dbf", ".fpt"})
        write(std::string("pydbf_vfp_memo") + ext, ReadAll(kFixtures / (std::string("pydbf_vfp_memo") + ext)));
    m_table.SetTableName("PYDBF_VFP_MEMO.DBF");
    m_table.Open();
    EXPECT_EQ(m_table.FieldByName("POZN").AsString(), "Pozn\xE1mka prvn\xED");
    EXPECT_EQ(m_table.FieldByName("CISLO").AsInteger(), 1);
    EXPECT_EQ(m_table.FieldByName("CENA").AsFloat(), 2.5);
    m_table.Next();
    // The second record's memo field reads as null.
    EXPECT_TRUE(m_table.FieldByName("POZN").IsNull());
    m_table.Edit();
    // Even in edit mode, a memo field refuses assignment.
    EXPECT_EQ(error([&] { m_table.FieldByName("POZN").SetAsString("x"); }), "Dbf1: Field 'POZN' cannot be modified");
}

}  // namespace
