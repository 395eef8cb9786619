#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace dbf {

// Field types a field is read into and written from.
enum class TFieldType : std::uint8_t {
    ftUnknown,
    ftString,
    ftFloat,
    ftDate,
    ftBoolean,
    ftInteger,
    ftAutoInc,
    ftDateTime,
    ftMemo,
    ftTypedBinary,
    ftGraphic,
    ftDBaseOle,
    ftTime,
    ftCurrency,
};

// Day number: day 1 is 1 January of year 1.
struct Date {
    std::int32_t day = 0;
    friend bool operator==(Date, Date) = default;
};

// Milliseconds since the start of day 0 (day 1 being 1 January of year 1).
struct DateTime {
    double ms = 0;
    friend bool operator==(DateTime, DateTime) = default;
};

// Stored bytes copied unchanged (memo block numbers written raw, G, O, T, Y and unknown types).
struct Bytes {
    std::string data;
    friend bool operator==(const Bytes&, const Bytes&) = default;
};

// Exact decimal: units / 10^scale (money is units in hellers with scale 2).
struct Decimal {
    std::int64_t units = 0;
    int scale = 0;
    friend bool operator==(Decimal, Decimal) = default;
};

// A field value; std::monostate is null.
using Value = std::variant<std::monostate, std::string, double, std::int32_t, bool, Date, DateTime, Bytes, Decimal>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Calendar conversions; nullopt for a day that does not exist (or a year outside 1..9999).
std::optional<Date> MakeDate(int year, int month, int day);
void DecodeDate(Date date, int& year, int& month, int& day);
// Today by the system's local clock.
Date SystemToday();

// Exact decimal text: optional blanks, sign, digits with an optional "." part, optional blanks.
std::optional<Decimal> ParseDecimal(std::string_view text);
// Units at the given scale; nullopt when digits would be lost or the value overflows.
std::optional<std::int64_t> Rescale(Decimal value, int scale);
// "-12.50" for {-1250, 2}.
std::string FormatDecimal(Decimal value);

}  // namespace dbf
