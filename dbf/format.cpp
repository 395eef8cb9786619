/*
 * Decodes and encodes dBASE-family table headers and record fields. TDbfHeader::open reads the
 * fixed header from a File and derives the table level from the version byte. It then builds one
 * TDbfField per descriptor, each with its byte offset in the record, plus a case-insensitive name
 * index. A TDbfField reads its slice of a caller's record buffer through GetData, which turns the
 * stored text or binary form into a Value; the As* accessors convert that Value. SetData goes the
 * other way through one encoder per type letter. Multi-byte numbers go through the byte-order
 * helpers, so the layout does not depend on the host.
 */
#include "dbf/format.h"

#include "dbf/ansi.h"
#include "dbf/utils.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace dbf {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int32_t kDateDelta = 693594;  // day number of 30 December 1899
constexpr std::int64_t kJulianDayOfDay0 = 1721425;  // Julian day number of our day 0


// Returns true when all n bytes equal b. It is also true for n of zero, so a zero-length field
// counts as blank.
bool allBytes(const char* p, int n, char b) {
    for (int i = 0; i < n; ++i)
        if (p[i] != b) return false;
    return true;
}

// memcpy instead of a pointer cast avoids unaligned access into the record. The swap runs only on
// a host whose byte order differs from the stored one.
std::uint32_t loadBE32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return std::endian::native == std::endian::little ? SwapBytes32(v) : v;
}

void storeBE32(char* p, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) v = SwapBytes32(v);
    std::memcpy(p, &v, 4);
}

std::uint32_t loadLE32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return std::endian::native == std::endian::big ? SwapBytes32(v) : v;
}

void storeLE32(char* p, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::big) v = SwapBytes32(v);
    std::memcpy(p, &v, 4);
}

std::uint64_t loadLE64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return std::endian::native == std::endian::big ? SwapBytes64(v) : v;
}

void storeLE64(char* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) v = SwapBytes64(v);
    std::memcpy(p, &v, 8);
}

std::uint64_t loadBE64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return std::endian::native == std::endian::little ? SwapBytes64(v) : v;
}

void storeBE64(char* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) v = SwapBytes64(v);
    std::memcpy(p, &v, 8);
}

// Decimal number text as the N, F fields hold it: blanks, sign, digits, ".", exponent, blanks.
std::optional<double> parseNumber(std::string_view s) {
    // Blanks are trimmed at both ends and one leading '+' is dropped. The scan then accepts an
    // optional '-', digits with an optional fraction, and an exponent with at least one digit. So
    // " -12.5e3 " parses, while ".", "1e" and "12a" give nullopt.
    std::size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    while (n > i && s[n - 1] == ' ') --n;
    if (i < n && s[i] == '+') ++i;
    const std::string_view t = s.substr(i, n - i);
    // Only plain decimal forms (no inf, nan or hex).
    const auto isDigit = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    std::size_t k = !t.empty() && t[0] == '-' ? 1 : 0;
    bool digits = false;
    for (; isDigit(k); ++k) digits = true;
    if (k < t.size() && t[k] == '.')
        for (++k; isDigit(k); ++k) digits = true;
    if (!digits) return std::nullopt;
    if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
        ++k;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
        if (!isDigit(k)) return std::nullopt;
        while (isDigit(k)) ++k;
    }
    // Anything left after the scan, such as a second point, rejects the whole text.
    if (k != t.size()) return std::nullopt;
    double v = 0;
    // from_chars reports a value out of range for a double, such as "1e400", as an error, which
    // also yields nullopt.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string_view numberText(const char* p, int length) {
    // At most 31 bytes are handed to the parsers, so a longer field is judged by its first 31.
    return std::string_view(p, static_cast<std::size_t>(std::min(length, 31)));
}

// Right-aligns text in the field; false when it is wider.
bool putRightAligned(char* p, int length, std::string_view text) {
    // For length 5 and "3.14" the field becomes " 3.14". Text longer than the field leaves the
    // field untouched.
    if (text.size() > static_cast<std::size_t>(length)) return false;
    std::memset(p, ' ', static_cast<std::size_t>(length));
    std::memcpy(p + length - static_cast<int>(text.size()), text.data(), text.size());
    return true;
}

