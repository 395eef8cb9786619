// File format: header, levels, descriptors and every field type's reading and writing.
#include "dbf/api.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dbf;
using namespace dbftest;

namespace {

// TableLevel derives the level from the version byte and the language driver byte together.
// Version 0x03 is level 1 with driver 0 but level 2 with driver 0x57. Version 0x83 stays level 1
// with either driver. Versions 0x31, 0x00 and 0xFF give 0, the same version byte the open test
// below refuses as an invalid file.
TEST(dbf_Format, LevelFromVersionAndLanguageDriverByte) {
    struct Case {
        std::uint8_t version, ld;
        int level;
    };
    const Case cases[] = {
        {0x03, 0x00, 1}, {0x03, 0x57, 2}, {0x83, 0x00, 1}, {0x83, 0x57, 1}, {0x8B, 0x00, 2}, {0x05, 0x00, 3},
        {0x04, 0x00, 4}, {0x8C, 0x00, 4}, {0x02, 0x00, 5}, {0x30, 0x00, 5}, {0xF5, 0x00, 5}, {0x31, 0x00, 0},
        {0x00, 0x00, 0}, {0xFF, 0x00, 0},
    };
    // The version is streamed in hex so that a failure names its row of the table.
    for (const Case& c : cases) EXPECT_EQ(TableLevel(c.version, c.ld), c.level) << std::hex << int(c.version);
}

// The fixture writes the given bytes to t.dbf in the temporary directory and opens it with
// DbfOpenTable, read-only unless told otherwise. The other flag is always passed as false.
class dbf_OpenTest : public TempDirTest {
protected:
    Result open(const std::string& bytes, std::unique_ptr<TDbfHandle>& h, bool readOnly = true) {
        return DbfOpenTable(write("t.dbf", bytes), readOnly, false, h);
    }
};

// Headers that are refused, each with its code; none may be read past its end.
TEST_F(dbf_OpenTest, DamagedHeadersAreRefusedWithCodes) {
    // Every damaged case is a copy of this valid two-row table with one change, so each expected
    // code can come only from that change.
    const std::string good = BuildDbf(SmallTable(2));
    struct Case {
        const char* what;
        std::string bytes;
        Result expected;
    };
    // Overwrites consecutive bytes of a copy, starting at offset at. The cases use offset 0 for
    // the version, 8 for the header length, 10 for the record length and 15 for the encryption
    // flag.
    auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::string s = good;
        for (std::uint8_t b : bytes) s[at++] = static_cast<char>(b);
        return s;
    };
    std::string truncatedDescriptor = good;
    // 32 + 32 + 20 = 84, so the header length stops 20 bytes into the second 32-byte descriptor.
    put16(truncatedDescriptor, 8, 32 + 32 + 20);  // header ends inside the second descriptor
    // Offset 32 + 2 * 32 + 16 = 112 is byte 16, the length byte, of the third descriptor, which is
    // where writeField below puts a field's length. The record length is then set to the sum
    // without that field, so only the zero width is wrong.
    std::string emptyField = patched(32 + 2 * 32 + 16, {0});  // DATUM of length 0, the record without it
    put16(emptyField, 10, 1 + 5 + 10);
    // Bytes that the file lacks give CannotReadFile, while bytes that are present but inconsistent
    // give InvalidDatabaseFile. For example, a header length of 10 is below the 32-byte fixed
    // part, but a level 4 file cut to 40 bytes cannot even supply its 68-byte fixed header.
    const Case cases[] = {
        {"version 0x31", patched(0, {0x31}), Result::InvalidDatabaseFile},
        {"encrypted", patched(15, {1}), Result::TableCrypted},
        {"short fixed header", good.substr(0, 20), Result::CannotReadFile},
        {"empty file", "", Result::CannotReadFile},
        {"level 4 short header", patched(0, {0x04}).substr(0, 40), Result::CannotReadFile},
        {"header length below fixed size", patched(8, {10, 0}), Result::InvalidDatabaseFile},
        {"record length 0", patched(10, {0, 0}), Result::InvalidDatabaseFile},
        {"record length below field sum", patched(10, {10, 0}), Result::InvalidDatabaseFile},
        {"field of length 0", emptyField, Result::InvalidDatabaseFile},
        {"truncated descriptor", truncatedDescriptor, Result::InvalidDatabaseFile},
        {"descriptors cut off by end of file", good.substr(0, 70), Result::CannotReadFile},
    };
    // A refused open must also leave the handle null, so a caller never holds a half-opened table.
    for (const Case& c : cases) {
        std::unique_ptr<TDbfHandle> h;
        EXPECT_EQ(open(c.bytes, h), c.expected) << c.what;
        EXPECT_EQ(h, nullptr) << c.what;
    }
    // The unpatched bytes must open, which shows that the refusals come from the patches and not
    // from the builder.
    std::unique_ptr<TDbfHandle> h;
    EXPECT_EQ(open(good, h), Result::Ok);
    EXPECT_STREQ(ResultMessage(Result::InvalidDatabaseFile), "Invalid database file");
    EXPECT_STREQ(ResultMessage(Result::TableCrypted), "Table crypted");
}

