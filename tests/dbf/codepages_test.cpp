// Code pages: the list, the identity pages and the translating tables.
#include "dbf/api.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

#include <set>

using namespace dbf;
using namespace dbftest;

namespace {

// Takes the string by value and translates the copy in place, so the constants passed in stay
// unchanged.
std::string readThrough(CP_TYPE cp, std::string s) {
    TranslateRead(cp, s.data(), s.size());
    return s;
}

std::string writeThrough(CP_TYPE cp, std::string s) {
    TranslateWrite(cp, s.data(), s.size());
    return s;
}

// "Příliš žluťoučký kůň" in Windows-1250 and in code page 852.
const std::string kCzech1250 = "P\xF8\xED\x6Ci\x9A \x9Elu\x9Do\x75\xE8k\xFD k\xF9\xF2";
const std::string kCzech852 = "P\xFD\xA1li\xE7 \xA7lu\x9Cou\x9Fk\xEC k\x85\xE5";

// Identity pages must map all 256 bytes to themselves. Every page, identity or not, must keep
// bytes below 0x7F unchanged both ways. 0x7F itself is left out because some pages turn it into
// '#'.
TEST(dbf_CodePages, ListOfPages) {
    EXPECT_EQ(static_cast<int>(CP_TYPE::ascii_ANSI), 5);
    EXPECT_EQ(static_cast<int>(CP_TYPE::WEurope_ANSI), 117);
    EXPECT_STREQ(kCodePages[0].name, "Access_General");
    EXPECT_STREQ(CodePageOf(CP_TYPE::FoxPro_Czech_DOS895).name, "FoxPro_Czech_DOS895");
    int identity = 0;
    std::set<std::string> names;
    for (const CodePageInfo& p : kCodePages) {
        identity += !p.translating;
        names.insert(p.name);
        if (!p.translating) {
            for (int b = 0; b < 256; ++b) EXPECT_EQ(p.readTable[b], b) << p.name;
        }
        for (int b = 0; b < 0x7F; ++b) {
            EXPECT_EQ(p.readTable[b], b) << p.name;
            EXPECT_EQ(p.writeTable[b], b) << p.name;
        }
    }
    // 53 pages translate nothing. Names are unique because the set of names is as large as the
    // list.
    EXPECT_EQ(identity, 53);
    EXPECT_EQ(names.size(), kCodePageCount);
}

// Each listed page must carry the language driver byte and driver name given here.
TEST(dbf_CodePages, TellingRowsCarryTheirDriverBytes) {
    struct Case {
        CP_TYPE cp;
        int ld;
        const char* driver;
    };
    const Case cases[] = {{CP_TYPE::ascii_ANSI, 0x57, "DBWINUS0"},     {CP_TYPE::WEurope_ANSI, 0x58, "DBWINWE0"},
                          {CP_TYPE::FoxPro_Czech_1250, 0x9B, "FOXCZWIN"}, {CP_TYPE::FoxPro_Czech_DOS895, 0x9C, "FOXCZ895"},
                          {CP_TYPE::dBASE_CSY_cp852, 0x1F, "DB852CZ0"},   {CP_TYPE::dBASE_ENU_cp437, 0x1B, "DB437US0"},
                          {CP_TYPE::dBASE_RUS_cp866, 0x26, "db866ru0"},   {CP_TYPE::Paradox_Czech_852, 0x64, "czech"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CodePageOf(c.cp).languageDriver, c.ld) << CodePageOf(c.cp).name;
        EXPECT_STREQ(CodePageOf(c.cp).driverName, c.driver);
    }
}

TEST(dbf_CodePages, TranslationsByTable) {
    struct Case {
        const char* what;
        CP_TYPE cp;
        bool reading;
        std::string in, out;
    };
    const Case cases[] = {
        {"ANSI reads Czech bytes unchanged", CP_TYPE::ascii_ANSI, true, kCzech1250, kCzech1250},
        {"ANSI writes Czech bytes unchanged", CP_TYPE::ascii_ANSI, false, kCzech1250, kCzech1250},
        {"1250 page is identity", CP_TYPE::FoxPro_Czech_1250, true, kCzech1250, kCzech1250},
        {"852 reads Czech letters exactly", CP_TYPE::dBASE_CSY_cp852, true, kCzech852, kCzech1250},
        {"852 writes Czech letters exactly", CP_TYPE::dBASE_CSY_cp852, false, kCzech1250, kCzech852},
        {"852 box drawing reads #", CP_TYPE::dBASE_CSY_cp852, true, "\xC4\xB3", "##"},
        {"852 0x7F reads #", CP_TYPE::dBASE_CSY_cp852, true, "\x7F", "#"},
        {"852 0x7F writes #", CP_TYPE::Paradox_Czech_852, false, "\x7F", "#"},
        {"437 0x7F unchanged", CP_TYPE::dBASE_ENU_cp437, true, "\x7F", "\x7F"},
        {"437 u with diaeresis to its 1250 byte", CP_TYPE::dBASE_ENU_cp437, true, "\x81", "\xFC"},
        {"437 a with grave (not in 1250) to plain a", CP_TYPE::dBASE_ENU_cp437, true, "\x85", "a"},
        {"437 C with cedilla", CP_TYPE::dBASE_ENU_cp437, true, "\x80", "\xC7"},
        {"437 angle quote, degree, no-break space", CP_TYPE::dBASE_ENU_cp437, true, "\xAE\xF8\xFF", "\xAB\xB0\xA0"},
        {"437 writes e with acute to its byte", CP_TYPE::dBASE_ENU_cp437, false, "\xE9", "\x82"},
        {"437 writes r with caron as #", CP_TYPE::dBASE_ENU_cp437, false, "\xF8", "#"},
        {"437 box drawing reads #", CP_TYPE::dBASE_ENU_cp437, true, "\xC4", "#"},
        {"866 Cyrillic A reads as 1251", CP_TYPE::dBASE_RUS_cp866, true, "\x80", "\xC0"},
        {"866 Cyrillic A writes back", CP_TYPE::dBASE_RUS_cp866, false, "\xC0", "\x80"},
        {"866 small ya", CP_TYPE::Paradox_Cyrr_866, true, "\xEF", "\xFF"},
        {"ISO 8859-2 r with caron", CP_TYPE::pdx_ISO_L_2_Czech, true, "\xF8", "\xF8"},
        {"ISO 8859-2 s with caron", CP_TYPE::pdx_ISO_L_2_Czech, true, "\xB9", "\x9A"},
        {"Kamenicky unknown to iconv stays identity", CP_TYPE::FoxPro_Czech_DOS895, true, "\x87\xA9", "\x87\xA9"},
    };
    // Each case runs one direction, chosen by its reading flag, and its label is streamed into the
    // failure message. Bytes a page cannot express come out as '#'.
    for (const Case& c : cases)
        EXPECT_EQ(c.reading ? readThrough(c.cp, c.in) : writeThrough(c.cp, c.in), c.out) << c.what;
    // The Kamenicky page has no known tables, which is why its bytes come through unchanged in the
    // last case.
    EXPECT_FALSE(CodePageOf(CP_TYPE::FoxPro_Czech_DOS895).tablesKnown);
    EXPECT_TRUE(CodePageOf(CP_TYPE::dBASE_CSY_cp852).tablesKnown);
}

// Text fields pass through the table's code page; the page can change while the table is open.
class dbf_CodePageTableTest : public TempDirTest {};

// Reads go through the page in force at the moment of the call. The same stored 852 bytes come
// back as 1250 under the 852 page and unchanged once the handle is switched to ANSI.
TEST_F(dbf_CodePageTableTest, TextFieldsUseTheOpenTablesPage) {
    TableSpec t;
    t.fields = {{"JMENO", 'C', 24}};
    t.records = {kCzech852};
    OpenOptions o;
    o.CodePage = CP_TYPE::dBASE_CSY_cp852;
    std::unique_ptr<TDbfHandle> h;
    ASSERT_EQ(DbfOpenTable(write("t.dbf", BuildDbf(t)), false, false, h, &o), Result::Ok);
    ASSERT_EQ(h->Next(), Result::Ok);
    Value v;
    ASSERT_EQ(h->GetField(1, {}, v), Result::Ok);
    EXPECT_EQ(v, Value(kCzech1250));
    h->SetCodePage(CP_TYPE::ascii_ANSI);
    ASSERT_EQ(h->GetField(1, {}, v), Result::Ok);
    EXPECT_EQ(v, Value(kCzech852));

    h->SetCodePage(CP_TYPE::dBASE_CSY_cp852);
    std::vector<char> rec(h->RecordLength());
    ASSERT_EQ(h->InitRecord(rec), Result::Ok);
    // SetField translates into 852 and pads the 24-character field with spaces. The comparison
    // starts at offset 1, past the record's deletion flag byte.
    ASSERT_EQ(h->SetField(1, rec, kCzech1250), Result::Ok);
    EXPECT_EQ(std::string(rec.data() + 1, 24), kCzech852 + std::string(24 - kCzech852.size(), ' '));
}

}  // namespace