std::string shortestText(double v) {
    char buf[64];
    // to_chars without a format gives the shortest text that reads back as the same double; for
    // example, 0.1 gives "0.1".
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Encoders of SetData, one per field type; each writes nothing when it refuses the value.

// Visual FoxPro's binary forms, little-endian; the field is long enough.
Result putVfpInteger(char* p, const Value& value) {
    const auto* i = std::get_if<std::int32_t>(&value);
    if (!i) return Result::InvalidFieldType;
    storeLE32(p, static_cast<std::uint32_t>(*i));
    return Result::Ok;
}

Result putVfpDouble(char* p, const Value& value) {
    const auto* d = std::get_if<double>(&value);
    if (!d) return Result::InvalidFieldType;
    storeLE64(p, std::bit_cast<std::uint64_t>(*d));
    return Result::Ok;
}

// Julian day number and milliseconds of the day.
Result putVfpDateTime(char* p, const Value& value) {
    const auto* t = std::get_if<DateTime>(&value);
    // A value that is not a DateTime, or a negative or non-finite time, gives InvalidParameter.
    // Otherwise 172800005 ms is stored as day 2 + 1721425 = 1721427 and 5 ms.
    if (!t || !std::isfinite(t->ms) || t->ms < 0) return Result::InvalidParameter;
    const auto ms = static_cast<std::int64_t>(std::llround(t->ms));
    storeLE32(p, static_cast<std::uint32_t>(ms / kMsPerDay + kJulianDayOfDay0));
    storeLE32(p + 4, static_cast<std::uint32_t>(ms % kMsPerDay));
    return Result::Ok;
}

// C: cut to the field, padded with blanks, in the table's code page.
Result putText(char* p, int length, const Value& value, CP_TYPE cp) {
    const auto* s = std::get_if<std::string>(&value);
    if (!s) return Result::InvalidFieldType;
    const auto len = static_cast<std::size_t>(length);
    // Longer text is cut to the field and shorter text is padded with blanks. Only the copied n
    // bytes are translated to the code page, so the padding stays plain blanks.
    const std::size_t n = std::min(s->size(), len);
    std::memset(p, ' ', len);
    std::memcpy(p, s->data(), n);
    TranslateWrite(cp, p, n);
    return Result::Ok;
}

// N, F: the number with the field's decimals, right-aligned.
Result putNumber(char* p, int length, int decimals, const Value& value) {
    std::string text;
    if (const auto* d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d)) return Result::InvalidParameter;
        char buf[400];  // "." whatever the locale
        // Fixed notation with exactly the field's decimals: 3.14159 with 2 decimals gives "3.14".
        // If the buffer is too small for the digits, to_chars fails and the value is refused.
        const auto r = std::to_chars(buf, buf + sizeof buf, *d, std::chars_format::fixed, decimals);
        if (r.ec != std::errc()) return Result::InvalidParameter;
        text.assign(buf, r.ptr);
    } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
        // An integer gets zeros appended: 7 with 2 decimals becomes "7.00".
        text = FormatDecimal(Decimal{*i, 0});
        if (decimals > 0) text += "." + std::string(static_cast<std::size_t>(decimals), '0');
    } else if (const auto* dec = std::get_if<Decimal>(&value)) {
        // A Decimal is first brought to the field's decimals; when Rescale gives no value, it is
        // refused.
        const auto units = Rescale(*dec, decimals);
        if (!units) return Result::InvalidParameter;
        text = FormatDecimal(Decimal{*units, decimals});
    } else {
        return Result::InvalidFieldType;
    }
    // Text wider than the field is refused rather than cut, so no digits are silently lost.
    return putRightAligned(p, length, text) ? Result::Ok : Result::InvalidParameter;
}

// D: YYYYMMDD.
Result putDate(char* p, int length, const Value& value) {
    const auto* d = std::get_if<Date>(&value);
    if (!d) return Result::InvalidFieldType;
    int y, m, day;
    DecodeDate(*d, y, m, day);
    // Years outside 1..9999 do not fit four digits, and a field under eight bytes cannot hold
    // YYYYMMDD. Any bytes past the eighth are blanks.
    if (y < 1 || y > 9999 || length < 8) return Result::InvalidParameter;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, day);
    std::memset(p, ' ', static_cast<std::size_t>(length));
    std::memcpy(p, buf, 8);
    return Result::Ok;
}

