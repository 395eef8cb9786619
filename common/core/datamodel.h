#pragma once

// Storage conventions of the main database that every reader and writer shares.

#include <QString>

namespace core {

// A stored text with the trailing blanks that a fixed-length character column
// does not hand back removed. A null text reads as empty.
QString prectenyText(const QString& ulozeno);

// A flag column is set when its read text is not empty; " " and NULL are not set.
bool priznakNastaven(const QString& ulozeno);

// What a writer stores in a flag column: its letter when set, a single blank when cleared.
QString zapisPriznaku(bool nastaven, QChar pismeno);

// Column names of the day columns of `jidlo`. Only day numbers 1..31 are accepted,
// anything else throws std::out_of_range, so a stray value never reaches SQL text.
QString sloupecOdhlasky(int den);   // "den" + day
QString sloupecObjednavky(int den); // "jidlo" + day

} // namespace core
