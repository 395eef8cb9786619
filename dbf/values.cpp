/*
 * Converts calendar dates to and from a day number on which 0001-01-01 is day 1, reads today's
 * local date, and parses, rescales and prints decimals held as integer units with a count of
 * digits after the point.
 */
#include "dbf/values.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace dbf {

namespace {

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be in 1..12; MakeDate tests the month first, so kDays is never indexed outside that
    // range.
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 (proleptic Gregorian), counted from 0.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counting years from March puts the leap day at a year's end; the -306 moves the origin to 1
    // January of year 1. Example: 0001-01-01 gives y=0 and doy=306, so the result is 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 306;  // 0 = 0001-01-01
}

}  // namespace

std::optional<Date> MakeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    return Date{static_cast<std::int32_t>(daysFromCivil(year, month, day) + 1)};
}

void DecodeDate(Date date, int& year, int& month, int& day) {
    // Undoes MakeDate. Example: day 1 gives z=306, doe 306, yoe 0 and mp 10, hence month 1, day 1,
    // year 1.
    std::int64_t z = static_cast<std::int64_t>(date.day) - 1 + 306;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

Date SystemToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return MakeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(Date{});
}

std::optional<Decimal> ParseDecimal(std::string_view s) {
    std::size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    while (n > i && s[n - 1] == ' ') --n;
    bool negative = false;
    // One sign is allowed, before the digits; blanks are trimmed at both ends but rejected inside.
    if (i < n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    Decimal out;
    bool digits = false, point = false;
    // Checking units against this bound before each digit keeps units*10+digit from overflowing.
    // Example: " -12.50 " gives units -1250, scale 2.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (out.units > kMax) return std::nullopt;
            out.units = out.units * 10 + (c - '0');
            out.scale += point;
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    if (negative) out.units = -out.units;
    return out;
}

std::optional<std::int64_t> Rescale(Decimal v, int scale) {
    std::int64_t u = v.units;
    // Raising the scale multiplies by 10 per step, with an overflow check. Lowering it divides
    // away only exact zeros, so {1250,2} becomes 125 at scale 1 but fails at scale 0.
    for (int s = v.scale; s < scale; ++s) {
        if (u > std::numeric_limits<std::int64_t>::max() / 10 || u < std::numeric_limits<std::int64_t>::min() / 10)
            return std::nullopt;
        u *= 10;
    }
    for (int s = v.scale; s > scale; --s) {
        if (u % 10 != 0) return std::nullopt;
        u /= 10;
    }
    return u;
}

std::string FormatDecimal(Decimal v) {
    // Negating in unsigned arithmetic also handles the lowest int64. Digits are zero-padded to
    // scale+1, so {-5,2} prints -0.05, and a negative scale counts as 0.
    const std::uint64_t magnitude = v.units < 0 ? 0 - static_cast<std::uint64_t>(v.units) : static_cast<std::uint64_t>(v.units);
    std::string digits = std::to_string(magnitude);
    const auto scale = static_cast<std::size_t>(std::max(v.scale, 0));
    if (digits.size() <= scale) digits = std::string(scale + 1 - digits.size(), '0') + digits;
    std::string out;
    if (v.units < 0) out += '-';
    out.append(digits, 0, digits.size() - scale);
    if (scale > 0) {
        out += '.';
        out.append(digits, digits.size() - scale, scale);
    }
    return out;
}

}  // namespace dbf
