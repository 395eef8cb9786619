/*
 * Converts between text and whole hellers: parseMoney reads a plain decimal number into a heller
 * count, rounding or refusing digits past the hellers, and format writes the count back with a
 * chosen decimal point and optional thousands grouping. The public parse and text methods differ
 * only in the arguments they pass to these two helpers. scaled multiplies and divides in 128-bit
 * arithmetic and rounds to the nearest heller.
 */
#include "platform/base/money.h"

#include <cstdlib>
#include <stdexcept>

namespace platform {

namespace {

std::optional<Money> parseMoney(const QString &text, bool exact)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++wholeDigits) {
        // Checked before each digit, so whole ends at most near 9·10^16 and whole * 100 plus the
        // hellers and rounding still fits in qint64; longer numbers are refused.
        if (whole > 9'000'000'000'000'000LL / 10 / 100)
            return std::nullopt;
        whole = whole * 10 + t[i].digitValue();
    }
    qint64 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    bool lostDigits = false;
    if (i < t.size() && (t[i] == QLatin1Char('.') || t[i] == QLatin1Char(','))) {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i, ++fracDigits) {
            // Only the first two decimals are kept and the third decides rounding. "12.345" gives
            // 1234 plus one, 1235 hellers; parseExact refuses it because a non-zero digit stands
            // past the hellers, but accepts "12.3400".
            if (fracDigits < 2)
                frac = frac * 10 + t[i].digitValue();
            else if (fracDigits == 2)
                roundUp = t[i].digitValue() >= 5;
            if (fracDigits >= 2 && t[i] != QLatin1Char('0'))
                lostDigits = true;
        }
    }
    // Trailing text, or no digits at all ("-", ".") is refused; "12." and ".5" are accepted.
    if (i != t.size() || wholeDigits + fracDigits == 0 || (exact && lostDigits))
        return std::nullopt;
    // A single decimal is tenths: "12.5" gives frac 50.
    if (fracDigits == 1)
        frac *= 10;
    // Rounding is added to the magnitude before the sign, so "-0.005" gives -1 heller, halves away
    // from zero.
    const qint64 h = whole * 100 + frac + (roundUp ? 1 : 0);
    return Money(negative ? -h : h);
}

QString format(Money m, QChar point, bool grouped = false)
{
    const qint64 h = m.hellers();
    const bool negative = h < 0;
    // Negating as unsigned also covers the smallest qint64, whose magnitude has no signed form.
    const quint64 a = negative ? quint64(0) - quint64(h) : quint64(h);
    QString whole = QString::number(a / 100);
    if (grouped) {
        // Spaces go in from the right every three digits: "1234567" becomes "1 234 567".
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QChar(0xA0));
    }
    // Hellers always take two digits: 5 hellers prints as "0,05" or "0.05".
    QString s = whole + point + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + s : s;
}

}  // namespace

std::optional<Money> Money::parse(const QString &text) { return parseMoney(text, false); }

std::optional<Money> Money::parseExact(const QString &text) { return parseMoney(text, true); }

QString Money::toSql() const { return format(*this, QLatin1Char('.')); }

QString Money::toText() const { return format(*this, QLatin1Char(',')); }

QString Money::toDisplay() const { return format(*this, QLatin1Char(','), true); }

// Example: 1001 hellers times 1/2 is 500 with remainder 1; twice the remainder equals the
// denominator, so the result is 501, and -1001 gives -501. The product is taken in 128 bits so
// this * num cannot overflow before the division.
Money Money::scaled(qint64 num, qint64 den) const
{
    if (den == 0)
        throw std::invalid_argument("Money::scaled: zero denominator");
    const __int128 p = __int128(m_hellers) * num;
    __int128 q = p / den;
    const __int128 r = p % den;
    // Round half away from zero.
    if (r != 0 && 2 * (r < 0 ? -r : r) >= (den < 0 ? -__int128(den) : __int128(den)))
        q += ((p < 0) != (den < 0)) ? -1 : 1;
    return Money(qint64(q));
}

// Streams the SQL form, "12.50".
std::ostream &operator<<(std::ostream &os, const Money &m) { return os << m.toSql().toStdString(); }

}  // namespace platform
