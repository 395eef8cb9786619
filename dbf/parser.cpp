/*
 * Compiles a filter expression over a table's fields into a tree of nodes and evaluates it for one
 * record at a time. Lexer turns the text into tokens and already resolves words to keywords,
 * fields of the table or built-in functions; Compiler builds ExprNode entries in one flat vector,
 * children before parents, and gives each node the set of value kinds it may yield, so a root
 * whose set is empty fails to compile. Evaluator walks that tree for one record and yields an
 * ExprValue, with a value of kind None where an operation does not apply. TDsDbParser keeps the
 * compiled Program until SetExpression changes the text; Evaluate and Accepts compile on first
 * use.
 */
#include "dbf/parser.h"

#include "dbf/ansi.h"
#include "dbf/format.h"
#include "dbf/handle.h"
#include "dbf/utils.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <limits>

namespace dbf {

using Kind = ExprValue::Kind;

namespace {

// The byte limit that cut applies to quoted literals, string field values and concatenations.
constexpr std::size_t kMaxText = 255;
constexpr std::int32_t kDateDelta = 693594;  // day number of 30 December 1899

// The order is part of the logic: isBinaryOperator takes the range Eq to Minus and isComparison
// the range Eq to Le, so moving an entry changes both.
enum class Tok : std::uint8_t {
    End, LParen, RParen, Comma, Function, Field, String, Boolean, Integer, Float,
    Eq, Ne, Gt, Lt, Ge, Le, And, Or, Xor, Not, Plus, Minus, Mul, Div, Null,
};

// Mul and Div lie outside this range and are handled in term, so they bind tighter; every other
// binary operator, AND and OR included, shares one level and groups left to right. "A = 1 AND B =
// 2" thus parses as ((A = 1) AND B) = 2, which is why the compile error asks for parentheses.
bool isBinaryOperator(Tok t) { return (t >= Tok::Eq && t <= Tok::Minus); }
bool isComparison(Tok t) { return t >= Tok::Eq && t <= Tok::Le; }

// Kinds as bits, for argument checks; Any: a kind known only at evaluation (FIELD of a computed name).
constexpr unsigned bit(Kind k) { return 1u << static_cast<unsigned>(k); }
constexpr unsigned kNumber = bit(Kind::Integer) | bit(Kind::Float);
constexpr unsigned kText = bit(Kind::String);
constexpr unsigned kInt = bit(Kind::Integer);
constexpr unsigned kFloat = bit(Kind::Float);
constexpr unsigned kAny = 0x3FE;  // every kind but None

enum class Fn : std::uint8_t { Trunc, Round, Frac, StrToInt, StrToFloat, IntToStr, FloatToStr, Upper, Lower,
                               Field, Pos, PosStr, PosText, Copy, Trim };

struct FunctionInfo {
    const char* name;
    Fn fn;
    int argc;
    // Each entry is a set of kind bits the argument may have; only the first argc entries are
    // read.
    unsigned args[3];
    Kind result;  // Field: the field's kind
};

// The built-in functions, in the order they are registered.
const FunctionInfo kFunctions[] = {
    {"TRUNC", Fn::Trunc, 1, {kNumber}, Kind::Float},
    {"ROUND", Fn::Round, 1, {kNumber}, Kind::Float},
    {"FRAC", Fn::Frac, 1, {kNumber}, Kind::Float},
    {"STRTOINT", Fn::StrToInt, 1, {kText}, Kind::Integer},
    {"STRTOFLOAT", Fn::StrToFloat, 1, {kText}, Kind::Float},
    {"INTTOSTR", Fn::IntToStr, 1, {kInt}, Kind::String},
    {"FLOATTOSTR", Fn::FloatToStr, 1, {kFloat}, Kind::String},
    {"UPPER", Fn::Upper, 1, {kText}, Kind::String},
    {"LOWER", Fn::Lower, 1, {kText}, Kind::String},
    {"FIELD", Fn::Field, 1, {kText}, Kind::None},
    {"POS", Fn::Pos, 2, {kText, kText}, Kind::Integer},
    {"POSSTR", Fn::PosStr, 2, {kText, kText}, Kind::Integer},
    {"POSTEXT", Fn::PosText, 2, {kText, kText}, Kind::Integer},
    {"COPY", Fn::Copy, 3, {kText, kInt, kInt}, Kind::String},
    {"TRIM", Fn::Trim, 1, {kText}, Kind::String},
};

// value is set for literal tokens, field for Field and function for Function; pos is the text
// offset that error messages report, counted from 1.
struct Token {
    Tok kind = Tok::End;
    ExprValue value;
    const TDbfField* field = nullptr;
    const FunctionInfo* function = nullptr;
    std::size_t pos = 0;
};

// Thrown by Lexer and Compiler and caught in Compile, which turns it into a false result and the
// error text.
struct CompileError {
    std::string what;
};

// Only ASCII a to z are folded, and name must already be upper case, so "True" and "TRUE" both
// match "TRUE".
bool upperEquals(std::string_view word, const char* name) {
    const std::size_t n = std::strlen(name);
    if (word.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if ((word[i] >= 'a' && word[i] <= 'z' ? word[i] - 32 : word[i]) != name[i]) return false;
    return true;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// "_" and "$" count as word characters, so "A$B" is read as one word.
bool isWordCharacter(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '$'; }

std::string cut(std::string s) {
    if (s.size() > kMaxText) s.resize(kMaxText);
    return s;
}

// Splits the text into tokens: operators, quoted strings, numbers and words; blanks and every
// other character are skipped.
class Lexer {
public:
    // The table is used to resolve words to fields while scanning, so the same text can lex
    // differently for another table.
    Lexer(std::string_view text, const TDbfHandle& table) : m_text(text), m_table(table) {}

    std::vector<Token> tokens() {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            // A sign must be followed right away by a digit, so "-x" or "- 5" after a comparison
            // fails.
            if (m_negative && !isDigit(c)) fail(m_pos, "a number must follow the sign");
            if (c == '\'') quoted();
            else if (isDigit(c)) number();
            else if (isWordCharacter(c)) identifier();
            else if (!punctuation(c)) ++m_pos;
        }
        if (m_negative) fail(m_text.size(), "a number must follow the sign");
        // The End token lets the Compiler stop there without checking bounds, since no rule steps
        // past it.
        add(Tok::End, m_text.size());
        return std::move(m_out);
    }

private:
    [[noreturn]] static void fail(std::size_t at, const std::string& what) {
        // Positions are reported counted from 1.
        throw CompileError{what + " at " + std::to_string(at + 1)};
    }
    Token* add(Tok kind, std::size_t at) {
        m_out.push_back(Token{});
        m_out.back().kind = kind;
        m_out.back().pos = at;
        // The pointer is only good until the next add, since push_back may move the vector;
        // callers set the value at once.
        return &m_out.back();
    }
    bool followedBy(char c) const { return m_pos + 1 < m_text.size() && m_text[m_pos + 1] == c; }
    // A token of n characters here.
    bool step(Tok kind, std::size_t n) {
        add(kind, m_pos);
        m_pos += n;
        return true;
    }

    // Operators, parentheses and the comma; false for a character that is none of them.
    bool punctuation(char c) {
        switch (c) {
        case '(': return step(Tok::LParen, 1);
        case ')': return step(Tok::RParen, 1);
        case ',': return step(Tok::Comma, 1);
        case '*': return step(Tok::Mul, 1);
        case '+': return step(Tok::Plus, 1);
        case '/': return step(Tok::Div, 1);
        case '=': return step(Tok::Eq, 1);
        case '<':
            if (followedBy('=')) return step(Tok::Le, 2);
            if (followedBy('>')) return step(Tok::Ne, 2);
            return step(Tok::Lt, 1);
        case '>':
            if (followedBy('=')) return step(Tok::Ge, 2);
            return step(Tok::Gt, 1);
        case '!':
            // "!" on its own is an error; "!=" gives the same token as "<>".
            if (!followedBy('=')) fail(m_pos, "\"!\" without \"=\"");
            return step(Tok::Ne, 2);
        case '-':
            // A sign at the start or right after a comparison character; an operator elsewhere.
            if (m_pos == 0 || m_text[m_pos - 1] == '<' || m_text[m_pos - 1] == '=' || m_text[m_pos - 1] == '>') {
                m_negative = true;
                ++m_pos;
                return true;
            }
            return step(Tok::Minus, 1);
        case '.':
            // A point inside a number is taken by number first, so only a point that does not
            // follow digits, as after a field name, lands here.
            fail(m_pos, "a number must not start with \".\"");
        default:
            return false;
        }
    }

    // Between single quotes; a doubled quote stands for one.
    void quoted() {
        // 'it''s' gives the text it's; a missing closing quote is reported at the opening one.
        const std::size_t at = m_pos;
        std::string text;
        std::size_t j = m_pos + 1;
        while (true) {
            if (j >= m_text.size()) fail(at, "string without its closing quote");
            if (m_text[j] == '\'') {
                if (j + 1 < m_text.size() && m_text[j + 1] == '\'') {
                    text += '\'';
                    j += 2;
                    continue;
                }
                break;
            }
            text += m_text[j++];
        }
        add(Tok::String, at)->value = ExprValue::String(cut(std::move(text)));
        // Steps past the closing quote.
        m_pos = j + 1;
    }

    // Digits, with a point an exact number; negative after a sign.
    void number() {
        const std::size_t at = m_pos;
        std::size_t j = m_pos;
        bool point = false;
        while (j < m_text.size() && (isDigit(m_text[j]) || m_text[j] == '.')) point |= m_text[j++] == '.';
        const std::string_view digits = m_text.substr(at, j - at);
        if (point) {
            const auto d = ParseDecimal(digits);
            if (!d) fail(at, "number " + std::string(digits) + " does not convert");
            // The sign is applied to the decimal's units, so a negative number keeps its exact
            // form.
            add(Tok::Float, at)->value = ExprValue::Exact(Decimal{m_negative ? -d->units : d->units, d->scale});
        } else {
            std::int64_t v = 0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            // The range is checked after the sign, so -2147483648 is accepted while 2147483648 is
            // not; from_chars itself fails only beyond the 64-bit range.
            if (r.ec != std::errc() || (m_negative ? -v : v) < INT32_MIN || (m_negative ? -v : v) > INT32_MAX)
                fail(at, "number " + std::string(digits) + " does not convert");
            add(Tok::Integer, at)->value = ExprValue::Int(static_cast<std::int32_t>(m_negative ? -v : v));
        }
        // The sign is used up by this number only.
        m_negative = false;
        m_pos = j;
    }

    // A keyword, a field of the table or a function, in any case.
    void identifier() {
        const std::size_t at = m_pos;
        while (m_pos < m_text.size() && isWordCharacter(m_text[m_pos])) ++m_pos;
        const std::string_view word = m_text.substr(at, m_pos - at);
        // Keywords are tested before fields and fields before functions, so a field named AND or
        // TRUE is reachable only through FIELD('AND'), and a field named UPPER hides the function.
        if (upperEquals(word, "TRUE") || upperEquals(word, "FALSE")) {
            add(Tok::Boolean, at)->value = ExprValue::Bool(upperEquals(word, "TRUE"));
        } else if (upperEquals(word, "NULL")) {
            add(Tok::Null, at)->value = ExprValue::NullValue();
        } else if (upperEquals(word, "AND")) {
            add(Tok::And, at);
        } else if (upperEquals(word, "OR")) {
            add(Tok::Or, at);
        } else if (upperEquals(word, "XOR")) {
            add(Tok::Xor, at);
        } else if (upperEquals(word, "NOT")) {
            add(Tok::Not, at);
        } else if (const TDbfField* f = m_table.FieldByName(word)) {
            add(Tok::Field, at)->field = f;
        } else {
            const FunctionInfo* fn = nullptr;
            for (const FunctionInfo& info : kFunctions)
                if (upperEquals(word, info.name)) fn = &info;
            if (!fn) fail(at, "no field or function is named " + std::string(word));
            add(Tok::Function, at)->function = fn;
        }
    }

    std::string_view m_text;
    const TDbfHandle& m_table;
    std::vector<Token> m_out;
    std::size_t m_pos = 0;
    bool m_negative = false;  // a sign "-" was just read
};

// ------------------------------------------------------------------ values

double exactToDouble(Decimal d) { return static_cast<double>(d.units) / std::pow(10.0, d.scale); }

// Brings both to the larger scale, so 1.5 and 2 become 15 and 20 at scale 1; on failure neither
// value is changed.
bool sameScale(Decimal& a, Decimal& b) {
    const int scale = std::max(a.scale, b.scale);
    const auto x = Rescale(a, scale), y = Rescale(b, scale);
    if (!x || !y) return false;
    a = Decimal{*x, scale};
    b = Decimal{*y, scale};
    return true;
}

ExprValue asFloat(const ExprValue& v) {
    // An integer becomes an exact decimal of scale 0; every other kind is returned as it is.
    if (v.kind == Kind::Integer) return ExprValue::Exact(Decimal{v.integer, 0});
    return v;
}

// The value conversion: "." as the decimal point, blanks around allowed.
std::optional<ExprValue> textToFloat(std::string_view s) {
    // An exact decimal is preferred; only text ParseDecimal rejects falls through to a double.
    if (const auto d = ParseDecimal(s)) return ExprValue::Exact(*d);
    std::size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    while (n > i && s[n - 1] == ' ') --n;
    const std::string_view t = s.substr(i, n - i);
    // The first character must be a digit, sign or point, which keeps words such as "inf" or "nan"
    // out of from_chars.
    if (t.empty() || !(isDigit(t[0]) || t[0] == '-' || t[0] == '+' || t[0] == '.')) return std::nullopt;
    double v = 0;
    // from_chars takes no leading "+", so it is skipped here.
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(first, t.data() + t.size(), v, std::chars_format::general);
    // The whole trimmed text must be used and the value finite, so "1.5x" and a number too large
    // for a double both fail, while "1e3" gives 1000.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return ExprValue::Double(v);
}

// Czech locale dates and times: d.m.yyyy, h:nn[:ss], or both separated by blanks.
bool readNumber(std::string_view s, std::size_t& i, int& v, int maxDigits) {
    const std::size_t start = i;
    v = 0;
    while (i < s.size() && isDigit(s[i]) && i - start < static_cast<std::size_t>(maxDigits)) v = v * 10 + (s[i++] - '0');
    return i > start;
}

std::optional<double> parseDatePart(std::string_view s, std::size_t& i) {
    int d, m, y;
    const std::size_t start = i;
    if (!readNumber(s, i, d, 2) || i >= s.size() || s[i++] != '.' || !readNumber(s, i, m, 2) || i >= s.size() ||
        s[i++] != '.') {
        // Going back to the start lets the caller read the same text as a time instead.
        i = start;
        return std::nullopt;
    }
    const std::size_t yearStart = i;
    if (!readNumber(s, i, y, 4) || (i - yearStart != 2 && i - yearStart != 4)) return std::nullopt;
    // A two-digit year below 50 lands in the 2000s, so 5.3.49 is 2049 and 5.3.50 is 1950; three
    // digits are rejected.
    if (i - yearStart == 2) y += y < 50 ? 2000 : 1900;
    const auto date = MakeDate(y, m, d);
    if (!date) return std::nullopt;
    return static_cast<double>(date->day - kDateDelta);
}

std::optional<double> parseTimePart(std::string_view s, std::size_t& i) {
    int h, n, sec = 0;
    if (!readNumber(s, i, h, 2) || i >= s.size() || s[i++] != ':' || !readNumber(s, i, n, 2)) return std::nullopt;
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!readNumber(s, i, sec, 2)) return std::nullopt;
    }
    if (h > 23 || n > 59 || sec > 59) return std::nullopt;
    // The time is a fraction of a day, so 12:00 gives 0.5 and 6:00:00 gives 0.25.
    return (h * 3600.0 + n * 60.0 + sec) / 86400.0;
}

std::optional<ExprValue> textToTemporal(std::string_view s, Kind kind) {
    std::size_t i = 0;
    const auto skip = [&] {
        while (i < s.size() && s[i] == ' ') ++i;
    };
    skip();
    std::optional<double> date, time;
    // A Time value never reads a date part.
    if (kind != Kind::Time) date = parseDatePart(s, i);
    skip();
    // A Date value only reads a time after a date; a DateTime value may also be a time alone.
    if (kind != Kind::Date || date) {
        if (i < s.size()) {
            time = parseTimePart(s, i);
            // Text left after the date that is not a valid time rejects the whole value.
            if (!time) return std::nullopt;
        }
    }
    skip();
    if (i != s.size()) return std::nullopt;
    if (kind == Kind::Time) return time ? std::optional(ExprValue::Temporal(kind, *time)) : std::nullopt;
    // Text without a date fails here, except a time alone read as a DateTime, which lands on day 0
    // plus the time.
    if (!date && !(kind == Kind::DateTime && time)) return std::nullopt;
    if (kind == Kind::Date) return ExprValue::Temporal(kind, *date);  // cut to whole days
    // "1.2.2020 12:00" read as a DateTime gives that date's day number plus 0.5.
    return ExprValue::Temporal(kind, date.value_or(0) + time.value_or(0));
}

int compareNumbers(const ExprValue& l, const ExprValue& r) {
    // Three tiers: two integers directly, two exact decimals at a shared scale, and doubles for
    // every other case or when the scales cannot be matched.
    if (l.kind == Kind::Integer && r.kind == Kind::Integer) return (l.integer > r.integer) - (l.integer < r.integer);
    const ExprValue a = asFloat(l), b = asFloat(r);
    if (a.exact && b.exact) {
        Decimal x = a.decimal, y = b.decimal;
        if (sameScale(x, y)) return (x.units > y.units) - (x.units < y.units);
    }
    const double x = a.asDouble(), y = b.asDouble();
    return (x > y) - (x < y);
}

// Any operator that is not a comparison gives false.
bool compareResult(Tok op, int c) {
    switch (op) {
    case Tok::Eq: return c == 0;
    case Tok::Ne: return c != 0;
    case Tok::Gt: return c > 0;
    case Tok::Lt: return c < 0;
    case Tok::Ge: return c >= 0;
    case Tok::Le: return c <= 0;
    default: return false;
    }
}

ExprValue divide(const ExprValue& l, const ExprValue& r) {
    const ExprValue a = asFloat(l), b = asFloat(r);
    // Integers are turned into decimals first, so 7 / 2 gives 3.5; a zero divisor throws
    // EZeroDivide, which nothing in this file catches, so it leaves Evaluate and Accepts.
    if (b.exact ? b.decimal.units == 0 : b.number == 0) throw EZeroDivide();
    if (a.exact && b.exact) {
        Decimal x = a.decimal, y = b.decimal;
        if (sameScale(x, y)) {
            // An exact quotient when one with at most 12 decimals exists.
            std::int64_t n = x.units;
            // Both sides share a scale, so the quotient is the ratio of their units; for 1 / 4 the
            // units grow 1, 10, 100, and 100 divides by 4 at scale 2, giving 0.25, while 1 / 3
            // never divides and becomes a double.
            for (int scale = 0; scale <= 12; ++scale) {
                if (n % y.units == 0) return ExprValue::Exact(Decimal{n / y.units, scale});
                // Stopping on overflow falls back to the double quotient.
                if (__builtin_mul_overflow(n, 10, &n)) break;
            }
        }
    }
    return ExprValue::Double(a.asDouble() / b.asDouble());
}

ExprValue arithmetic(const ExprValue& l, Tok op, const ExprValue& r) {
    if (op == Tok::Div) return divide(l, r);
    if (l.kind == Kind::Integer && r.kind == Kind::Integer) {  // wraps in 32 bits
        // Unsigned arithmetic gives defined wrapping, so 2147483647 + 1 gives -2147483648.
        const auto a = static_cast<std::uint32_t>(l.integer), b = static_cast<std::uint32_t>(r.integer);
        const std::uint32_t v = op == Tok::Plus ? a + b : op == Tok::Minus ? a - b : a * b;
        return ExprValue::Int(static_cast<std::int32_t>(v));
    }
    const ExprValue a = asFloat(l), b = asFloat(r);
    if (a.exact && b.exact) {
        Decimal x = a.decimal, y = b.decimal;
        std::int64_t v;
        if (op == Tok::Mul) {
            // The product's scale is the sum of both scales, so 1.5 times 0.25 is 15 times 25 at
            // scale 3, that is 0.375; above scale 18 or on overflow it becomes a double.
            if (x.scale + y.scale <= 18 && !__builtin_mul_overflow(x.units, y.units, &v))
                return ExprValue::Exact(Decimal{v, x.scale + y.scale});
        } else if (sameScale(x, y) && !(op == Tok::Plus ? __builtin_add_overflow(x.units, y.units, &v)
                                                         : __builtin_sub_overflow(x.units, y.units, &v))) {
            // Sums and differences need a shared scale; an overflow falls back to doubles.
            return ExprValue::Exact(Decimal{v, x.scale});
        }
    }
    const double x = a.asDouble(), y = b.asDouble();
    return ExprValue::Double(op == Tok::Plus ? x + y : op == Tok::Minus ? x - y : x * y);
}

ExprValue numeric(const ExprValue& l, Tok op, const ExprValue& r) {
    if (isComparison(op)) return ExprValue::Bool(compareResult(op, compareNumbers(l, r)));
    if (op == Tok::Plus || op == Tok::Minus || op == Tok::Mul || op == Tok::Div) return arithmetic(l, op, r);
    // AND, OR and XOR on numbers give no value.
    return {};
}

// Kind of date arithmetic: the result of two temporal kinds, None where they do not combine.
Kind temporalResult(Kind l, Kind r) {
    // Only these pairs combine; Time with Date or DateTime gives None in either order.
    if (l == Kind::Date && r == Kind::Date) return Kind::Date;
    if (l == Kind::Time && r == Kind::Time) return Kind::Time;
    if ((l == Kind::Date && r == Kind::DateTime) || (l == Kind::DateTime && (r == Kind::Date || r == Kind::DateTime)))
        return Kind::DateTime;
    return Kind::None;
}

ExprValue temporal(const ExprValue& l, Tok op, const ExprValue& r) {
    const Kind result = temporalResult(l.kind, r.kind);
    if (result == Kind::None) return {};
    // Values of the two sides are compared and added as plain day numbers, whatever their kinds.
    if (isComparison(op)) return ExprValue::Bool(compareResult(op, (l.number > r.number) - (l.number < r.number)));
    if (op == Tok::Plus) return ExprValue::Temporal(result, l.number + r.number);
    if (op == Tok::Minus) return ExprValue::Temporal(result, l.number - r.number);
    return {};
}

bool isTemporal(Kind k) { return k == Kind::Date || k == Kind::Time || k == Kind::DateTime; }
bool isNumber(Kind k) { return k == Kind::Integer || k == Kind::Float; }

// The kind an operation gives from its operands' kinds alone (None: it does not combine).
Kind staticBinary(Kind l, Tok op, Kind r) {
    // Mirrors Evaluator::binary kind for kind, so that what it calls combinable at compile time
    // yields a value of that kind when run.
    if (l == Kind::None || r == Kind::None) return Kind::None;
    if (l == Kind::Null) return op == Tok::Eq || op == Tok::Ne ? Kind::Boolean : Kind::None;
    // On the right, NULL allows <> with any kind but = only with a string, matching the run-time
    // rule that an empty string equals NULL.
    if (r == Kind::Null) return (op == Tok::Ne || (op == Tok::Eq && l == Kind::String)) ? Kind::Boolean : Kind::None;
    if (l == Kind::String && r == Kind::String)
        return isComparison(op) ? Kind::Boolean : op == Tok::Plus ? Kind::String : Kind::None;
    const auto numbers = [&](Kind a, Kind b) {
        if (isComparison(op)) return Kind::Boolean;
        if (op == Tok::Div) return Kind::Float;
        if (op == Tok::Plus || op == Tok::Minus || op == Tok::Mul)
            return a == Kind::Integer && b == Kind::Integer ? Kind::Integer : Kind::Float;
        return Kind::None;
    };
    const auto temporals = [&](Kind a, Kind b) {
        const Kind result = temporalResult(a, b);
        if (result == Kind::None) return Kind::None;
        return isComparison(op) ? Kind::Boolean : op == Tok::Plus || op == Tok::Minus ? result : Kind::None;
    };
    // Text beside a number is converted to a decimal when run, so it counts as Float: '1' + 2 is
    // typed Float.
    if (l == Kind::String && isNumber(r)) return numbers(Kind::Float, r);
    if (isNumber(l) && r == Kind::String) return numbers(l, Kind::Float);
    if (isNumber(l) && isNumber(r)) return numbers(l, r);
    // Text beside a date or time is read as the other side's kind, so a date field = '1.2.2020'
    // compares Date with Date.
    if (l == Kind::String && isTemporal(r)) return temporals(r, r);
    if (isTemporal(l) && r == Kind::String) return temporals(l, l);
    if (isTemporal(l) && isTemporal(r)) return temporals(l, r);
    if (l == Kind::Boolean && r == Kind::Boolean)
        return isComparison(op) || op == Tok::And || op == Tok::Or || op == Tok::Xor ? Kind::Boolean : Kind::None;
    return Kind::None;
}

// The kinds an operation may give over every kind its operands may have (a field may be null).
unsigned staticKinds(unsigned left, Tok op, unsigned right) {
    // Every pair of possible kinds is tried; a nullable integer field plus an integer gives
    // Integer + Integer for Integer and None for Null, so the node is still typed Integer. Bit 0
    // is never set, since None results are dropped.
    unsigned out = 0;
    for (unsigned l = 1; l <= static_cast<unsigned>(Kind::Null); ++l)
        for (unsigned r = 1; r <= static_cast<unsigned>(Kind::Null); ++r)
            if ((left & (1u << l)) && (right & (1u << r)))
                if (const Kind k = staticBinary(static_cast<Kind>(l), op, static_cast<Kind>(r)); k != Kind::None)
                    out |= bit(k);
    return out;
}

std::string floatToText(const ExprValue& v) {
    std::string s;
    if (v.exact) {
        // A decimal's trailing zeros are dropped only when there is a point, so 2.500 gives "2,5",
        // 3.000 gives "3" and 300 stays "300".
        s = FormatDecimal(v.decimal);
        if (s.find('.') != std::string::npos) {
            while (s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
        }
    } else {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15G", v.number);
        s = buf;
        // %.15G writes 1e20 as "1E+20"; dropping the "+" gives "1E20".
        if (const auto e = s.find("E+"); e != std::string::npos) s.erase(e + 1, 1);
    }
    for (char& c : s)
        if (c == '.') c = ',';  // the Czech decimal separator
    return s;
}

std::optional<ExprValue> strToFloat(std::string_view s) {  // Czech: decimal comma
    // Blanks are trimmed at both ends before the separator is checked.
    std::string t(s);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    t.erase(0, i);
    // A point makes the text invalid and the comma is the decimal separator, so "1,5" gives 1.5
    // but "1.5" gives no value.
    if (t.find('.') != std::string::npos) return std::nullopt;
    for (char& c : t)
        if (c == ',') c = '.';
    // A text starting with the comma, such as ",5", is rejected.
    if (t.empty() || t[0] == '.') return std::nullopt;
    return textToFloat(t);
}

std::optional<std::int32_t> strToInt(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    // Leading blanks and one "+" are allowed and trailing blanks are not, so " +12" gives 12 while
    // "12 " fails.
    const char* first = s.data() + i + (i < s.size() && s[i] == '+' ? 1 : 0);
    std::int32_t v = 0;
    const auto r = std::from_chars(first, s.data() + s.size(), v);
    // An empty rest also fails, as does a number outside the 32-bit range.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || first == s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

// ------------------------------------------------------------------ ExprValue

ExprValue ExprValue::String(std::string s) {
    ExprValue v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
}
ExprValue ExprValue::Bool(bool b) {
    ExprValue v;
    v.kind = Kind::Boolean;
    v.boolean = b;
    return v;
}
ExprValue ExprValue::Int(std::int32_t i) {
    ExprValue v;
    v.kind = Kind::Integer;
    v.integer = i;
    return v;
}
// Float has two forms: an exact decimal with exact set, or a double in number; asDouble picks
// between them.
ExprValue ExprValue::Exact(Decimal d) {
    ExprValue v;
    v.kind = Kind::Float;
    v.exact = true;
    v.decimal = d;
    return v;
}
ExprValue ExprValue::Double(double d) {
    ExprValue v;
    v.kind = Kind::Float;
    v.number = d;
    return v;
}
// Dates and times are day counts in number, so asDouble reads them as well.
ExprValue ExprValue::Temporal(Kind kind, double days) {
    ExprValue v;
    v.kind = kind;
    v.number = days;
    return v;
}
ExprValue ExprValue::NullValue() {
    ExprValue v;
    v.kind = Kind::Null;
    return v;
}
double ExprValue::asDouble() const {
    if (kind == Kind::Integer) return integer;
    return exact ? exactToDouble(decimal) : number;
}

// ------------------------------------------------------------------ compiled form

struct ExprNode {
    // Literal reads literal; Field and FieldNoNull read field; Call reads function and args;
    // Binary reads op, left and right. Children are indices into the Program's nodes, -1 when
    // absent.
    enum class Type : std::uint8_t { Literal, Field, FieldNoNull, Call, Binary } type = Type::Literal;
    ExprValue literal;
    const TDbfField* field = nullptr;
    const FunctionInfo* function = nullptr;
    Tok op = Tok::End;
    int left = -1, right = -1;
    std::vector<int> args;
    unsigned kinds = 0;  // the kinds it may give (bits); 0: it never has a type
};

struct TDsDbParser::Program {
    // Nodes are appended as they are built, so each node's children come before it.
    std::vector<ExprNode> nodes;
    int root = -1;
};

namespace {

// The value a field gives; withNull false: a null field gives its type's empty value (FIELD).
ExprValue fieldValue(const TDbfField& f, const char* rec, CP_TYPE cp, bool withNull) {
    // Without a record, such as when the table has no current one, no value is given.
    if (!rec) return {};
    const bool null = f.IsNull(rec);
    if (null && withNull) return ExprValue::NullValue();
    switch (f.fieldType()) {
    case TFieldType::ftString: {
        // A null field with withNull false gives its type's empty value: '', 0, an exact 0, false
        // or day 0.
        if (null) return ExprValue::String({});
        const Value v = f.GetData(rec, cp);
        const auto* s = std::get_if<std::string>(&v);
        // Data that is not text gives an empty string.
        return ExprValue::String(s ? cut(*s) : std::string());
    }
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc: {
        if (null) return ExprValue::Int(0);
        const Value v = f.GetData(rec, cp);
        const auto* i = std::get_if<std::int32_t>(&v);
        return i ? ExprValue::Int(*i) : ExprValue{};
    }
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: {
        if (null) return ExprValue::Exact({});
        // N and F fields are read straight from the record bytes, at most 31 of them, so the
        // stored digits stay exact; otherwise the double from GetData is used.
        if (f.typeLetter() == 'N' || f.typeLetter() == 'F') {
            const std::string_view text(rec + f.offset(), static_cast<std::size_t>(std::min(f.length(), 31)));
            if (const auto d = ParseDecimal(text)) return ExprValue::Exact(*d);
        } else if (const auto d = f.AsDecimal(rec)) {
            return ExprValue::Exact(*d);
        }
        const Value v = f.GetData(rec, cp);
        if (const auto* d = std::get_if<double>(&v)) return ExprValue::Double(*d);
        return {};
    }
    case TFieldType::ftBoolean: {
        if (null) return ExprValue::Bool(false);
        const Value v = f.GetData(rec, cp);
        const auto* b = std::get_if<bool>(&v);
        return b ? ExprValue::Bool(*b) : ExprValue{};
    }
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: {
        const Kind kind = f.fieldType() == TFieldType::ftDate ? Kind::Date : Kind::DateTime;
        if (null) return ExprValue::Temporal(kind, 0);
        const Value v = f.GetData(rec, cp);
        if (std::holds_alternative<Date>(v) || std::holds_alternative<DateTime>(v))
            return ExprValue::Temporal(kind, f.AsDateTime(rec));
        return {};
    }
    default:
        return {};
    }
}

unsigned fieldKinds(const TDbfField& f) {
    // Other field types give 0, which leaves a Field node with only the Null kind.
    switch (f.fieldType()) {
    case TFieldType::ftString: return bit(Kind::String);
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc: return bit(Kind::Integer);
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: return bit(Kind::Float);
    case TFieldType::ftBoolean: return bit(Kind::Boolean);
    case TFieldType::ftDate: return bit(Kind::Date);
    case TFieldType::ftDateTime: return bit(Kind::DateTime);
    default: return 0;
    }
}

// Recursive descent over the tokens: expression, term, factor.
class Compiler {
public:
    Compiler(const std::vector<Token>& tokens, const TDbfHandle& table, std::vector<ExprNode>& nodes)
        : m_t(tokens), m_table(table), m_nodes(nodes) {}

    int compile() {
        // The End check rejects leftover tokens, so "A B" fails with "unexpected text".
        const int root = expression();
        if (cur().kind != Tok::End) fail("unexpected text");
        return root;
    }

private:
    const Token& cur() const { return m_t[m_at]; }
    [[noreturn]] void fail(const std::string& what) const {
        // The reported position is that of the current token, counted from 1.
        throw CompileError{what + " at " + std::to_string(cur().pos + 1)};
    }
    int add(ExprNode n) {
        // Nodes are referred to by index, since the vector may move as it grows.
        m_nodes.push_back(std::move(n));
        return static_cast<int>(m_nodes.size()) - 1;
    }
    int binary(Tok op, int l, int r) {
        ExprNode n;
        n.type = ExprNode::Type::Binary;
        n.op = op;
        n.left = l;
        n.right = r;
        // The kinds come from the children's kinds alone, so typing needs no record.
        n.kinds = staticKinds(m_nodes[static_cast<std::size_t>(l)].kinds, op, m_nodes[static_cast<std::size_t>(r)].kinds);
        return add(std::move(n));
    }

    // "1 + 2 * 3" gives 1 + (2 * 3), and "2 - 1 - 1" gives (2 - 1) - 1.
    int expression() {
        int left = term();
        while (isBinaryOperator(cur().kind)) {
            const Tok op = cur().kind;
            ++m_at;
            left = binary(op, left, term());
        }
        return left;
    }

    int term() {
        int left = factor();
        while (cur().kind == Tok::Mul || cur().kind == Tok::Div) {
            const Tok op = cur().kind;
            ++m_at;
            left = binary(op, left, factor());
        }
        return left;
    }

    int factor() {
        const Token& tok = cur();
        switch (tok.kind) {
        case Tok::LParen: {
            ++m_at;
            const int inner = expression();
            if (cur().kind != Tok::RParen) fail("\")\" missing");
            ++m_at;
            return inner;
        }
        case Tok::Function: return call();
        case Tok::Field: {
            ++m_at;
            ExprNode n;
            n.type = ExprNode::Type::Field;
            n.field = tok.field;
            // A field may be null in a record, so Null is always among its kinds.
            n.kinds = fieldKinds(*tok.field) | bit(Kind::Null);
            return add(std::move(n));
        }
        case Tok::String: case Tok::Boolean: case Tok::Integer: case Tok::Float: case Tok::Null: {
            ++m_at;
            ExprNode n;
            n.literal = tok.value;
            // A literal's kind is known exactly.
            n.kinds = bit(tok.value.kind);
            return add(std::move(n));
        }
        default:
            fail("a value is missing");
        }
    }

    int call() {
        const FunctionInfo& fn = *cur().function;
        ++m_at;
        if (cur().kind != Tok::LParen) fail("\"(\" missing after " + std::string(fn.name));
        ++m_at;
        ExprNode n;
        n.type = ExprNode::Type::Call;
        n.function = &fn;
        for (int k = 0; k < fn.argc; ++k) {
            // A comma before an argument is skipped when present, so commas are not required
            // between arguments.
            if (cur().kind == Tok::Comma) ++m_at;
            n.args.push_back(expression());
        }
        if (cur().kind != Tok::RParen) fail("\")\" missing after the arguments of " + std::string(fn.name));
        ++m_at;
        bool typed = true;
        // Each argument's possible kinds must overlap the expected set; a field's extra Null bit
        // does not stop the match.
        for (int k = 0; k < fn.argc; ++k)
            typed &= (m_nodes[static_cast<std::size_t>(n.args[static_cast<std::size_t>(k)])].kinds & fn.args[k]) != 0;
        // A call that cannot be typed gets 0, which spreads up through every parent to the root.
        n.kinds = typed ? bit(fn.result) : 0;
        if (fn.fn == Fn::Field && typed) {
            const ExprNode& arg = m_nodes[static_cast<std::size_t>(n.args[0])];
            // The node becomes a FieldNoNull leaf with no arguments, so the name is not evaluated
            // for each record and a null field gives its empty value.
            if (arg.type == ExprNode::Type::Literal) {  // a name known now: checked and resolved once
                const TDbfField* f = m_table.FieldByName(arg.literal.text);
                if (!f) fail("no field is named " + arg.literal.text);
                n.type = ExprNode::Type::FieldNoNull;
                n.field = f;
                n.args.clear();
                n.kinds = fieldKinds(*f);
            } else {
                // With a computed name the kind is known only when run, so every kind except None
                // is allowed.
                n.kinds = kAny;
            }
        }
        return add(std::move(n));
    }

    const std::vector<Token>& m_t;
    const TDbfHandle& m_table;
    std::vector<ExprNode>& m_nodes;
    std::size_t m_at = 0;
};

class Evaluator {
public:
    Evaluator(const std::vector<ExprNode>& nodes, const TDbfHandle& table, const char* rec, std::uint8_t options)
        : m_nodes(nodes), m_table(table), m_rec(rec), m_options(options) {}

    // Walks the tree recursively from the given index.
    ExprValue eval(int index) const {
        const ExprNode& n = m_nodes[static_cast<std::size_t>(index)];
        switch (n.type) {
        case ExprNode::Type::Literal: return n.literal;
        case ExprNode::Type::Field: return fieldValue(*n.field, m_rec, m_table.CodePage(), true);
        case ExprNode::Type::FieldNoNull: return fieldValue(*n.field, m_rec, m_table.CodePage(), false);
        case ExprNode::Type::Call: return call(n);
        // Both sides are always evaluated, so a division by zero on the right throws even when the
        // left side would decide an AND.
        case ExprNode::Type::Binary: return binary(eval(n.left), n.op, eval(n.right));
        }
        return {};
    }

private:
    bool caseInsensitive() const { return (m_options & foCaseInsensitive) != 0; }

    ExprValue binary(const ExprValue& l, Tok op, const ExprValue& r) const {
        const Kind lk = l.kind, rk = r.kind;
        // A failed operand makes the whole operation fail.
        if (lk == Kind::None || rk == Kind::None) return {};
        if (lk == Kind::Null) {
            // NULL = NULL is true, and NULL <> x is true for any x that is not null.
            if (op == Tok::Eq) return ExprValue::Bool(rk == Kind::Null);
            if (op == Tok::Ne) return ExprValue::Bool(rk != Kind::Null);
            return {};
        }
        if (rk == Kind::Null) {
            // An empty string equals NULL; = with any other kind gives no value.
            if (lk == Kind::String && op == Tok::Eq) return ExprValue::Bool(l.text.empty());
            // <> NULL is true for every non-null value except an empty string.
            if (op == Tok::Ne) return ExprValue::Bool(lk != Kind::String || !l.text.empty());
            return {};
        }
        if (lk == Kind::String && rk == Kind::String) return strings(l, op, r);
        if (lk == Kind::String && isNumber(rk)) {
            // The text side is read with "." as the decimal point, so '2.5' > 2 is true and 'abc'
            // > 2 gives no value.
            const auto x = textToFloat(l.text);
            return x ? numeric(*x, op, r) : ExprValue{};
        }
        if (isNumber(lk) && rk == Kind::String) {
            const auto y = textToFloat(r.text);
            return y ? numeric(l, op, *y) : ExprValue{};
        }
        if (isNumber(lk) && isNumber(rk)) return numeric(l, op, r);
        if (lk == Kind::String && isTemporal(rk)) {
            // The text is read as the date or time kind of the other side.
            const auto x = textToTemporal(l.text, rk);
            return x ? temporal(*x, op, r) : ExprValue{};
        }
        if (isTemporal(lk) && rk == Kind::String) {
            const auto y = textToTemporal(r.text, lk);
            return y ? temporal(l, op, *y) : ExprValue{};
        }
        if (isTemporal(lk) && isTemporal(rk)) return temporal(l, op, r);
        if (lk == Kind::Boolean && rk == Kind::Boolean) {
            // false counts as 0 and true as 1, so false < true.
            if (isComparison(op)) return ExprValue::Bool(compareResult(op, int(l.boolean) - int(r.boolean)));
            if (op == Tok::And) return ExprValue::Bool(l.boolean && r.boolean);
            if (op == Tok::Or) return ExprValue::Bool(l.boolean || r.boolean);
            if (op == Tok::Xor) return ExprValue::Bool(l.boolean != r.boolean);
        }
        return {};
    }

    ExprValue strings(const ExprValue& l, Tok op, const ExprValue& r) const {
        // Concatenation is cut to the text limit.
        if (op == Tok::Plus) return ExprValue::String(cut(l.text + r.text));
        if (op == Tok::Eq) {
            // With foNoPartialCompare, = is plain equality, case-folded when foCaseInsensitive is
            // set.
            if (m_options & foNoPartialCompare)
                return ExprValue::Bool(caseInsensitive() ? AnsiSameText(l.text, r.text) : l.text == r.text);
            // The right string is a pattern for the whole left string.
            return ExprValue::Bool(caseInsensitive() ? MatchWildcardText(l.text, r.text) : MatchWildcard(l.text, r.text));
        }
        // <> is always a plain comparison, so without foNoPartialCompare it is not the negation of
        // =.
        if (!isComparison(op)) return {};
        return ExprValue::Bool(
            compareResult(op, caseInsensitive() ? AnsiCompareText(l.text, r.text) : AnsiCompareStr(l.text, r.text)));
    }

    ExprValue call(const ExprNode& n) const {
        ExprValue a[3];
        const FunctionInfo& fn = *n.function;
        for (int k = 0; k < fn.argc; ++k) {
            a[k] = eval(n.args[static_cast<std::size_t>(k)]);
            // Arguments are checked again when run; a null field gives a Null value that matches
            // no expected set, so UPPER of a null field gives no value.
            if ((fn.args[k] & bit(a[k].kind)) == 0) return {};
        }
        switch (fn.fn) {
        // Integers pass through asFloat, so TRUNC(7) gives an exact 7.
        case Fn::Trunc: case Fn::Round: case Fn::Frac: return rounding(fn.fn, asFloat(a[0]));
        case Fn::StrToInt: {
            const auto v = strToInt(a[0].text);
            return v ? ExprValue::Int(*v) : ExprValue{};
        }
        case Fn::StrToFloat: return strToFloat(a[0].text).value_or(ExprValue{});
        // Plain decimal digits, with "-" for negatives.
        case Fn::IntToStr: return ExprValue::String(std::to_string(a[0].integer));
        case Fn::FloatToStr: return ExprValue::String(floatToText(a[0]));
        case Fn::Upper: return ExprValue::String(AnsiUpperCase(a[0].text));
        case Fn::Lower: return ExprValue::String(AnsiLowerCase(a[0].text));
        // The name is resolved for each record; an unknown name gives no value, a null field its
        // empty value.
        case Fn::Field: {
            const TDbfField* f = m_table.FieldByName(a[0].text);
            return f ? fieldValue(*f, m_rec, m_table.CodePage(), false) : ExprValue{};
        }
        // The result counts from 1 and is 0 when the text is not found or the searched-for text is
        // empty, so POS('b', 'abc') gives 2; POSTEXT upper-cases both texts first.
        case Fn::Pos: case Fn::PosStr: case Fn::PosText: {
            const bool text = fn.fn == Fn::PosText;
            const std::string what = text ? AnsiUpperCase(a[0].text) : a[0].text;
            const std::string in = text ? AnsiUpperCase(a[1].text) : a[1].text;
            const std::size_t at = what.empty() ? std::string::npos : in.find(what);
            return ExprValue::Int(at == std::string::npos ? 0 : static_cast<std::int32_t>(at) + 1);
        }
        case Fn::Copy: {
            const std::string& s = a[0].text;
            // The start counts from 1 and is raised to 1, the count is raised to 0, and substr
            // shortens a count that runs past the end: COPY('abcdef', 2, 3) gives 'bcd' and
            // COPY('abc', 0, 2) gives 'ab'.
            const std::int64_t from = std::max<std::int64_t>(a[1].integer, 1) - 1;
            const std::int64_t count = std::max<std::int32_t>(a[2].integer, 0);
            if (from >= static_cast<std::int64_t>(s.size())) return ExprValue::String({});
            return ExprValue::String(s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count)));
        }
        case Fn::Trim: {
            // Every byte up to the blank is trimmed, control characters included; the unsigned
            // cast keeps bytes from 0x80 up.
            std::string_view s = a[0].text;
            while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
            while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
            return ExprValue::String(std::string(s));
        }
        }
        return {};
    }

    static ExprValue rounding(Fn fn, const ExprValue& v) {
        if (!v.exact) {
            const double x = v.number;
            // nearbyint follows the current rounding mode, which by default rounds ties to even.
            return ExprValue::Double(fn == Fn::Trunc ? std::trunc(x) : fn == Fn::Round ? std::nearbyint(x)
                                                                                         : x - std::trunc(x));
        }
        // p is 10 to the power of the scale, so units divided by p give the whole part.
        std::int64_t p = 1;
        for (int s = 0; s < v.decimal.scale; ++s) p *= 10;
        // For -2.75, stored as -275 at scale 2, whole is -2 and rest is -75, so FRAC keeps the
        // sign and gives -0.75.
        const std::int64_t whole = v.decimal.units / p, rest = v.decimal.units % p;  // toward zero
        if (fn == Fn::Trunc) return ExprValue::Exact(Decimal{whole, 0});
        if (fn == Fn::Frac) return ExprValue::Exact(Decimal{rest, v.decimal.scale});
        // Ties to even.
        const std::int64_t twice = 2 * (rest < 0 ? -rest : rest);
        std::int64_t r = whole;
        // Twice the remainder is compared with p: 2.5 gives twice = p with an even whole of 2 and
        // stays 2, 3.5 goes to 4, and -2.75 with twice 150 > 100 goes to -3.
        if (twice > p || (twice == p && whole % 2 != 0)) r += v.decimal.units < 0 ? -1 : 1;
        return ExprValue::Exact(Decimal{r, 0});
    }

    const std::vector<ExprNode>& m_nodes;
    const TDbfHandle& m_table;
    const char* m_rec;
    std::uint8_t m_options;
};

}  // namespace

// ------------------------------------------------------------------ TDsDbParser

TDsDbParser::TDsDbParser(const TDbfHandle& table) : m_table(table) {}
TDsDbParser::~TDsDbParser() = default;

void TDsDbParser::SetExpression(std::string_view text) {
    // Only the same text that is already compiled keeps its program; anything else drops it until
    // the next Compile.
    if (text == m_text && m_compiled) return;
    m_text = std::string(text);
    m_compiled = false;
    m_program.reset();
}

bool TDsDbParser::Compile(std::string* error) {
    // The first result is kept, success or failure; a failed compile gives a general message on
    // later calls, since the first message is not stored.
    if (m_compiled) {
        if (!m_program && error) *error = "the text does not compile";
        return m_program != nullptr;
    }
    // Setting this first means a failing text is not compiled again until SetExpression changes
    // it.
    m_compiled = true;
    m_program.reset();
    try {
        const std::vector<Token> tokens = Lexer(m_text, m_table).tokens();
        auto p = std::make_unique<Program>();
        p->root = Compiler(tokens, m_table, p->nodes).compile();
        // A root that can yield no kind means the operands never combine.
        if (p->nodes[static_cast<std::size_t>(p->root)].kinds == 0)
            throw CompileError{"the operands do not combine (put each comparison in parentheses)"};
        m_program = std::move(p);
        return true;
    } catch (const CompileError& e) {
        if (error) *error = e.what;
        return false;
    }
}

ExprValue TDsDbParser::Evaluate(const char* record) {
    if (!Compile()) return {};
    // A null record means the table's current record; the options are passed at each call, so
    // changing them needs no new compile.
    return Evaluator(m_program->nodes, m_table, record ? record : m_table.CurrentRecord(), m_options).eval(m_program->root);
}

bool TDsDbParser::Accepts(const char* record) {
    // An empty text accepts every record without compiling; otherwise only a Boolean true accepts,
    // and no value, Null or any other kind rejects.
    if (m_text.empty()) return true;
    const ExprValue v = Evaluate(record);
    return v.kind == Kind::Boolean && v.boolean;
}

}  // namespace dbf
