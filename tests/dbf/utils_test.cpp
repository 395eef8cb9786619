// Wildcard matching, byte swapping, path delimiter and the file search.
#include "dbf/utils.h"
#include "dbf_test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace dbf;
using namespace dbftest;

namespace {

TEST(dbf_Utils, MatchWildcard) {
    struct Case {
        const char* value;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"ABC", "A*C", true},   {"ABC", "A?C", true},    {"ABC", "?B", false},   {"ABC", "*", true},
        {"ABC", "", false},     {"", "", false},         {"", "*", true},        {"", "**", true},
        {"", "?", false},       {"", "A*", false},       {"ABC", "ABC", true},   {"ABC", "ABCD", false},
        {"ABC", "abc", false},  {"ABC", "*C", true},     {"ABC", "A*", true},    {"ABC", "*B*", true},
        {"ABC", "A**C", true},  {"ABC", "*D*", false},   {"ABCBC", "A*BC", true}, {"ABAB", "*AB*AB", true},
        {"ABC", "A*B*C*", true}, {"AC", "A*C*C", false}, {"NOVAK", "NOV*", true}, {"AXBXC", "A*X*C", true},
        {"ABC", "ABC*", true},  {"AB", "A*BC", false},   {"ABC", "??C", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchWildcard(c.value, c.pattern), c.matches) << c.value << " ~ " << c.pattern;
}

TEST(dbf_Utils, MatchWildcardTextUsesTheCyrillicUpperCaseTable) {
    EXPECT_TRUE(MatchWildcardText("Novak", "NOV*"));
    EXPECT_TRUE(MatchWildcardText("nov", "N?V"));
    // MatchWildcard keeps case; MatchWildcardText compares the two through an upper-case table.
    EXPECT_FALSE(MatchWildcard("nov", "NOV"));
    EXPECT_TRUE(MatchWildcardText("\xE0\xE1", "\xC0\xC1"));    // Cyrillic a, be
    EXPECT_TRUE(MatchWildcardText("\xB8", "\xA8"));            // yo
    EXPECT_TRUE(MatchWildcardText("\x9A", "\x8A"));            // lje
    EXPECT_FALSE(MatchWildcardText("\xB9", "\xA5"));           // the 1251 table, not 1250's a ogonek
}

TEST(dbf_Utils, SwapBytes) {
    EXPECT_EQ(SwapBytes32(0x11223344u), 0x44332211u);
    EXPECT_EQ(SwapBytes64(0x1122334455667788ull), 0x8877665544332211ull);
    // Swapping twice gives the value back, also when the high and low bits are set.
    EXPECT_EQ(SwapBytes32(SwapBytes32(0x80000001u)), 0x80000001u);
}

TEST(dbf_Utils, AddPathDelimiterAndBoolToText) {
    // A single letter is taken as a drive and gets ":\\"; "1" is not a letter and gets only "\\".
    // A path that already ends in "\\" is left as it is, and an empty path stays empty.
    EXPECT_EQ(AddPathDelimiter("c"), "c:\\");
    EXPECT_EQ(AddPathDelimiter("C"), "C:\\");
    EXPECT_EQ(AddPathDelimiter("c:\\data"), "c:\\data\\");
    EXPECT_EQ(AddPathDelimiter("kb\\"), "kb\\");
    EXPECT_EQ(AddPathDelimiter(""), "");
    EXPECT_EQ(AddPathDelimiter("1"), "1\\");
    // These are the words Locate writes for bool keys, as in "=True".
    EXPECT_STREQ(BoolToText(true), "True");
    EXPECT_STREQ(BoolToText(false), "False");
}

class dbf_FindInFileTest : public TempDirTest {
protected:
    // Writes the content to a file, searches it from byte offset start, and returns the offset of
    // the first byte of the match, or -1 if there is none.
    std::int64_t find(const std::string& content, std::int64_t start, const std::string& pattern) {
        const std::string p = write("f.bin", content);
        const int fd = ::open(p.c_str(), O_RDONLY);
        const std::int64_t r = FindInFile(fd, start, pattern.data(), pattern.size());
        ::close(fd);
        return r;
    }
};

TEST_F(dbf_FindInFileTest, FindsAcrossPiecesAndNotAPartialAtTheEnd) {
    const std::string pair = "\x1A\x1A";
    struct Case {
        const char* what;
        std::string content;
        std::int64_t start;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"last byte 0x1A, no pair", "HELLO\x1A", 0, -1},
        {"pair after the text", "HELLO\x1A\x1A", 0, 5},
        {"pair at the start", "\x1A\x1A", 0, 0},
        {"start after the pair", "\x1A\x1AXX\x1A\x1A", 1, 4},
        {"pair across the 8192 boundary", std::string(8191, 'x') + pair + "y", 0, 8191},
        {"pair in the second piece", std::string(9000, 'x') + pair, 0, 9000},
        {"single 0x1A at a boundary, no pair", std::string(8191, 'x') + "\x1A" + "y", 0, -1},
        {"empty file", "", 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(find(c.content, c.start, pair), c.expected) << c.what;
}

}  // namespace
