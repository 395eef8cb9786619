/*
 * Builds the bytes of a DBF header for tests. A fixed part holds the version, three date bytes,
 * the record count, the header length and the record length; one descriptor per field follows,
 * then a terminating byte. put16 and put32 write little-endian integers in place into a string
 * that is already sized. Versions 0x04 and 0x8C use a longer fixed part and longer descriptors, so
 * the type, width and decimals land at other offsets.
 */
#pragma once

// Writes DBF headers and tables byte by byte (tests and the benchmark).

#include <cstdint>
#include <string>
#include <vector>

namespace dbftest {

struct FieldSpec {
    std::string name;
    char type;
    int length;
    int decimals = 0;
};

inline void put16(std::string& s, std::size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

inline void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One byte for the deletion flag plus every field's width; ID N(5), NAME C(10) and DATUM D(8) give
// 1 + 5 + 10 + 8 = 24.
inline int RecordLengthOf(const std::vector<FieldSpec>& fields) {
    int length = 1;
    for (const auto& f : fields) length += f.length;
    return length;
}

// Fixed header, descriptors and the 0x0D terminator.
inline std::string BuildHeader(const std::vector<FieldSpec>& fields, std::uint32_t records, std::uint8_t version = 0x03,
                               std::uint8_t languageDriver = 0, const std::uint8_t* date = nullptr) {
    const bool l4 = version == 0x04 || version == 0x8C;
    const std::size_t fixed = l4 ? 68 : 32, desc = l4 ? 48 : 32;
    std::string s(fixed, '\0');
    s[0] = static_cast<char>(version);
    for (int i = 0; i < 3; ++i) s[1 + static_cast<std::size_t>(i)] = static_cast<char>(date ? date[i] : "\x77\x09\x01"[i]);
    put32(s, 4, records);
    // The stored header length is the fixed part plus the descriptors plus the terminator: 32 + 3
    // * 32 + 1 = 129 for three fields in the short layout.
    put16(s, 8, static_cast<unsigned>(fixed + desc * fields.size() + 1));
    put16(s, 10, static_cast<unsigned>(RecordLengthOf(fields)));
    s[29] = static_cast<char>(languageDriver);
    for (const auto& f : fields) {
        std::string d(desc, '\0');
        d.replace(0, f.name.size(), f.name);
        d[l4 ? 32 : 11] = f.type;
        d[l4 ? 33 : 16] = static_cast<char>(f.length);
        d[l4 ? 34 : 17] = static_cast<char>(f.decimals);
        s += d;
    }
    return s + '\x0D';
}

}  // namespace dbftest
