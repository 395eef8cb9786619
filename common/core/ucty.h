#pragma once

// Rules of bank accounts as the diner card, the school record and the bank and savings-bank
// files take them. Messages are Czech and say what to fix.

#include <QString>

namespace core {

// "H" cash, "*" postal order, "F" invoice: what a diner's account holds instead of a number.
bool jeTypPlatby(const QString& ucet);

// "[prefix-]number" in digits: a prefix of 1 to 6 digits joined by "-", a number of 1 to 10.
bool cisloUctuPlatne(const QString& ucet);

// The weighted check (modulo 11) of the prefix and of the number of a cisloUctuPlatne.
bool vahyUctuSedi(const QString& ucet);

// A bank code of four digits.
bool kodBankyCiselny(const QString& kod);

// A diner's account: a payment-type letter or a cisloUctuPlatne; left empty it names no
// payment type and no file takes it. Empty when it will do.
QString chybaUctu(const QString& ucet);

// The bank code beside a diner's account: with a number exactly four digits; beside a
// letter empty or four characters ("Chybný kod banky!" either way). Empty when it will do.
QString chybaKoduBanky(const QString& ucet, const QString& kod);

// An account a bank order can carry: a cisloUctuPlatne with a four-digit bank code.
QString chybaUctuProBanku(const QString& ucet, const QString& kod);

// The school's savings-bank collection account: empty (no savings bank) or a cisloUctuPlatne.
QString chybaSbernehoUctu(const QString& ucet);

// The postal payment file's name without extension: letters and digits only.
QString chybaSouboruSlozenky(const QString& nazev);

} // namespace core