// Version 0x04 is level 4, with a 68-byte fixed header and descriptors that hold a 32-character
// name. The C(4) field follows the deletion byte at offset 1, so SECOND starts at 1 + 4 = 5.
TEST_F(dbf_OpenTest, LevelFourHasWideDescriptorsAndLongNames) {
    TableSpec t;
    t.version = 0x04;
    t.fields = {{"A_FIELD_NAME_OF_THIRTY_TWO_CHARS", 'C', 4}, {"SECOND", 'N', 3}};
    t.records = {"abcd 12"};
    std::unique_ptr<TDbfHandle> h;
    ASSERT_EQ(open(BuildDbf(t), h), Result::Ok);
    EXPECT_EQ(h->header().level(), 4);
    EXPECT_EQ(h->header().fixedSize(), 68u);
    ASSERT_EQ(h->header().fieldCount(), 2);
    EXPECT_EQ(h->header().field(0).name(), "A_FIELD_NAME_OF_THIRTY_TWO_CHARS");
    EXPECT_EQ(h->header().field(1).offset(), 5);
    // GetField numbers fields from 1 while field() indexes from 0, so field 2 is SECOND, and its
    // bytes " 12" read as 12.0.
    ASSERT_EQ(h->Next(), Result::Ok);
    Value v;
    ASSERT_EQ(h->GetField(2, {}, v), Result::Ok);
    EXPECT_EQ(v, Value(12.0));
}

// Trailing blanks and a trailing 0x01 byte are cut from names. Lookup ignores case, and of the two
// names that are equal without case, the first one (number 1) is returned.
TEST_F(dbf_OpenTest, NamesTrimmedFoundWithoutCaseFirstOfDuplicates) {
    TableSpec t;
    t.fields = {{"kc ", 'N', 3}, {"KC", 'N', 3}, {"Jmeno\x01", 'C', 2}, {"\xC8\xCDSLO", 'N', 2}};
    t.records = {"  1  2ab 7"};
    std::unique_ptr<TDbfHandle> h;
    ASSERT_EQ(open(BuildDbf(t), h), Result::Ok);
    EXPECT_EQ(h->header().field(0).name(), "kc");
    EXPECT_EQ(h->header().field(2).name(), "Jmeno");
    ASSERT_NE(h->FieldByName("KC"), nullptr);
    EXPECT_EQ(h->FieldByName("KC")->number(), 1);
    EXPECT_EQ(h->FieldByName("JMENO")->number(), 3);
    EXPECT_EQ(h->FieldByName("nothing"), nullptr);
    ASSERT_NE(h->FieldByName("\xE8\xEDslo"), nullptr);  // Czech letters in either case
    EXPECT_EQ(h->FieldByName("\xE8\xEDslo")->number(), 4);
}

// One field of the given type and width holding the given bytes.
Value readField(char type, const std::string& bytes, int decimals = 0, bool vfp = false) {
    // A real file is built so that the descriptor bytes come from the same builder the open tests
    // use.
    TableSpec t;
    t.fields = {{"F", type, static_cast<int>(bytes.size()), decimals}};
    t.records = {bytes};
    const std::string file = BuildDbf(t);
    // The slice ends one byte before the end of the file and is 1 + n bytes long, so it holds the
    // deletion byte and the n field bytes of the only record.
    const std::string record = file.substr(file.size() - 1 - 1 - bytes.size(), 1 + bytes.size());
    // The descriptor is read from byte 32, right after the fixed header, and the vfp flag selects
    // the Visual FoxPro forms.
    TDbfField field(reinterpret_cast<const std::uint8_t*>(file.data() + 32), vfp ? 5 : 1, 1, 1, vfp);
    return field.GetData(record.data(), CP_TYPE::ascii_ANSI);
}

// A field's bytes and the value read from them.
struct FieldCase {
    const char* what;
    char type;
    std::string bytes;
    // The whole Value is compared, so a null Value{} never equals 0, an empty string or false.
    Value expected;
};

