#pragma once

// Text, date and amount helpers shared by the dialogs.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace core {

// Reduces the Central European letters of the Windows-1250 code page to one plain ASCII
// letter each; every other character stays (the small "ł" among them). Same length.
QString bezDiakritiky(const QString& text);

// "2019-03-05": the year with as many digits as it has, month and day with two digits.
// An invalid date gives the empty text.
QString datumSQL(const QDate& datum);

// datumSQL, a blank and the time in the Czech long time format "H:mm:ss" (hours without
// a leading zero, 24-hour clock), e.g. "2019-03-05 7:04:09". The format is fixed here and
// never taken from the machine's locale. An invalid value gives the empty text.
QString datumCasSQL(const QDateTime& cas);

// A date as the clerk types it: "15.3.2019", "15.03.2019", "15.3.19", "150319" or "15032019"
// (a comma may stand for the dot, as the numeric keypad types it). A two-digit year is this
// century's unless that lies more than 20 years after today, then the last century's.
// Blank text gives an invalid (empty) date; text that is no existing date gives nothing.
std::optional<QDate> ctenyDatum(const QString& text, const QDate& today);

// The whole crowns of an amount in hellers in Czech words joined without blanks
// ("dvatisíctřistačtyřicetpět"); the hellers are dropped, never rounded, and a negative
// amount gets the prefix "minus". Amounts of a million crowns or more are written in
// digits instead of words ("1234567", "-1000000").
QString castkaSlovy(qint64 halere);

} // namespace core
