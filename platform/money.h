#pragma once

#include <QString>
#include <optional>

namespace platform {

// Amounts are kept as whole hellers (1 crown = 100 hellers).
using Money = qint64;

// "12.5", "12,50", "-3", " 7.00 " -> hellers; more than two decimals are rounded half away from zero.
// nullopt for anything that is not a plain decimal number.
std::optional<Money> parseMoney(const QString &text);

// 1250 -> "12.50" (SQL and files), with decimalComma -> "12,50" (what the clerk sees).
QString formatMoney(Money m, bool decimalComma = false);

}  // namespace platform