// Visual FoxPro writes I, B, T and M little-endian and binary; other tables keep the dBase forms.
TEST(dbf_Format, VisualFoxProBinaryFields) {
    const FieldCase cases[] = {
        {"I 1", 'I', std::string("\x01\0\0\0", 4), std::int32_t{1}},
        {"I -2", 'I', std::string("\xFE\xFF\xFF\xFF", 4), std::int32_t{-2}},
        {"I zero is 0", 'I', std::string(4, '\0'), std::int32_t{0}},
        {"B double 2.5", 'B', std::string("\0\0\0\0\0\0\x04\x40", 8), 2.5},
        {"T 1 Sep 2019 10:30", 'T', std::string("\x68\x84\x25\x00\x40\xC8\x40\x02", 8),
         DateTime{static_cast<double>(MakeDate(2019, 9, 1)->day) * 86400000.0 + 37800000.0}},
        {"T day 0 is null", 'T', std::string(8, '\0'), Value{}},
        {"M block", 'M', std::string("\x05\0\0\0", 4), std::int32_t{5}},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(readField(c.type, c.bytes, 0, true), c.expected) << c.what;
    // Without vfp, the same bytes are taken big-endian with the top bit flipped: 0x01000000
    // becomes 0x81000000, which is -2130706432 as int32.
    EXPECT_EQ(readField('I', std::string("\x01\0\0\0", 4)), Value(std::int32_t{-2130706432}));  // dBase form
}

TEST(dbf_Format, ReadingEveryFieldType) {
    const FieldCase cases[] = {
        {"C trailing blanks removed", 'C', "ABC       ", std::string("ABC")},
        {"C all blanks is null", 'C', "          ", Value{}},
        {"C leading blanks kept", 'C', "  AB  ", std::string("  AB")},
        {"C stops at NUL", 'C', std::string("AB\0CD", 5), std::string("AB")},
        {"C first character always kept", 'C', std::string(" \0\0", 3), std::string(" ")},
        {"N right aligned", 'N', "    3.50", 3.5},
        {"N left aligned", 'N', "-12.25  ", -12.25},
        {"N not a number reads 0", 'N', "  12a", 0.0},
        {"N overflow stars are null", 'N', "*****", Value{}},
        {"F stars and blanks are null", 'F', "  ***", Value{}},
        {"N blanks is null", 'N', "     ", Value{}},
        {"F exponent", 'F', "  1.5E+3", 1500.0},
        {"D 1 September 2019", 'D', "20190901", *MakeDate(2019, 9, 1)},
        {"D blanks is null", 'D', "        ", Value{}},
        {"D impossible day is null", 'D', "20190231", Value{}},
        {"D month 13 is null", 'D', "20191301", Value{}},
        {"D letters are null", 'D', "2019AB01", Value{}},
        {"D half blank is null", 'D', "2019    ", Value{}},
        {"L T", 'L', "T", true},
        {"L Y", 'L', "Y", true},
        {"L F", 'L', "F", false},
        {"L N", 'L', "N", false},
        {"L small y is null", 'L', "y", Value{}},
        {"L question mark is null", 'L', "?", Value{}},
        {"I 80 00 00 01", 'I', std::string("\x80\x00\x00\x01", 4), std::int32_t{1}},
        {"I 7F FF FF FF", 'I', std::string("\x7F\xFF\xFF\xFF", 4), std::int32_t{-1}},
        {"I zeros are null", 'I', std::string(4, '\0'), Value{}},
        {"+ as I", '+', std::string("\x80\x00\x00\x2A", 4), std::int32_t{42}},
        {"@ zeros are null", '@', std::string(8, '\0'), Value{}},
        {"@ reversed double", '@', std::string("\x42\x6E\x00\x00\x00\x00\x00\x00", 8), DateTime{1030792151040.0}},
        {"M block number", 'M', "        12", std::int32_t{12}},
        {"M not a number reads 0", 'M', "       abc", std::int32_t{0}},
        {"M blanks are null", 'M', "          ", Value{}},
        {"G raw", 'G', "xy", Bytes{"xy"}},
        {"Y raw", 'Y', std::string("\x10\x27\0\0\0\0\0\0", 8), Bytes{std::string("\x10\x27\0\0\0\0\0\0", 8)}},
        {"unknown type raw", 'Q', "q ", Bytes{"q "}},
    };
    // All these cases use the dBase forms, because vfp defaults to false.
    for (const FieldCase& c : cases) EXPECT_EQ(readField(c.type, c.bytes), c.expected) << c.what;
}

// A record buffer with one field of the given type and width; returns the field's bytes after SetData.
struct WriteResult {
    Result result;
    // The field's bytes only, with the deletion byte position removed.
    std::string bytes;
};

WriteResult writeField(char type, int length, int decimals, const Value& v, CP_TYPE cp = CP_TYPE::ascii_ANSI) {
    // Only the name byte 0, the type byte 11, the length byte 16 and the decimals byte 17 are set;
    // the rest of the 32 bytes stay zero.
    std::string desc(32, '\0');
    desc[0] = 'F';
    desc[11] = type;
    desc[16] = static_cast<char>(length);
    desc[17] = static_cast<char>(decimals);
    TDbfField field(reinterpret_cast<const std::uint8_t*>(desc.data()), 1, 1, 1);
    // Filling the record with '~' shows which bytes SetData touched, and a refused value must
    // leave every one of them unchanged.
    std::string record(static_cast<std::size_t>(length) + 1, '~');
    const Result r = field.SetData(record.data(), v, cp);
    return {r, record.substr(1)};
}

TEST(dbf_Format, WritingEveryFieldType) {
    struct Case {
        const char* what;
        char type;
        int length, decimals;
        Value value;
        Result result;
        std::string bytes;  // "~" everywhere: nothing written
    };
    const Case cases[] = {
        {"N 3.5 width 8 with 2 decimals", 'N', 8, 2, 3.5, Result::Ok, "    3.50"},
        {"N null", 'N', 8, 2, Value{}, Result::Ok, "        "},
        {"N negative", 'N', 6, 1, -2.25, Result::Ok, "  -2.2"},
        {"N integer value", 'N', 5, 0, std::int32_t{42}, Result::Ok, "   42"},
        {"N exact hellers", 'N', 10, 2, Decimal{123456, 2}, Result::Ok, "   1234.56"},
        {"N exact crowns into two decimals", 'N', 8, 2, Decimal{7, 0}, Result::Ok, "    7.00"},
        {"N exact value losing digits refused", 'N', 8, 2, Decimal{12345, 3}, Result::InvalidParameter, "~~~~~~~~"},
        {"N too wide refused", 'N', 5, 2, 1234.5, Result::InvalidParameter, "~~~~~"},
        {"N exactly as wide", 'N', 7, 2, 1234.5, Result::Ok, "1234.50"},
        {"N infinite refused", 'N', 8, 2, 1.0 / 0.0, Result::InvalidParameter, "~~~~~~~~"},
        {"N text refused", 'N', 5, 0, std::string("12"), Result::InvalidFieldType, "~~~~~"},
        {"C padded", 'C', 6, 0, std::string("AB"), Result::Ok, "AB    "},
        {"C cut to the field", 'C', 3, 0, std::string("ABCDEF"), Result::Ok, "ABC"},
        {"C null", 'C', 3, 0, Value{}, Result::Ok, "   "},
        {"D", 'D', 8, 0, *MakeDate(2019, 9, 1), Result::Ok, "20190901"},
        {"D year 0 refused", 'D', 8, 0, Date{0}, Result::InvalidParameter, "~~~~~~~~"},
        {"L true", 'L', 1, 0, true, Result::Ok, "T"},
        {"L false", 'L', 1, 0, false, Result::Ok, "F"},
        {"I one", 'I', 4, 0, std::int32_t{1}, Result::Ok, std::string("\x80\x00\x00\x01", 4)},
        {"I minus one", 'I', 4, 0, std::int32_t{-1}, Result::Ok, std::string("\x7F\xFF\xFF\xFF", 4)},
        {"I null", 'I', 4, 0, Value{}, Result::Ok, std::string(4, '\0')},
        {"@ null", '@', 8, 0, Value{}, Result::Ok, std::string(8, '\0')},
        {"M raw", 'M', 10, 0, Bytes{"        12"}, Result::Ok, "        12"},
        {"G raw short", 'G', 4, 0, Bytes{"ab"}, Result::Ok, "ab  "},
    };
    for (const Case& c : cases) {
        const WriteResult w = writeField(c.type, c.length, c.decimals, c.value);
        EXPECT_EQ(w.result, c.result) << c.what;
        EXPECT_EQ(w.bytes, c.bytes) << c.what;
    }
}

// Each value is written and then read back with the same type, width and decimals, and must come
// back equal. N uses 2 decimals, so 12.75 fits in width 9.
TEST(dbf_Format, WrittenValuesReadBack) {
    const Value values[] = {std::string("\x8Elu\x9Do\x75\xE8k\xFD"), 12.75, *MakeDate(2000, 2, 29), true, std::int32_t{-123456},
                            DateTime{63'700'000'000'000.0}};
    const char types[] = {'C', 'N', 'D', 'L', 'I', '@'};
    const int lengths[] = {12, 9, 8, 1, 4, 8};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const WriteResult w = writeField(types[i], lengths[i], types[i] == 'N' ? 2 : 0, values[i]);
        ASSERT_EQ(w.result, Result::Ok) << types[i];
        EXPECT_EQ(readField(types[i], w.bytes, types[i] == 'N' ? 2 : 0), values[i]) << types[i];
    }
}

