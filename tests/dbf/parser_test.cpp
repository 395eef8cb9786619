// The filter expression language: set on a table, applied by the cursor's moves.
#include "dbf/ansi.h"
#include "dbf/api.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

using namespace dbf;
using namespace dbftest;

namespace {

// Blanks go on the left when right is true, otherwise on the right. The result is then cut to
// width, so a longer value keeps only its first width characters.
std::string pad(std::string s, std::size_t width, bool right = false) {
    if (s.size() < width) s = right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
    return s.substr(0, width);
}

struct Row {
    const char *id, *kc, *jmeno, *a, *b, *x, *datum, *ok, *pos, *vs;
    std::string cislo;  // I field: four bytes
};

class dbf_FilterTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        TableSpec t;
        t.fields = {{"ID", 'N', 3},    {"KC", 'N', 10, 2}, {"JMENO", 'C', 20}, {"A", 'N', 3},   {"B", 'N', 3},
                    {"X", 'N', 5},     {"DATUM", 'D', 8},  {"OK", 'L', 1},     {"POS", 'C', 5}, {"VS", 'C', 10},
                    {"CISLO", 'I', 4}};
        // Row 2 has a blank KC and DATUM and row 4 has KC filled with stars, so both are null in
        // KC. Row 3 has an empty JMENO and a blank OK, and these nulls decide the NULL and FALSE
        // cases.
        const Row rows[] = {
            {"1", "12.50", "NOVAK", "1", "2", "-5", "20190901", "T", "ab", "1909051201", std::string("\x80\0\0\x07", 4)},
            {"2", "", "Novotn\xFD", "1", "3", "5", "", "F", "", "1909051202", std::string(4, '\0')},
            {"3", "0.00", "", "2", "2", "0", "20200229", " ", "x", "", std::string("\x80\0\0\x08", 4)},
            {"4", "**********", "NOV*", "0", "0", "12", "20191231", "T", "POS", "9909051201", std::string("\x80\0\0\x09", 4)},
            {"5", "-3.25", "O'Brien", "3", "3", "7", "20000101", "F", "", "1909051205", std::string("\x80\0\0\x0A", 4)},
        };
        // Numbers are right-aligned and text is left-aligned, matching the widths in the field
        // list.
        for (const Row& r : rows)
            t.records.push_back(pad(r.id, 3, true) + pad(r.kc, 10, true) + pad(r.jmeno, 20) + pad(r.a, 3, true) +
                                pad(r.b, 3, true) + pad(r.x, 5, true) + pad(r.datum, 8) + pad(r.ok, 1) + pad(r.pos, 5) +
                                pad(r.vs, 10) + r.cislo);
        ASSERT_EQ(DbfOpenTable(write("t.dbf", BuildDbf(t)), true, false, m_h), Result::Ok);
    }

    // The record numbers the filter passes, "error" when setting it fails, "zero" when a move
    // divides by zero.
    std::string passing(const std::string& text, std::uint8_t options) {
        try {
            // A bad text throws at once. A division by zero is only thrown later, during a move,
            // when the expression is evaluated for a record.
            DbfSetFilter(m_h.get(), text, options);
        } catch (const EFilterError& e) {
            EXPECT_STREQ(e.what(), "Invalid filter expression.");
            return "error";
        }
        std::string out;
        try {
            // First places the cursor before the records, and each Next that returns Ok stands on
            // a record the filter passes.
            for (m_h->First(); m_h->Next() == Result::Ok;) out += (out.empty() ? "" : ",") + std::to_string(m_h->RecNo());
        } catch (const EZeroDivide&) {
            return "zero";
        }
        return out;
    }

    std::unique_ptr<TDbfHandle> m_h;
};

