#pragma once

#include <QString>
#include <compare>
#include <optional>
#include <ostream>

namespace platform {

// An amount in whole hellers (1 crown = 100 hellers). Built only on purpose, so a count or a
// day number cannot become an amount by accident.
class Money {
public:
    constexpr Money() = default;
    constexpr explicit Money(qint64 hellers) : m_hellers(hellers) {}
    static constexpr Money crowns(qint64 c) { return Money(c * 100); }

    constexpr qint64 hellers() const { return m_hellers; }
    constexpr bool isZero() const { return m_hellers == 0; }

    // "12.5", "12,50", "-3", " 7.00 "; more than two decimals are rounded half away from zero.
    // nullopt for anything that is not a plain decimal number.
    static std::optional<Money> parse(const QString &text);
    // As parse, but a value with non-zero digits past the hellers is refused.
    static std::optional<Money> parseExact(const QString &text);

    QString toSql() const;    // "12.50": SQL and files
    QString toText() const;   // "12,50": what the clerk types
    QString toDisplay() const;   // "1 234,50" with no-break spaces: amounts shown in dialogs

    constexpr auto operator<=>(const Money &) const = default;

    constexpr Money operator-() const { return Money(-m_hellers); }
    constexpr Money &operator+=(Money o) { m_hellers += o.m_hellers; return *this; }
    constexpr Money &operator-=(Money o) { m_hellers -= o.m_hellers; return *this; }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    // Price times a count of meals or days.
    friend constexpr Money operator*(Money a, qint64 n) { return Money(a.m_hellers * n); }
    friend constexpr Money operator*(qint64 n, Money a) { return Money(a.m_hellers * n); }

    // this * num / den to the nearest heller, halves away from zero (shares and VAT parts).
    Money scaled(qint64 num, qint64 den) const;

private:
    qint64 m_hellers = 0;
};

std::ostream &operator<<(std::ostream &os, const Money &m);

}  // namespace platform