// L: "T" or "F".
Result putLogical(char* p, int length, const Value& value) {
    const auto* b = std::get_if<bool>(&value);
    if (!b) return Result::InvalidFieldType;
    const auto len = static_cast<std::size_t>(length);
    std::memset(p, ' ', len);
    // A zero-length field stays empty instead of being written past.
    if (len > 0) p[0] = *b ? 'T' : 'F';
    return Result::Ok;
}

// I, +: big-endian with the sign bit flipped, so that the bytes sort as the numbers.
Result putInteger(char* p, int length, const Value& value) {
    const auto* i = std::get_if<std::int32_t>(&value);
    if (!i) return Result::InvalidFieldType;
    if (length < 4) return Result::InvalidParameter;
    // Flipping the top bit maps -1 to 7F FF FF FF and 0 to 80 00 00 00, so negatives sort below
    // positives; GetData flips it back. Zero is thus not the all-zero bytes IsNull reads as null.
    storeBE32(p, static_cast<std::uint32_t>(*i) ^ 0x80000000u);
    return Result::Ok;
}

// @: the milliseconds as a big-endian double.
Result putTimestamp(char* p, int length, const Value& value) {
    const auto* t = std::get_if<DateTime>(&value);
    if (!t) return Result::InvalidFieldType;
    if (length < 8) return Result::InvalidParameter;
    // The double's bit pattern is stored big-endian without any range check; GetData reverses
    // exactly this.
    storeBE64(p, std::bit_cast<std::uint64_t>(t->ms));
    return Result::Ok;
}

// Any other type: the bytes as they are, cut or padded with blanks.
Result putBytes(char* p, int length, const Value& value) {
    const auto* b = std::get_if<Bytes>(&value);
    if (!b) return Result::InvalidFieldType;
    const auto len = static_cast<std::size_t>(length);
    std::memset(p, ' ', len);
    // Bytes longer than the field are cut and shorter ones padded with blanks, with no code-page
    // translation.
    std::memcpy(p, b->data.data(), std::min(b->data.size(), len));
    return Result::Ok;
}

// Maps a descriptor's type letter to a field kind. N, F and O all give ftFloat; an unlisted letter
// gives ftUnknown.
TFieldType fieldTypeOf(char letter) {
    switch (letter) {
    case 'C': return TFieldType::ftString;
    case 'N': case 'F': case 'O': return TFieldType::ftFloat;
    case 'D': return TFieldType::ftDate;
    case 'L': return TFieldType::ftBoolean;
    case 'I': return TFieldType::ftInteger;
    case '+': return TFieldType::ftAutoInc;
    case '@': return TFieldType::ftDateTime;
    case 'M': return TFieldType::ftMemo;
    case 'B': return TFieldType::ftTypedBinary;
    case 'P': return TFieldType::ftGraphic;
    case 'G': return TFieldType::ftDBaseOle;
    case 'T': return TFieldType::ftTime;
    case 'Y': return TFieldType::ftCurrency;
    default: return TFieldType::ftUnknown;
    }
}

}  // namespace

int TableLevel(std::uint8_t version, std::uint8_t languageDriver) {
    switch (version) {
    // Version 0x03 is level 1 without a language driver and level 2 with one. Any unlisted version
    // gives 0, which TDbfHeader::open rejects as not a table.
    case 0x03: return languageDriver == 0 ? 1 : 2;
    case 0x83: return 1;
    case 0x8B: return 2;
    case 0x05: return 3;
    case 0x04: case 0x8C: return 4;
    case 0x02: case 0x30: case 0xF5: return 5;
    default: return 0;
    }
}

// ---------------------------------------------------------------- TDbfField