// Comparisons, logic and sums share one precedence level, so each condition joined by AND, OR or
// XOR needs parentheses. A minus sign must be attached to its number. Inside a plain comparison a
// null makes the comparison fail, but through FIELD() a null reads as 0 or FALSE, so FIELD('KC')=0
// passes rows 2, 3 and 4. Integer sums wrap: 2147483647 + 1 equals -2147483648.
TEST_F(dbf_FilterTest, CasesOfTheLanguage) {
    struct Case {
        const char* text;
        std::uint8_t options;
        const char* passes;
    };
    const Case cases[] = {
        // The program's own filters.
        {"kc>0", 0, "1"},
        {"vs='1909051201'", 0, "1"},
        {"VS='9909051201'", 0, "4"},
        // Numbers and null (a blank or "*"-filled number is null).
        {"KC>=0", 0, "1,3"},
        {"KC<>NULL", 0, "1,3,5"},
        {"KC=NULL", 0, "2,4"},
        {"kc>NULL", 0, "error"},
        {"kc", 0, ""},
        {"X=-5", 0, "1"},
        {"-5=X", 0, "1"},
        {"X = - 5", 0, "error"},
        {"X=- 5", 0, "error"},
        {"A>.5", 0, "error"},
        {"A*B+1=3", 0, "1"},
        {"10/4=2.5", 0, "1,2,3,4,5"},
        {"10/0>1", 0, "zero"},
        {"2147483647+1=-2147483648", 0, "1,2,3,4,5"},
        {"FIELD('KC')=0", 0, "2,3,4"},
        {"(FIELD('ID')=1)AND(FIELD('KC')=12.5)", 0, "1"},
        {"CISLO=7", 0, "1"},
        {"CISLO=NULL", 0, "2"},
        // Precedence: one level for comparisons, logic and sums.
        {"A=1 AND B=2", 0, "error"},
        {"(A=1)AND(B=2)", 0, "1"},
        {"(A=1)OR(B=2)", 0, "1,2,3"},
        {"(A=1)XOR(B=2)", 0, "2,3"},
        {"NOT (A=1)", 0, "error"},
        // Strings: wildcard equality unless whole values are asked for.
        {"JMENO='NOV*'", 0, "1,4"},
        {"JMENO='NOV*'", foNoPartialCompare, "4"},
        {"JMENO='NOV*'", foCaseInsensitive, "1,2,4"},
        {"JMENO='nov?tn\xDD'", foCaseInsensitive | foNoPartialCompare, ""},
        {"JMENO='novotn\xDD'", foCaseInsensitive | foNoPartialCompare, "2"},
        {"JMENO=''", 0, ""},
        {"JMENO=NULL", 0, "3"},
        {"JMENO='O''Brien'", 0, "5"},
        {"JMENO>'N'", 0, "1,2,4,5"},
        {"JMENO+'X'='NOVAKX'", 0, "1"},
        {"UPPER(JMENO)='NOVOTN\xDD'", 0, "2"},
        {"LOWER('\xBC" "UBOM\xCDR')='\xBE" "ubom\xEDr'", 0, "1,2,3,4,5"},
        {"'chata'>'cibule'", 0, "1,2,3,4,5"},
        {"'\xE8\xE1p'>'cibule'", 0, "1,2,3,4,5"},
        {"POS='ab'", 0, "1"},
        {"POSSTR('a',POS)=1", 0, "1"},
        {"POS('B','ABC')=2", 0, "error"},  // POS names the field here
        // Dates and booleans.
        {"DATUM>'31.12.2019'", 0, "3"},
        {"DATUM='01.09.2019'", 0, "1"},
        {"DATUM=NULL", 0, "2"},
        {"OK", 0, "1,4"},
        {"OK=FALSE", 0, "2,5"},
        {"FIELD('OK')=FALSE", 0, "2,3,5"},
        {"TRUE", 0, "1,2,3,4,5"},
        {"NULL=NULL", 0, "1,2,3,4,5"},
        // Functions.
        {"POSSTR('B','ABC')=2", 0, "1,2,3,4,5"},
        {"POSTEXT('b','ABC')=2", 0, "1,2,3,4,5"},
        {"COPY('ABCDE',2,3)='BCD'", 0, "1,2,3,4,5"},
        {"INTTOSTR(TRUNC(2.5))='2'", 0, "error"},
        {"STRTOINT('12a')=12", 0, ""},
        {"STRTOINT(' 12')=12", 0, "1,2,3,4,5"},
        {"(ROUND(2.5)=2)AND(ROUND(3.5)=4)AND(FRAC(2.75)=0.75)AND(FRAC(3)=0)", 0, "1,2,3,4,5"},
        {"(FLOATTOSTR(2.5)='2,5')AND(STRTOFLOAT('2,5')=2.5)", 0, "1,2,3,4,5"},
        {"STRTOFLOAT('2.5')=2.5", 0, ""},
        {"TRIM('  a ')='a'", 0, "1,2,3,4,5"},
        {"FIELD('NOSUCH')=1", 0, "error"},
        // Text after a complete expression, and broken syntax.
        {"A>1 foo)", 0, "error"},
        {"A>1)", 0, "error"},
        {"A>1 'x'", 0, "error"},
        {"A>1 !", 0, "error"},
        {"A=1 AND", 0, "error"},
        {"(A=1", 0, "error"},
        {"JMENO='abc", 0, "error"},
        {"", 0, "1,2,3,4,5"},
    };
    // The options are streamed as an int so the failing combination can be read.
    for (const Case& c : cases) EXPECT_EQ(passing(c.text, c.options), c.passes) << c.text << " options " << int(c.options);
}