TEST(dbf_Format, ConversionsOfTheField) {
    struct Case {
        char type;
        std::string bytes;
        std::string asString;
        double asFloat;
        std::int32_t asInteger;
    };
    const Case cases[] = {
        {'C', "Ab  ", "Ab", 0, 0},
        {'N', " -7.75", "-7.75", -7.75, -7},
        {'I', std::string("\x80\x00\x00\x05", 4), "5", 5, 5},
        {'L', "T", "True", 0, 0},
        {'Y', std::string("\x4C\x1D\0\0\0\0\0\0", 8), "0.75", 0, 0},
        {'N', "     ", "", 0, 0},
    };
    for (const Case& c : cases) {
        std::string desc(32, '\0');
        desc[0] = 'F';
        desc[11] = c.type;
        desc[16] = static_cast<char>(c.bytes.size());
        TDbfField f(reinterpret_cast<const std::uint8_t*>(desc.data()), 1, 1, 1);
        // A blank deletion byte precedes the field bytes, as in a real record.
        const std::string rec = " " + c.bytes;
        EXPECT_EQ(f.AsString(rec.data(), CP_TYPE::ascii_ANSI), c.asString) << c.type;
        EXPECT_EQ(f.AsFloat(rec.data()), c.asFloat) << c.type;
        EXPECT_EQ(f.AsInteger(rec.data()), c.asInteger) << c.type;
    }
    std::string desc(32, '\0');
    desc[11] = 'D';
    desc[16] = 8;
    TDbfField d(reinterpret_cast<const std::uint8_t*>(desc.data()), 1, 1, 1);
    // Counting 31 December 1899 as day 1, 1 January 1900 is day 2.
    EXPECT_EQ(d.AsDateTime(" 19000101"), 2.0);  // 30 December 1899 is 0
    // A blank date field is null.
    EXPECT_TRUE(d.IsNull("         "));
}

