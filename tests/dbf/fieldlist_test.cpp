// A list of field names ("ID;NAME") as Locate and Lookup read it, one reading for both.
#include "dbf/dataset.h"
#include "dbf/utils.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

using namespace dbf;
using namespace dbftest;

namespace {

TEST(dbf_FieldList, SplitsAtSemicolonsAndDropsBlanksAroundNames) {
    struct Case {
        const char* list;
        std::vector<std::string_view> names;
    };
    const Case cases[] = {
        {"ID", {"ID"}},
        {"ID;NAME", {"ID", "NAME"}},
        {" ID ; NAME ", {"ID", "NAME"}},
        {"", {}},
        {"   ", {}},
        {"ID;;NAME", {"ID", "", "NAME"}},   // the empty name stays: no field has it
        {"ID;", {"ID", ""}},
        {";ID", {"", "ID"}},
        {" ; ", {"", ""}},
        {"MY FIELD", {"MY FIELD"}},          // blanks inside a name are the name's
    };
    for (const Case& c : cases) EXPECT_EQ(SplitFieldList(c.list), c.names) << '"' << c.list << '"';
}

// Over a table of five records: an empty list finds and gives nothing, an empty name between
// separators is a field the table does not have.
class dbf_FieldListTableTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        write("DATA.DBF", BuildDbf(SmallTable(5)));
        m_db.SetDatabaseName(m_dir.string());
        m_table.SetDatabase(&m_db);
        m_table.SetTableName("data.DBF");
        m_table.Open();
        m_table.SetRecNo(3);
    }
    TDsDatabase m_db;
    TDsDbfTable m_table;
};

TEST_F(dbf_FieldListTableTest, LocateWithAnEmptyOrBrokenListFindsNothing) {
    const std::vector<Value> two = {std::int32_t{4}, std::string("REC4")};
    struct Case {
        const char* keys;
        Result result;
    };
    const Case cases[] = {
        {"", Result::InvalidParameter},
        {"  ", Result::InvalidParameter},
        {"ID;;NAME", Result::FieldNotFound},
        {"ID;NAME;", Result::FieldNotFound},
        {";", Result::FieldNotFound},
    };
    for (const Case& c : cases) {
        std::string expression;
        EXPECT_EQ(m_table.Handle()->LocateExpression(c.keys, two, false, expression), c.result) << '"' << c.keys << '"';
        EXPECT_FALSE(m_table.Locate(c.keys, two)) << '"' << c.keys << '"';
        EXPECT_EQ(m_table.RecNo(), 3) << '"' << c.keys << '"';
    }
    EXPECT_TRUE(m_table.Locate(" ID ; NAME ", two));
    EXPECT_EQ(m_table.RecNo(), 4);
}

TEST_F(dbf_FieldListTableTest, LookupReadsEachNamedFieldAndNoneForAnEmptyList) {
    const std::vector<Value> key = {std::string("REC2")};
    EXPECT_FALSE(m_table.Lookup("", key, "ID").has_value());
    EXPECT_FALSE(m_table.Lookup(" ", key, "ID").has_value());
    EXPECT_EQ(m_table.RecNo(), 3);

    EXPECT_EQ(m_table.Lookup("NAME", key, " ID ; NAME "), (std::vector<Value>{2.0, std::string("REC2")}));
    for (const char* empty : {"", "  "}) {
        const auto found = m_table.Lookup("NAME", key, empty);
        ASSERT_TRUE(found.has_value()) << '"' << empty << '"';
        EXPECT_TRUE(found->empty()) << '"' << empty << '"';
    }
    EXPECT_THROW(m_table.Lookup("NAME", key, "ID;;NAME"), std::exception);
}

}  // namespace
