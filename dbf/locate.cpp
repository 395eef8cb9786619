// Locate: a search by key values, written as a filter-language expression and matched per record.
#include "dbf/handle.h"
#include "dbf/utils.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace dbf {

namespace {

// Text keys are cut to this many characters.
constexpr std::size_t kMaxText = 255;  // the filter language's string limit
// DateTime values hold milliseconds; flooring by this gives the day, so -1 ms falls on day -1.
constexpr double kMsPerDay = 86400000.0;

enum class KeyKind { Text, Number, Boolean, Date, DateTime, Never };

// Wraps in single quotes, doubling any inside: O'Neil becomes 'O''Neil'.
std::string quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

std::string dateText(Date d) {
    int y, m, day;
    DecodeDate(d, y, m, day);
    char buf[32];
    // Day, month and year as two, two and four digits, separated by dots.
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, m, y);
    return buf;
}

std::optional<Decimal> decimalOf(double v) {
    // Non-finite doubles have no decimal form. Fixed notation keeps exponents out of the text
    // ParseDecimal gets; the buffer has room for the longest such form, over 300 digits.
    if (!std::isfinite(v)) return std::nullopt;
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return std::nullopt;
    return ParseDecimal(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// The value's own text.
std::string valueText(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&v)) return BoolToText(*b);
    if (const auto* dec = std::get_if<Decimal>(&v)) return FormatDecimal(*dec);
    // A double that is not finite gives an empty text; a DateTime gives its date only.
    if (const auto* d = std::get_if<double>(&v)) {
        const auto dec = decimalOf(*d);
        return dec ? FormatDecimal(*dec) : std::string();
    }
    if (const auto* d = std::get_if<Date>(&v)) return dateText(*d);
    if (const auto* t = std::get_if<DateTime>(&v))
        return dateText(Date{static_cast<std::int32_t>(std::floor(t->ms / kMsPerDay))});
    if (const auto* b = std::get_if<Bytes>(&v)) return b->data;
    return {};
}

std::optional<Decimal> numberOf(const Value& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return Decimal{*i, 0};
    if (const auto* dec = std::get_if<Decimal>(&v)) return *dec;
    if (const auto* d = std::get_if<double>(&v)) return decimalOf(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return ParseDecimal(*s);
    return std::nullopt;
}

// Ints are true when non-zero; strings count only when MatchWildcardText matches them with TRUE or
// FALSE; anything else gives no value, which the caller refuses.
std::optional<bool> booleanOf(const Value& v) {
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i != 0;
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (MatchWildcardText(*s, "TRUE")) return true;
        if (MatchWildcardText(*s, "FALSE")) return false;
    }
    return std::nullopt;
}

}  // namespace

// One search key: the field, how its value compares, and the value in that kind's form.
struct TDbfHandle::LocateKey {
    const TDbfField* field = nullptr;
    KeyKind kind = KeyKind::Never;
    std::string text;  // Text: the pattern; every kind: the expression operand
    Decimal number;
    bool boolean = false;
    Date date;
};