TDbfField::TDbfField(const std::uint8_t* d, int level, int number, int offset, bool vfp)
    : m_number(number), m_offset(offset), m_vfp(vfp) {
    // Level-4 descriptors are 48 bytes: the name takes up to 32 bytes, with type, length and
    // decimals at 32 to 34. Other levels use 32 bytes: an 11-byte name, with those values at 11,
    // 16 and 17. A 32-byte descriptor leaves the rest of m_descriptor zero.
    const bool l4 = level == 4;
    const std::size_t size = l4 ? 48 : 32;
    std::memcpy(m_descriptor.data(), d, size);
    const std::size_t nameMax = l4 ? 32 : 11;
    std::size_t len = 0;
    while (len < nameMax && d[len] != 0) ++len;
    while (len > 0 && d[len - 1] <= ' ') --len;
    m_name.assign(reinterpret_cast<const char*>(d), len);
    m_type = static_cast<char>(d[l4 ? 32 : 11]);
    // Length and decimals are single bytes, so a field is at most 255 bytes long.
    m_length = d[l4 ? 33 : 16];
    m_decimals = d[l4 ? 34 : 17];
    m_fieldType = fieldTypeOf(m_type);
    if (m_vfp && m_type == 'B') m_fieldType = TFieldType::ftFloat;     // a double, not a memo
    if (m_vfp && m_type == 'T') m_fieldType = TFieldType::ftDateTime;  // day number and milliseconds
}

bool TDbfField::IsNull(const char* record) const {
    const char* p = record + m_offset;
    // An all-blank field is null for every type, binary ones included.
    if (allBytes(p, m_length, ' ')) return true;
    if (m_type == 'N' || m_type == 'F') {  // "*" fills a number that did not fit (GDAL, shapelib)
        bool digits = false;
        // A number is null when it holds only blanks and '*'. Any other byte, even a lone sign,
        // counts as content.
        for (int i = 0; i < m_length && !digits; ++i) digits = p[i] != ' ' && p[i] != '*';
        return !digits;
    }
    if (m_vfp) {
        if (m_type == 'T' && m_length >= 8) return loadLE32(p) == 0;  // day 0: no date
        // Visual FoxPro's binary I, B and M fields have no null form apart from all blanks.
        if (m_type == 'I' || m_type == 'B' || m_type == 'M') return false;
    }
    // These zero bytes are what SetData writes for a null I, + or @ field.
    if ((m_type == 'I' || m_type == '+') && m_length >= 4) return allBytes(p, 4, '\0');
    if (m_type == '@' && m_length >= 8) return allBytes(p, 8, '\0');
    return false;
}

Value TDbfField::GetData(const char* record, CP_TYPE cp) const {
    // Null is checked first, so every decoder below sees a field with content. A blank D field,
    // for example, returns monostate without parsing.
    if (IsNull(record)) return {};
    const char* p = record + m_offset;
    if (m_vfp) {  // Visual FoxPro's binary forms, little-endian
        // A Visual FoxPro M field is read as a binary integer here; the other levels' M is read as
        // digit text below.
        if ((m_type == 'I' || m_type == 'M') && m_length >= 4) return static_cast<std::int32_t>(loadLE32(p));
        if (m_type == 'B' && m_length >= 8) return std::bit_cast<double>(loadLE64(p));
        if (m_type == 'T' && m_length >= 8) {
            const std::int64_t day = static_cast<std::int64_t>(loadLE32(p)) - kJulianDayOfDay0;
            // Stored 1721427 and 5 give day 2, so 2 * 86400000 + 5 = 172800005 ms, which is the
            // inverse of putVfpDateTime.
            return DateTime{static_cast<double>(day * kMsPerDay + loadLE32(p + 4))};
        }
    }
    switch (m_type) {
    case 'C': {
        std::size_t n = 0;
        while (n < static_cast<std::size_t>(m_length) && p[n] != '\0') ++n;
        std::string s(p, n);
        TranslateRead(cp, s.data(), s.size());
        std::size_t keep = s.size();
        while (keep > 1 && s[keep - 1] == ' ') --keep;
        s.resize(keep);
        return s;
    }
    case 'N': case 'F':
        // Text that parseNumber rejects reads as 0, not as null; only blank or '*' fields are
        // null.
        return parseNumber(numberText(p, m_length)).value_or(0.0);
    case 'D': {
        if (m_length < 8) return {};
        int digit[8];
        for (int i = 0; i < 8; ++i) {
            // Any non-digit among the eight bytes, or a date that MakeDate rejects, reads as null.
            if (p[i] < '0' || p[i] > '9') return {};
            digit[i] = p[i] - '0';
        }
        const auto d = MakeDate(digit[0] * 1000 + digit[1] * 100 + digit[2] * 10 + digit[3],
                                digit[4] * 10 + digit[5], digit[6] * 10 + digit[7]);
        if (!d) return {};
        return *d;
    }
    case 'L':
        // T and Y read as true and F and N as false. Any other byte reads as null, although IsNull
        // reported content.
        if (p[0] == 'T' || p[0] == 'Y') return true;
        if (p[0] == 'F' || p[0] == 'N') return false;
        return {};
    case 'I': case '+':
        // A field too short for the four-byte form falls through to the raw bytes at the end; the
        // same holds for @ below eight bytes.
        if (m_length < 4) break;
        return static_cast<std::int32_t>(loadBE32(p) ^ 0x80000000u);
    case '@':
        if (m_length < 8) break;
        return DateTime{std::bit_cast<double>(loadBE64(p))};
    case 'M': case 'B': case 'P': {
        // Outside Visual FoxPro these fields hold digit text. A value with a nonzero scale or
        // outside the int32 range reads as 0.
        const auto d = ParseDecimal(numberText(p, m_length));
        if (!d || d->scale != 0 || d->units < INT32_MIN || d->units > INT32_MAX) return std::int32_t{0};
        return static_cast<std::int32_t>(d->units);
    }
    default:
        break;
    }
    // Every other letter, Y included, comes back as the raw field bytes.
    return Bytes{std::string(p, static_cast<std::size_t>(m_length))};
}

