// Tables of other programs whose records are longer than their fields: read and written with the
// header's record length.
#include "dbf/dataset.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

using namespace dbf;
using namespace dbftest;

namespace {

constexpr int kPad = 5;

// ID N(5), NAME C(10), each record followed by five bytes of padding ("#####") that no field covers.
std::string paddedTable(const std::vector<std::string>& records) {
    const std::vector<FieldSpec> fields = {{"ID", 'N', 5}, {"NAME", 'C', 10}};
    std::string s = BuildHeader(fields, static_cast<std::uint32_t>(records.size()));
    put16(s, 10, static_cast<unsigned>(RecordLengthOf(fields) + kPad));
    for (const std::string& r : records) s += ' ' + r + std::string(kPad, '#');
    return s + '\x1A';
}

class dbf_PaddedRecordTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        db_.SetDatabaseName(dir_.string());
        table_.SetDatabase(&db_);
        table_.SetTableName("CIZI.DBF");
        write("CIZI.DBF", paddedTable({"    1Novak     ", "    2Svoboda   "}));
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (table_.First(); !table_.Eof(); table_.Next())
            out.push_back(std::to_string(table_.FieldByName("ID").AsInteger()) + " " +
                          table_.FieldByName("NAME").AsString());
        return out;
    }

    TDsDatabase db_;
    TDsDbfTable table_;
};

TEST_F(dbf_PaddedRecordTest, OpensReadsAndAppendsWithTheHeadersLength) {
    const std::size_t length = 1 + 5 + 10 + kPad;
    const std::size_t headerLength = ReadAll(dir_ / "CIZI.DBF").size() - 2 * length - 1;
    table_.Open();
    ASSERT_EQ(table_.Handle()->RecordLength(), length);
    EXPECT_EQ(names(), (std::vector<std::string>{"1 Novak", "2 Svoboda"}));

    table_.Append();
    table_.FieldByName("ID").SetAsInteger(3);
    table_.FieldByName("NAME").SetAsString("Dvorak");
    table_.Post();
    table_.First();
    table_.Edit();
    table_.FieldByName("NAME").SetAsString("Novakova");
    table_.Post();
    table_.Close();

    // Every record keeps its place: the old ones their padding, the new one a blank tail.
    const std::string bytes = ReadAll(dir_ / "CIZI.DBF");
    ASSERT_EQ(bytes.size(), headerLength + 3 * length + 1);
    EXPECT_EQ(bytes.substr(headerLength, length), " " + std::string("    1Novakova  #####"));
    EXPECT_EQ(bytes.substr(headerLength + length, length), " " + std::string("    2Svoboda   #####"));
    EXPECT_EQ(bytes.substr(headerLength + 2 * length, length), " " + std::string("    3Dvorak         "));
    EXPECT_EQ(bytes.back(), '\x1A');

    table_.Open();
    EXPECT_EQ(names(), (std::vector<std::string>{"1 Novakova", "2 Svoboda", "3 Dvorak"}));
    EXPECT_EQ(table_.RecordCount(), 3);
}

TEST_F(dbf_PaddedRecordTest, PackKeepsTheRecordLength) {
    table_.SetExclusive(true);
    table_.Open();
    table_.First();
    table_.Delete();
    table_.PackTable();
    EXPECT_EQ(names(), (std::vector<std::string>{"2 Svoboda"}));
    EXPECT_EQ(table_.Handle()->RecordLength(), 1u + 5 + 10 + kPad);
    table_.Close();
    table_.Open();
    EXPECT_EQ(names(), (std::vector<std::string>{"2 Svoboda"}));
}

}  // namespace
