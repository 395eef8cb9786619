#pragma once

// The filter expression language: a text such as kc>0 or (FIELD('ID')=5)AND(FIELD('MESIC')=9)
// compiled once per text and evaluated on the fields of a record.

#include "dbf/values.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {

class TDbfField;
class TDbfHandle;

// Filter options (bits of the options byte).
enum FilterOption : std::uint8_t {
    foCaseInsensitive = 1,
    foNoPartialCompare = 2,
};

// A filter text that is not a valid expression. The message is always "Invalid filter
// expression."; detail() says what was wrong, for the developer.
class EFilterError : public std::runtime_error {
public:
    explicit EFilterError(std::string detail)
        : std::runtime_error("Invalid filter expression."), m_detail(std::move(detail)) {}
    const std::string& detail() const { return m_detail; }

private:
    std::string m_detail;
};

// Division by zero while evaluating; it ends the move or search that evaluated the expression.
class EZeroDivide : public std::runtime_error {
public:
    EZeroDivide() : std::runtime_error("Floating point division by zero") {}
};

// A value of the language. Float keeps the exact decimal where it has one (field text, literals,
// sums) and a double otherwise; Date, Time and DateTime are days since 30 December 1899 with the
// time as the fraction.
struct ExprValue {
    enum class Kind : std::uint8_t { None, String, Boolean, Integer, Float, Date, Time, DateTime, Null };

    Kind kind = Kind::None;
    bool boolean = false;
    std::int32_t integer = 0;
    bool exact = false;
    Decimal decimal;
    double number = 0;  // Float without an exact form; Date, Time, DateTime
    std::string text;

    static ExprValue String(std::string s);
    static ExprValue Bool(bool b);
    static ExprValue Int(std::int32_t i);
    static ExprValue Exact(Decimal d);
    static ExprValue Double(double d);
    static ExprValue Temporal(Kind kind, double days);
    static ExprValue NullValue();

    double asDouble() const;  // Integer and Float
};

class TDsDbParser;
struct ExprNode;

// Parser and evaluator bound to one open table (whose fields the words name).
class TDsDbParser {
public:
    explicit TDsDbParser(const TDbfHandle& table);
    ~TDsDbParser();
    TDsDbParser(const TDsDbParser&) = delete;
    TDsDbParser& operator=(const TDsDbParser&) = delete;

    // A different text marks the compiled form stale.
    void SetExpression(std::string_view text);
    const std::string& Expression() const { return m_text; }
    void SetOptions(std::uint8_t options) { m_options = options; }
    std::uint8_t Options() const { return m_options; }

    // Compiles a stale text: tokens, syntax, field names and the types of every operation.
    // false when the text is not a valid expression; error then says why.
    bool Compile(std::string* error = nullptr);

    // The value for a record (the table's current record when none is given); a text that does
    // not compile gives no type. Throws EZeroDivide.
    ExprValue Evaluate(const char* record = nullptr);
    // An empty text accepts every record; otherwise only a boolean true does.
    bool Accepts(const char* record = nullptr);

private:
    struct Program;
    const TDbfHandle& m_table;
    std::string m_text;
    std::uint8_t m_options = 0;
    bool m_compiled = false;
    std::unique_ptr<Program> m_program;  // null while the text does not compile
};

}  // namespace dbf
