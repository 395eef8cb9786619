// Memo files built byte by byte: block sizes and value lengths by level, and damaged heads.
#include "dbf/api.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

using namespace dbf;
using namespace dbftest;

namespace {

class dbf_MemoTest : public TempDirTest {
protected:
    // A one-record table MEMO.DBF whose M field points at block; the memo file is given whole.
    std::unique_ptr<TDbfHandle> table(std::uint8_t version, std::uint8_t driver, const char* memoName,
                                      const std::string& memo, const std::string& block) {
        TableSpec t;
        t.version = version;
        t.languageDriver = driver;
        t.fields = {{"POZN", 'M', 10}};
        t.records = {block};
        const std::string path = write("MEMO.DBF", BuildDbf(t));
        write(memoName, memo);
        std::unique_ptr<TDbfHandle> h;
        EXPECT_EQ(DbfOpenTable(path, true, false, h), Result::Ok);
        EXPECT_EQ(h->Next(), Result::Ok);
        return h;
    }
};

std::string put32le(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
}

TEST_F(dbf_MemoTest, ValuesByLevel) {
    struct Case {
        const char* what;
        std::uint8_t version, driver;
        const char* memoName;  // the letter case the file has on disk
        std::string memo;
        const char* block;
        Result result;
        std::string value;
    };
    // dBase IV: block size at header bytes 20-23, length (head included) at block bytes 4-7.
    std::string db4(512 * 5, '\0');
    db4.replace(20, 4, put32le(512));
    db4.replace(3 * 512 + 4, 4, put32le(20));
    db4.replace(3 * 512 + 8, 12, "twelve bytes");
    std::string db4Zero = db4;
    db4Zero.replace(20, 4, put32le(0));
    std::string db4Short = db4;
    db4Short.replace(3 * 512 + 4, 4, put32le(7));
    std::string db4Long = db4;
    db4Long.replace(3 * 512 + 4, 4, put32le(0xFFFFFFF0u));
    // FoxPro: block size big-endian at bytes 6-7, length big-endian at block bytes 4-7.
    std::string fox(512 + 64 * 4, '\0');
    fox[7] = 64;
    fox.replace(136 - 8 + 4, 4, std::string("\0\0\0\x05", 4));
    fox.replace(136, 5, "HELLO");
    // dBase III: 512-byte blocks, the value ends at the pair 0x1A 0x1A.
    std::string db3(512, '\0');
    db3 += std::string("HELLO\x1A\x1A", 7);
    const Case cases[] = {
        {"dBase IV block 3", 0x8B, 0, "MEMO.dbt", db4, "         3", Result::Ok, "twelve bytes"},
        {"dBase IV block size 0", 0x8B, 0, "MEMO.dbt", db4Zero, "         3", Result::InvalidBlock, ""},
        {"dBase IV length below the head", 0x8B, 0, "MEMO.dbt", db4Short, "         3", Result::InvalidBlock, ""},
        {"dBase IV length past the file", 0x8B, 0, "MEMO.dbt", db4Long, "         3", Result::InvalidBlock, ""},
        {"dBase IV block past the file", 0x8B, 0, "MEMO.dbt", db4, "      4000", Result::CannotReadFile, ""},
        {"FoxPro block 2 of 64 bytes", 0xF5, 0, "MEMO.FPT", fox, "         2", Result::Ok, "HELLO"},
        {"dBase III up to 1A 1A", 0x83, 0, "memo.DBT", db3, "         1", Result::Ok, "HELLO"},
        {"blanks are null", 0x83, 0, "MEMO.dbt", db3, "          ", Result::Ok, ""},
        {"block 0 is empty", 0x83, 0, "MEMO.dbt", db3, "         0", Result::Ok, ""},
    };
    for (const Case& c : cases) {
        auto h = table(c.version, c.driver, c.memoName, c.memo, c.block);
        std::uint64_t size = 99;
        EXPECT_EQ(DbfGetBlobSize(h.get(), {}, 1, size), c.result) << c.what;
        std::string value;
        EXPECT_EQ(h->ReadMemo(1, {}, value), c.result) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
        if (c.result == Result::Ok) {
            EXPECT_EQ(size, c.value.size()) << c.what;
            // A read past the value's end gives what is there and "End of blob".
            char buf[64];
            std::size_t got = 0;
            EXPECT_EQ(DbfReadBlob(h.get(), {}, 1, got, buf, sizeof buf, 1), c.value.empty() ? Result::Ok : Result::EndOfBlob)
                << c.what;
            EXPECT_EQ(got, c.value.empty() ? 0 : c.value.size() - 1) << c.what;
        }
        std::filesystem::remove(m_dir / c.memoName);
    }
}

}  // namespace