// For N(10,2), AsDecimal keeps the digits as an integer with a scale: "123.45" is 12345 at scale
// 2. "123.4" has scale 1, so rescaling it to 2 gives 12340. Blanks give nullopt, and text that is
// not a number gives 0 at scale 0.
TEST(dbf_Format, ExactDecimalOfNumericField) {
    std::string desc(32, '\0');
    desc[11] = 'N';
    desc[16] = 10;
    desc[17] = 2;
    TDbfField f(reinterpret_cast<const std::uint8_t*>(desc.data()), 1, 1, 1);
    EXPECT_EQ(f.AsDecimal("     123.45"), (Decimal{12345, 2}));
    EXPECT_EQ(Rescale(*f.AsDecimal("     123.4 "), 2), 12340);
    EXPECT_EQ(f.AsDecimal("           "), std::nullopt);
    EXPECT_EQ(f.AsDecimal("   garbage "), (Decimal{0, 0}));
}

// MakeDate counts days of the proleptic Gregorian calendar with 1 January of year 1 as day 1, and
// refuses year 0 and impossible days. Day 693594, 30 December 1899, is the base that AsDateTime
// above treats as 0.
TEST(dbf_Format, DatesAreProlepticGregorianDayNumbers) {
    EXPECT_EQ(MakeDate(1, 1, 1)->day, 1);
    EXPECT_EQ(MakeDate(1899, 12, 30)->day, 693594);
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2000 is divisible
    // by 400 and does.
    EXPECT_FALSE(MakeDate(1900, 2, 29));
    EXPECT_TRUE(MakeDate(2000, 2, 29));
    EXPECT_FALSE(MakeDate(0, 1, 1));
    // DecodeDate followed by MakeDate must give back each day number. Days 59 and 60 fall on
    // either side of the end of February in year 1, which is not a leap year.
    for (int day : {1, 59, 60, 693594, 737303, 3652059}) {
        int y, m, d;
        DecodeDate(Date{day}, y, m, d);
        EXPECT_EQ(MakeDate(y, m, d)->day, day);
    }
}

}  // namespace