Result TDbfHandle::locateKeys(std::string_view keyFields, std::span<const Value> values, bool singleValue,
                              std::vector<LocateKey>& keys) const {
    keys.clear();
    // The n-th name takes the n-th value, e.g. "ID;MESIC" with {5, 9}. A missing field gives
    // FieldNotFound; too few values, or a second name with a single value, gives InvalidParameter;
    // extra values are ignored.
    for (std::string_view name : SplitFieldList(keyFields)) {
        LocateKey key;
        key.field = m_header.fieldByName(name);
        if (!key.field) return Result::FieldNotFound;
        const std::size_t k = keys.size();
        if (k >= values.size() || (singleValue && k > 0)) return Result::InvalidParameter;
        const Value& v = values[k];
        switch (key.field->typeLetter()) {
        case 'C':
            key.kind = KeyKind::Text;
            key.text = valueText(v).substr(0, kMaxText);
            break;
        case 'N': case 'F': case 'I': case '+': case 'Y': {
            const auto n = numberOf(v);
            if (!n) return Result::InvalidParameter;
            key.kind = KeyKind::Number;
            key.number = *n;
            key.text = FormatDecimal(*n);
            break;
        }
        case 'L': {
            const auto b = booleanOf(v);
            if (!b) return Result::InvalidParameter;
            key.kind = KeyKind::Boolean;
            key.boolean = *b;
            key.text = BoolToText(*b);
            break;
        }
        // T fields get Never here, as do the types not listed, so a search on them finds nothing.
        case 'D': case '@': case 'T': {
            if (const auto* d = std::get_if<Date>(&v)) key.date = *d;
            else if (const auto* t = std::get_if<DateTime>(&v)) key.date = Date{static_cast<std::int32_t>(std::floor(t->ms / kMsPerDay))};
            else return Result::InvalidParameter;
            key.kind = key.field->typeLetter() == 'D' ? KeyKind::Date
                       : key.field->typeLetter() == '@' ? KeyKind::DateTime : KeyKind::Never;
            key.text = dateText(key.date);
            break;
        }
        default:
            key.kind = KeyKind::Never;
            break;
        }
        keys.push_back(std::move(key));
    }
    // An empty name list gives InvalidParameter.
    return keys.empty() ? Result::InvalidParameter : Result::Ok;
}

Result TDbfHandle::LocateExpression(std::string_view keyFields, std::span<const Value> values, bool singleValue,
                                    std::string& expression) const {
    std::vector<LocateKey> keys;
    if (const Result r = locateKeys(keyFields, values, singleValue, keys); r != Result::Ok) return r;
    expression.clear();
    for (const LocateKey& key : keys) {
        if (!expression.empty()) expression += "AND";
        // Text, dates and T fields are quoted and keys are joined with AND. Example: NAME with
        // O'Neil gives (FIELD('NAME')='O''Neil').
        const bool quote = key.kind == KeyKind::Text || key.kind == KeyKind::Date || key.kind == KeyKind::DateTime ||
                           key.field->typeLetter() == 'T';
        expression += "(FIELD(" + quoted(key.field->name()) + ")=" +
                      (quote ? quoted(key.text) : key.kind == KeyKind::Never ? std::string("'") : key.text) + ")";
    }
    return Result::Ok;
}

Result TDbfHandle::Locate(std::string_view keyFields, std::span<const Value> values, LocateOptions options) {
    return locate(keyFields, values, false, options);
}

Result TDbfHandle::Locate(std::string_view keyFields, const Value& value, LocateOptions options) {
    return locate(keyFields, std::span<const Value>(&value, 1), true, options);
}

Result TDbfHandle::locate(std::string_view keyFields, std::span<const Value> values, bool singleValue,
                          LocateOptions options) {
    std::string expression;
    if (const Result r = LocateExpression(keyFields, values, singleValue, expression); r != Result::Ok) return r;
    // Restored when nothing matches; on a match the position stays on the found record.
    const std::int64_t remembered = m_current;
    // A key of a type that compares with nothing finds nothing.
    std::vector<LocateKey> keys;
    // A second pass over input the first pass inside LocateExpression already accepted, so its
    // result is not checked.
    locateKeys(keyFields, values, singleValue, keys);
    for (const LocateKey& key : keys)
        if (key.kind == KeyKind::Never) return Result::RecordNotFound;

    // A parser of its own, so the installed filter and its text are left as they were.
    TDsDbParser search(*this);
    search.SetExpression(expression);
    // Comparison is exact unless partialKey is set.
    search.SetOptions(static_cast<std::uint8_t>((options.caseInsensitive ? foCaseInsensitive : 0) |
                                                (options.partialKey ? 0 : foNoPartialCompare)));
    if (!search.Compile()) return Result::InvalidParameter;
    // Runs through Next, so hidden deleted records and records the handle's filters reject are
    // skipped before the key is tested.
    First();
    while (Next() == Result::Ok)
        if (search.Accepts()) return Result::Ok;
    m_current = remembered;
    return Result::RecordNotFound;
}

}  // namespace dbf
