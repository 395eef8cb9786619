/*
 * Converts between text and whole hellers held in a qint64. parseMoney reads an optional sign,
 * whole digits, then an optional point or comma with decimals. It keeps two decimals and lets the
 * third decide rounding. formatMoney prints the magnitude as whole crowns and two-digit hellers,
 * with the sign in front.
 */
#include "platform/money.h"

namespace platform {

std::optional<Money> parseMoney(const QString &text)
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
        // The digit stops while whole stays at or below 9e18/1000, so the next digit and the later
        // ×100 stay within qint64. A longer number gives nullopt.
        if (whole > 9'000'000'000'000'000LL / 10 / 100)
            return std::nullopt;
        whole = whole * 10 + t[i].digitValue();
    }
    qint64 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && (t[i] == QLatin1Char('.') || t[i] == QLatin1Char(','))) {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i, ++fracDigits) {
            if (fracDigits < 2)
                frac = frac * 10 + t[i].digitValue();
            else if (fracDigits == 2)
                roundUp = t[i].digitValue() >= 5;
        }
    }
    // Trailing characters are refused, and so is a bare sign or separator. "5." passes as 500.
    if (i != t.size() || wholeDigits + fracDigits == 0)
        return std::nullopt;
    // "12.5": frac 5 becomes 50, giving 1250.
    if (fracDigits == 1)
        frac *= 10;
    Money m = whole * 100 + frac + (roundUp ? 1 : 0);
    return negative ? -m : m;
}

QString formatMoney(Money m, bool decimalComma)
{
    const bool negative = m < 0;
    // Negating in unsigned arithmetic keeps the smallest qint64 from overflowing.
    const quint64 a = negative ? quint64(0) - quint64(m) : quint64(m);
    QString s = QString::number(a / 100) + (decimalComma ? QLatin1Char(',') : QLatin1Char('.'))
                + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + s : s;
}

}  // namespace platform
