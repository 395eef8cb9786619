#pragma once

#include "dbf/codepages.h"
#include "dbf/file.h"
#include "dbf/result.h"
#include "dbf/values.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dbf {

// Table level from the version byte and the language-driver byte (0: not a table).
int TableLevel(std::uint8_t version, std::uint8_t languageDriver);

// One field descriptor as read from the header.
class TDbfField {
public:
    // vfp: a Visual FoxPro table (version 0x30), whose I, B, T and M fields are binary.
    TDbfField(const std::uint8_t* descriptor, int level, int number, int offset, bool vfp = false);

    int number() const { return m_number; }   // 1-based
    int offset() const { return m_offset; }   // position in the record (byte 0 is the flag)
    const std::string& name() const { return m_name; }
    char typeLetter() const { return m_type; }
    int length() const { return m_length; }
    int decimals() const { return m_decimals; }
    TFieldType fieldType() const { return m_fieldType; }
    const std::array<std::uint8_t, 48>& descriptor() const { return m_descriptor; }

    // Reads the field from a record; std::monostate when it is null.
    Value GetData(const char* record, CP_TYPE cp) const;
    // Writes the value (null: std::monostate) into a record. 54 when the value's kind does not
    // suit the field, 45 when it does not fit (a number too wide, a date outside 1..9999);
    // nothing is written then.
    Result SetData(char* record, const Value& value, CP_TYPE cp) const;

    bool IsNull(const char* record) const;
    std::string AsString(const char* record, CP_TYPE cp) const;
    double AsFloat(const char* record) const;
    std::int32_t AsInteger(const char* record) const;
    double AsDateTime(const char* record) const;  // days since 30 December 1899, time as the fraction
    bool AsBoolean(const char* record) const;
    // The stored number exactly (N, F: the text; I, +: the integer; Y: four decimals); nullopt
    // when null or for a type without an exact number, 0 for text that is not a number.
    std::optional<Decimal> AsDecimal(const char* record) const;

private:
    std::array<std::uint8_t, 48> m_descriptor{};
    std::string m_name;
    char m_type = 0;
    int m_length = 0;
    int m_decimals = 0;
    int m_number = 0;
    int m_offset = 0;
    bool m_vfp = false;
    TFieldType m_fieldType = TFieldType::ftUnknown;
};

// The fixed header and the field descriptors of an open table.
class TDbfHeader {
public:
    // Reads and checks the header: 4 short read, 48 not a table or an inconsistent header,
    // 40 encrypted.
    Result open(const File& file);
    // Writes the fixed header as held in memory (only the record count ever differs from the file).
    Result write(const File& file) const;
    // Writes the last-update date (bytes 1-3) only: the record count in the file stays whatever
    // another program sharing the table has put there.
    Result writeLastUpdate(const File& file) const;
    Result writeEndMarker(const File& file) const;
    // The last-update date (bytes 1-3), as a write sets it.
    void setLastUpdate(Date today);

    int level() const { return m_level; }
    std::uint8_t version() const { return m_bytes[0]; }
    bool visualFoxPro() const { return m_bytes[0] == 0x30; }
    std::size_t fixedSize() const { return m_level == 4 ? 68 : 32; }
    std::uint32_t recordCount() const;
    void setRecordCount(std::uint32_t count);
    std::uint16_t headerLength() const;
    std::uint16_t recordLength() const;
    bool encrypted() const { return m_bytes[15] == 1; }
    bool productionIndex() const { return m_bytes[28] == 1; }
    const std::uint8_t* bytes() const { return m_bytes.data(); }

    std::int64_t recordOffset(std::int64_t n) const {
        return headerLength() + static_cast<std::int64_t>(recordLength()) * (n - 1);
    }

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const TDbfField& field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }  // 0-based
    const std::vector<TDbfField>& fields() const { return m_fields; }
    // Case-insensitive; the first of equal names.
    const TDbfField* fieldByName(std::string_view name) const;

private:
    std::array<std::uint8_t, 68> m_bytes{};
    int m_level = 0;
    std::vector<TDbfField> m_fields;
    // Names compared without regard to case (Windows-1250 letters too); looked up without copying.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const;
    };
    struct NameEq {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::unordered_map<std::string, int, NameHash, NameEq> m_byName;
};

}  // namespace dbf
