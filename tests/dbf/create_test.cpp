// Creating tables from a field list.
#include "dbf/api.h"
#include "dbf/create.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

using namespace dbf;
using namespace dbftest;

namespace {

class dbf_CreateTest : public TempDirTest {};

TEST_F(dbf_CreateTest, CreatedTableOpensEmptyAndTakesRecords) {
    const std::vector<FieldDef> fields = {{"ID", 'N', 10}, {"JMENO", 'C', 30}, {"KC", 'N', 12, 2},
                                          {"DATUM", 'D'}, {"ZRUSEN", 'L'}};
    const std::string path = (m_dir / "NEW.DBF").string();
    CreateOptions o;
    o.languageDriver = 0xC8;
    // Today is stubbed so the date written into the header, and with it the twelve header bytes
    // compared below, do not depend on the day the test runs.
    o.Today = [] { return *MakeDate(2024, 3, 15); };
    ASSERT_EQ(DbfCreateTable(path, fields, o), Result::Ok);
    const std::string bytes = ReadAll(path);
    // 32 bytes of header, one 32-byte descriptor for each of the five fields, one terminator byte
    // and one end-of-file byte, with no records yet. The last two bytes are the "\x0D\x1A" checked
    // below.
    ASSERT_EQ(bytes.size(), 32u + 5 * 32 + 1 + 1);
    EXPECT_EQ(bytes.substr(0, 12), std::string("\x03\x7C\x03\x0F\0\0\0\0\xC1\0\x3E\0", 12));
    // Byte 29 carries the language driver given in the options.
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0xC8);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x0D\x1A");

    std::unique_ptr<TDbfHandle> h;
    ASSERT_EQ(DbfOpenTable(path, false, true, h), Result::Ok);
    EXPECT_EQ(h->RecordCount(), 0u);
    EXPECT_EQ(h->Next(), Result::EndOfFile);
    ASSERT_EQ(h->header().fieldCount(), 5);
    EXPECT_EQ(h->FieldByName("DATUM")->length(), 8);
    EXPECT_EQ(h->FieldByName("KC")->decimals(), 2);
    std::vector<char> rec(h->RecordLength());
    ASSERT_EQ(h->InitRecord(rec), Result::Ok);
    // Field 3 is KC, since fields are numbered from 1 in the list's order.
    ASSERT_EQ(h->SetField(3, rec, Decimal{123456, 2}), Result::Ok);
    ASSERT_EQ(h->AppendRecord(rec), Result::Ok);
    // Resetting closes the handle, so the reopened table reads the appended record from the file.
    h.reset();
    ASSERT_EQ(DbfOpenTable(path, true, false, h), Result::Ok);
    ASSERT_EQ(h->Next(), Result::Ok);
    EXPECT_EQ(h->FieldByName("KC")->AsDecimal(h->CurrentRecord()), (Decimal{123456, 2}));

    // Creating over an existing file is refused. The file keeps its size plus exactly the one
    // appended record.
    EXPECT_EQ(DbfCreateTable(path, fields), Result::CannotCreateFile);  // an existing file stays
    EXPECT_EQ(ReadAll(path).size(), bytes.size() + rec.size());
}

// Every refused list must leave no file behind. "no fields" reports TooManyFields, the same result
// as too many fields. N of 5 with 4 decimals is refused, though 12 with 2 passed above.
TEST_F(dbf_CreateTest, RefusedFieldLists) {
    struct Case {
        const char* what;
        std::vector<FieldDef> fields;
        Result result;
    };
    const Case cases[] = {
        {"no fields", {}, Result::TooManyFields},
        {"empty name", {{"", 'C', 3}}, Result::InvalidFieldName},
        {"name of 11", {{"ABCDEFGHIJK", 'C', 3}}, Result::InvalidFieldName},
        {"Czech letter", {{"\xC8ISLO", 'N', 3}}, Result::InvalidFieldName},
        {"digit first", {{"1A", 'N', 3}}, Result::InvalidFieldName},
        {"same but case", {{"ID", 'N', 3}, {"id", 'N', 3}}, Result::DuplicateFieldName},
        {"memo", {{"POZN", 'M', 10}}, Result::InvalidFieldType},
        {"C of 0", {{"A", 'C', 0}}, Result::InvalidFieldSize},
        {"C of 255", {{"A", 'C', 255}}, Result::InvalidFieldSize},
        {"N of 21", {{"A", 'N', 21}}, Result::InvalidFieldSize},
        {"N 5 with 4 decimals", {{"A", 'N', 5, 4}}, Result::InvalidFieldSize},
    };
    for (const Case& c : cases) {
        const std::string path = (m_dir / "X.DBF").string();
        EXPECT_EQ(DbfCreateTable(path, c.fields), c.result) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
    }
    // Each field is 254 wide: 256 fields are refused and 255 are accepted.
    std::vector<FieldDef> wide;
    for (int i = 0; i < 256; ++i) wide.push_back({"F" + std::to_string(i), 'C', 254});
    EXPECT_EQ(DbfCreateTable((m_dir / "W.DBF").string(), wide), Result::TooManyFields);
    wide.pop_back();
    EXPECT_EQ(DbfCreateTable((m_dir / "W.DBF").string(), wide), Result::Ok);
}

}  // namespace