// A refused text still becomes the filter text, and it passes no record until DbfClearFilter
// removes it.
TEST_F(dbf_FilterTest, RefusedTextStaysAndRejectsEveryRecordUntilCleared) {
    EXPECT_THROW(DbfSetFilter(m_h.get(), "A=1 AND B=2"), EFilterError);
    EXPECT_EQ(m_h->FilterText(), "A=1 AND B=2");
    ASSERT_EQ(m_h->First(), Result::Ok);
    EXPECT_EQ(m_h->Next(), Result::EndOfFile);
    ASSERT_EQ(DbfClearFilter(m_h.get()), Result::Ok);
    ASSERT_EQ(m_h->First(), Result::Ok);
    EXPECT_EQ(m_h->Next(), Result::Ok);
}

// Last places the cursor after the records, so Prior lands on record 1, the only one that passes.
// SetRecNo onto the rejected record 3 makes GetCurrent report EndOfFile, while RecordCount still
// counts all 5 records.
TEST_F(dbf_FilterTest, FilteredMovesKeepRecordNumbersAndCount) {
    DbfSetFilter(m_h.get(), "kc>0");
    ASSERT_EQ(m_h->Last(), Result::Ok);
    ASSERT_EQ(m_h->Prior(), Result::Ok);
    EXPECT_EQ(m_h->RecNo(), 1);
    EXPECT_EQ(m_h->Prior(), Result::BeginOfFile);
    m_h->SetRecNo(3);
    EXPECT_EQ(m_h->GetCurrent(), Result::EndOfFile);  // rejected by the filter
    EXPECT_EQ(m_h->RecordCount(), 5u);
}

// AnsiCompareStr ranks letter, then accent, then case, with lowercase first, while AnsiCompareText
// ignores case. The case comments give each pair's order.
TEST(dbf_Ansi, CzechOrderAndCase) {
    struct Case {
        const char *a, *b;
        int str, text;  // sign of AnsiCompareStr, AnsiCompareText
    };
    const Case cases[] = {
        {"cibule", "\xE8\xE1p", -1, -1},        // c < č
        {"hrad", "chata", -1, -1},              // h < ch
        {"chata", "ihned", -1, -1},             // ch < i
        {"ryba", "\xF8" "eka", -1, -1},         // r < ř
        {"zima", "\x9E" "aba", -1, -1},         // z < ž
        {"Novak", "nov\xE1k", -1, -1},          // a < á before case
        {"nov\xE1k", "Nov\xE1k", -1, 0},        // lower before upper; equal without case
        {"\xBC" "ubo", "\xBE" "ubo", 1, 0},     // Ľ / ľ
        {"\xA3" "ukasz", "\xB3" "ukasz", 1, 0}, // Ł / ł
        {"abc", "abc", 0, 0},
        {"ab", "abc", -1, -1},
    };
    // Only the sign of a comparison is checked, so results are reduced to -1, 0 or 1.
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(AnsiCompareStr(c.a, c.b)), c.str) << c.a << " " << c.b;
        EXPECT_EQ(sign(AnsiCompareText(c.a, c.b)), c.text) << c.a << " " << c.b;
    }
    EXPECT_EQ(AnsiUpperCase("\x9E" "lu\x9D" "ou\xE8k\xFD \xBE" "ub\xB3"), "\x8E" "LU\x8D" "OU\xC8K\xDD \xBC" "UB\xA3");
    EXPECT_TRUE(AnsiSameText("\xE8\xED" "slo", "\xC8\xCD" "SLO"));
}

}  // namespace