Result TDbfField::SetData(char* record, const Value& value, CP_TYPE cp) const {
    char* p = record + m_offset;
    // Null is written as zero bytes for the binary I, + and @ forms, matching IsNull's zero test,
    // and as blanks elsewhere.
    if (dbf::IsNull(value)) {
        const bool zeros = m_type == 'I' || m_type == '+' || m_type == '@';
        std::memset(p, zeros ? '\0' : ' ', static_cast<std::size_t>(m_length));
        return Result::Ok;
    }
    if (m_vfp && (m_type == 'I' || m_type == 'B' || m_type == 'T') && m_length >= (m_type == 'I' ? 4 : 8)) {
        if (m_type == 'I') return putVfpInteger(p, value);
        if (m_type == 'B') return putVfpDouble(p, value);
        return putVfpDateTime(p, value);
    }
    switch (m_type) {
    case 'C': return putText(p, m_length, value, cp);
    case 'N': case 'F': return putNumber(p, m_length, m_decimals, value);
    case 'D': return putDate(p, m_length, value);
    case 'L': return putLogical(p, m_length, value);
    case 'I': case '+': return putInteger(p, m_length, value);
    case '@': return putTimestamp(p, m_length, value);
    default: return putBytes(p, m_length, value);
    }
}

std::optional<Decimal> TDbfField::AsDecimal(const char* record) const {
    if (IsNull(record)) return std::nullopt;
    // N and F come from their text, and non-numeric text gives a zero Decimal. Y is a
    // little-endian integer scaled by four decimals.
    if (m_type == 'N' || m_type == 'F') return ParseDecimal(numberText(record + m_offset, m_length)).value_or(Decimal{});
    if (m_type == 'Y' && m_length >= 8) return Decimal{static_cast<std::int64_t>(loadLE64(record + m_offset)), 4};
    // Only integer and autoinc kinds continue through GetData; the code page is irrelevant because
    // no text is decoded.
    if (m_fieldType != TFieldType::ftInteger && m_fieldType != TFieldType::ftAutoInc) return std::nullopt;
    const Value v = GetData(record, CP_TYPE::ascii_ANSI);
    if (const auto* i = std::get_if<std::int32_t>(&v)) return Decimal{*i, 0};
    return std::nullopt;
}

std::string TDbfField::AsString(const char* record, CP_TYPE cp) const {
    const Value v = GetData(record, cp);
    // A text field returns its decoded string. Integer kinds are formatted from AsInteger, so a
    // null one reads "0".
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (m_fieldType == TFieldType::ftInteger || m_fieldType == TFieldType::ftAutoInc)
        return std::to_string(AsInteger(record));
    if (const auto* b = std::get_if<bool>(&v)) return BoolToText(*b);
    if (const auto* d = std::get_if<double>(&v)) return shortestText(*d);
    // Y fields arrive as raw Bytes, and the eight bytes are taken as a count with four decimals.
    // Trailing zeros, then a bare point, are dropped from FormatDecimal's text.
    if (const auto* raw = std::get_if<Bytes>(&v); raw && m_type == 'Y' && raw->data.size() >= 8) {
        std::int64_t units;
        std::memcpy(&units, raw->data.data(), 8);  // little-endian, four decimals
        std::string s = FormatDecimal(Decimal{units, 4});
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        return s;
    }
    // Dates, timestamps, other raw bytes and null non-integer fields give an empty string.
    return {};
}

