// Tables of other programs whose records are longer than their fields: read and written with the
// header's record length.
#include "dbf/dataset.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

using namespace dbf;
using namespace dbftest;

namespace {

// Bytes after the fields in each record that no field covers but the header's record length
// includes.
constexpr int kPad = 5;

// ID N(5), NAME C(10), each record followed by five bytes of padding ("#####") that no field covers.
std::string paddedTable(const std::vector<std::string>& records) {
    const std::vector<FieldSpec> fields = {{"ID", 'N', 5}, {"NAME", 'C', 10}};
    std::string s = BuildHeader(fields, static_cast<std::uint32_t>(records.size()));
    // The record length at offset 10 is raised from the field sum of 1 + 5 + 10 = 16 to 21.
    put16(s, 10, static_cast<unsigned>(RecordLengthOf(fields) + kPad));
    // Each record is a blank deletion byte, the field bytes and five '#' bytes, so any write with
    // a 16-byte stride would show up as shifted '#' bytes.
    for (const std::string& r : records) s += ' ' + r + std::string(kPad, '#');
    return s + '\x1A';
}

class dbf_PaddedRecordTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The database directory is set before the table is attached to it. Each test opens the
        // table itself.
        m_db.SetDatabaseName(m_dir.string());
        m_table.SetDatabase(&m_db);
        m_table.SetTableName("CIZI.DBF");
        write("CIZI.DBF", paddedTable({"    1Novak     ", "    2Svoboda   "}));
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        // Walks from First until Eof and joins ID and NAME, so each test sees every record in file
        // order.
        for (m_table.First(); !m_table.Eof(); m_table.Next())
            out.push_back(std::to_string(m_table.FieldByName("ID").AsInteger()) + " " +
                          m_table.FieldByName("NAME").AsString());
        return out;
    }

    TDsDatabase m_db;
    TDsDbfTable m_table;
};

TEST_F(dbf_PaddedRecordTest, OpensReadsAndAppendsWithTheHeadersLength) {
    const std::size_t length = 1 + 5 + 10 + kPad;
    // The header length is what remains after subtracting two 21-byte records and the final end
    // byte.
    const std::size_t headerLength = ReadAll(m_dir / "CIZI.DBF").size() - 2 * length - 1;
    m_table.Open();
    ASSERT_EQ(m_table.Handle()->RecordLength(), length);
    EXPECT_EQ(names(), (std::vector<std::string>{"1 Novak", "2 Svoboda"}));

    m_table.Append();
    m_table.FieldByName("ID").SetAsInteger(3);
    m_table.FieldByName("NAME").SetAsString("Dvorak");
    m_table.Post();
    m_table.First();
    m_table.Edit();
    m_table.FieldByName("NAME").SetAsString("Novakova");
    m_table.Post();
    m_table.Close();

    // Every record keeps its place: the old ones their padding, the new one a blank tail.
    const std::string bytes = ReadAll(m_dir / "CIZI.DBF");
    // Three records of 21 bytes plus the end byte: the appended record also uses the header's
    // length and not the 16-byte field sum.
    ASSERT_EQ(bytes.size(), headerLength + 3 * length + 1);
    EXPECT_EQ(bytes.substr(headerLength, length), " " + std::string("    1Novakova  #####"));
    EXPECT_EQ(bytes.substr(headerLength + length, length), " " + std::string("    2Svoboda   #####"));
    EXPECT_EQ(bytes.substr(headerLength + 2 * length, length), " " + std::string("    3Dvorak         "));
    EXPECT_EQ(bytes.back(), '\x1A');

    m_table.Open();
    EXPECT_EQ(names(), (std::vector<std::string>{"1 Novakova", "2 Svoboda", "3 Dvorak"}));
    EXPECT_EQ(m_table.RecordCount(), 3);
}

TEST_F(dbf_PaddedRecordTest, PackKeepsTheRecordLength) {
    // Exclusive access is set before Open, and PackTable is called on the table opened that way.
    m_table.SetExclusive(true);
    m_table.Open();
    m_table.First();
    m_table.Delete();
    m_table.PackTable();
    EXPECT_EQ(names(), (std::vector<std::string>{"2 Svoboda"}));
    // After packing, each record is still 1 + 5 + 10 + 5 = 21 bytes.
    EXPECT_EQ(m_table.Handle()->RecordLength(), 1u + 5 + 10 + kPad);
    m_table.Close();
    m_table.Open();
    EXPECT_EQ(names(), (std::vector<std::string>{"2 Svoboda"}));
}

}  // namespace