double TDbfField::AsFloat(const char* record) const {
    const Value v = GetData(record, CP_TYPE::ascii_ANSI);
    // An int32 counts only for integer and autoinc kinds, so a Visual FoxPro M field, also decoded
    // as int32, reads 0.
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int32_t>(&v);
        i && (m_fieldType == TFieldType::ftInteger || m_fieldType == TFieldType::ftAutoInc))
        return *i;
    return 0;
}

std::int32_t TDbfField::AsInteger(const char* record) const {
    const Value v = GetData(record, CP_TYPE::ascii_ANSI);
    if (const auto* i = std::get_if<std::int32_t>(&v);
        i && (m_fieldType == TFieldType::ftInteger || m_fieldType == TFieldType::ftAutoInc))
        return *i;
    if (const auto* d = std::get_if<double>(&v)) {
        // Truncates toward zero, so -3.9 gives -3. Values outside int32 give 0 instead of
        // overflowing the cast.
        const double t = std::trunc(*d);
        if (t >= INT32_MIN && t <= INT32_MAX) return static_cast<std::int32_t>(t);
    }
    return 0;
}

double TDbfField::AsDateTime(const char* record) const {
    const Value v = GetData(record, CP_TYPE::ascii_ANSI);
    // A Date's day number is shifted by kDateDelta so the result counts from that epoch.
    if (const auto* d = std::get_if<Date>(&v)) return static_cast<double>(d->day - kDateDelta);
    if (const auto* t = std::get_if<DateTime>(&v)) {
        // Milliseconds are rounded and bounded inside the int64 range before conversion. Whole
        // days give the integer part and the rest of the day the fraction: kDateDelta days plus
        // 43200000 ms gives 0.5.
        const double ms = std::round(t->ms);
        if (!std::isfinite(ms) || std::fabs(ms) > 9.0e18) return 0;
        const auto whole = static_cast<std::int64_t>(ms);
        return static_cast<double>(whole / kMsPerDay - kDateDelta) +
               static_cast<double>(whole % kMsPerDay) / static_cast<double>(kMsPerDay);
    }
    return 0;
}

bool TDbfField::AsBoolean(const char* record) const {
    const Value v = GetData(record, CP_TYPE::ascii_ANSI);
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    if (IsNull(record)) return false;
    // A non-null value that is not a bool, such as an L byte other than T, Y, F or N, is true when
    // the field's first byte is not zero.
    return record[m_offset] != 0;
}

// ---------------------------------------------------------------- TDbfHeader

// Field names are compared as the program's locale compares text, without regard to case.
std::size_t TDbfHeader::NameHash::operator()(std::string_view s) const {
    // Each byte is mapped through the upper-case table before mixing, so names differing only in
    // letter case hash alike.
    const std::uint8_t* upper = UpperCase1250();
    std::size_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ upper[static_cast<std::uint8_t>(c)]) * 1099511628211ull;
    return h;
}

bool TDbfHeader::NameEq::operator()(std::string_view a, std::string_view b) const { return AnsiSameText(a, b); }

std::uint32_t TDbfHeader::recordCount() const {
    // Bytes 4 to 7 hold the count least significant first. They are assembled by hand, so the
    // host's byte order does not matter.
    return static_cast<std::uint32_t>(m_bytes[4]) | static_cast<std::uint32_t>(m_bytes[5]) << 8 |
           static_cast<std::uint32_t>(m_bytes[6]) << 16 | static_cast<std::uint32_t>(m_bytes[7]) << 24;
}

void TDbfHeader::setRecordCount(std::uint32_t n) {
    for (int i = 0; i < 4; ++i) m_bytes[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
}

// Bytes 8-9 and 10-11 are the little-endian lengths of the header and of one record.
std::uint16_t TDbfHeader::headerLength() const { return static_cast<std::uint16_t>(m_bytes[8] | m_bytes[9] << 8); }

std::uint16_t TDbfHeader::recordLength() const { return static_cast<std::uint16_t>(m_bytes[10] | m_bytes[11] << 8); }

Result TDbfHeader::open(const File& file) {
    // Cleared first, so a failed open leaves no fields from an earlier table.
    m_fields.clear();
    m_byName.clear();
    std::size_t got = 0;
    if (!file.readAt(0, m_bytes.data(), 32, got) || got < 32) return Result::CannotReadFile;
    m_level = TableLevel(m_bytes[0], m_bytes[29]);
    // Level 4 has a 68-byte fixed header, so 36 more bytes follow the first 32; the level is known
    // only after the first read.
    if (m_level == 4 && (!file.readAt(32, m_bytes.data() + 32, 36, got) || got < 36)) return Result::CannotReadFile;
    if (m_level == 0) return Result::InvalidDatabaseFile;
    if (encrypted()) return Result::TableCrypted;
    const std::size_t fixed = fixedSize();
    // A header shorter than its fixed part, or a zero record length, cannot describe records.
    if (headerLength() < fixed || recordLength() == 0) return Result::InvalidDatabaseFile;

    std::vector<std::uint8_t> area(headerLength() - fixed);
    if (!file.readAt(static_cast<std::int64_t>(fixed), area.data(), area.size(), got) || got < area.size())
        return Result::CannotReadFile;
    const std::size_t descSize = m_level == 4 ? 48 : 32;
    int position = 1;
    // Descriptors run until the 0x0D terminator or the end of the header area. Position starts at
    // 1 because byte 0 of a record is the flag. Fields of lengths 10 and 4 get offsets 1 and 11,
    // leaving position at 15.
    for (std::size_t at = 0; at < area.size() && area[at] != 0x0D; at += descSize) {
        if (at + descSize > area.size()) return Result::InvalidDatabaseFile;  // truncated descriptor
        m_fields.emplace_back(&area[at], m_level, static_cast<int>(m_fields.size()) + 1, position, visualFoxPro());
        // A zero-length field would share its offset with the next one, so it is rejected.
        if (m_fields.back().length() == 0) return Result::InvalidDatabaseFile;
        position += m_fields.back().length();
    }
    // Fields beyond the record are damage; a longer record is padding other programs leave, read and
    // written whole with the header's length.
    if (position > recordLength()) return Result::InvalidDatabaseFile;
    // emplace keeps an existing key, so of two names equal without regard to case, the first one
    // wins.
    for (std::size_t i = 0; i < m_fields.size(); ++i) m_byName.emplace(m_fields[i].name(), static_cast<int>(i));
    return Result::Ok;
}

void TDbfHeader::setLastUpdate(Date today) {
    int y, m, d;
    DecodeDate(today, y, m, d);
    // The year is one byte counted from 1900, so only 1900..2155 can be stored; any other year
    // leaves the old date.
    if (y < 1900 || y > 1900 + 255) return;
    m_bytes[1] = static_cast<std::uint8_t>(y - 1900);
    m_bytes[2] = static_cast<std::uint8_t>(m);
    m_bytes[3] = static_cast<std::uint8_t>(d);
}

Result TDbfHeader::write(const File& file) const {
    // Only the fixed part is written; the descriptors are not touched.
    return file.writeAt(0, m_bytes.data(), fixedSize()) ? Result::Ok : Result::CannotWriteFile;
}

Result TDbfHeader::writeLastUpdate(const File& file) const {
    return file.writeAt(1, m_bytes.data() + 1, 3) ? Result::Ok : Result::CannotWriteFile;
}

Result TDbfHeader::writeEndMarker(const File& file) const {
    const char eof = 0x1A;
    // Record count + 1 gives the offset just past the last record. A header of 97, a record length
    // of 20 and 3 records put the marker at 97 + 20 * 3 = 157.
    return file.writeAt(recordOffset(static_cast<std::int64_t>(recordCount()) + 1), &eof, 1) ? Result::Ok
                                                                                            : Result::CannotWriteFile;
}

const TDbfField* TDbfHeader::fieldByName(std::string_view name) const {
    // The pointer points into m_fields and stays valid until the next open clears it.
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : &m_fields[static_cast<std::size_t>(it->second)];
}

}  // namespace dbf
