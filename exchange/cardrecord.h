#pragma once

// What the program writes to and reads from the meal-terminal system: the card record
// ("Q" record), the old-chip line, the names in card records, the terminal window and the
// request line sets. All functions are pure.

#include "common/core/karta.h"

#include <QDate>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <optional>

namespace terminal {

inline constexpr int delkaZaznamu = 70;
inline constexpr int delkaKarty = core::delkaCipu;
inline constexpr int dnuOkna = 14;
inline constexpr int delkaJmena = 14;

// The terminal window: 14 days from a Monday; position 1 is that Monday.
QDate pondeliTydne(const QDate& datum);
QDate datumPozice(const QDate& pondeli, int pozice);

// Group character: `skupina` as stored when its value is below 4, else "4". A group that
// is not a whole number (an empty one too) throws platform::ConversionError.
QString znakSkupiny(const QString& skupina);

// What keeps a diner's stored chip or group out of the card record, naming him as the clerk
// finds him: "class name: what to fix"; empty when both will do.
QString chybaZakaProZaznam(const QString& trida, const QString& jmeno, const QString& karta,
                           const QString& skupina);

// Name of the full send: plain letters in lower case, the first two words each with an
// upper-case first letter, joined without a blank; cut or filled with blanks to 14.
QString jmenoOdeslani(const QString& jmeno);

// Name of the one-card writers: every blank removed, plain letters, case unchanged; cut or
// filled with blanks to 14.
QString jmenoJedneKarty(const QString& jmeno);

// "Q" + "0001" + chip + group character + 14 day characters + 28 "*" + 14-character name.
// The chip must have exactly 8 characters and the days exactly 14: anything else would
// shift the record, so it throws std::invalid_argument (for the chip with a Czech message).
QString zaznamKarty(const QString& karta, const QString& znakSkupiny, const QString& dny,
                    const QString& jmeno14);

// A card record as the terminal system hands it back: chip (positions 6 to 13) and the 14
// day characters (15 to 28). nullopt when the line does not begin with "Q" or is too short
// to hold them.
struct PrectenyZaznam {
    QString karta;
    QString dny;
};
std::optional<PrectenyZaznam> prectiZaznamKarty(const QString& radek);

// Chip change: the old chip's record as the terminal returned it turns into the line that
// cancels it: its first 14 characters, 42 "*", "CipZrusen" and five blanks. Throws
// std::invalid_argument when the old record is shorter than 14 characters.
QString radekStareKarty(const QString& staryZaznam);

// The new chip's record in a chip change: positions 15 to 56 come from the old chip's
// record when it is known (not empty), else they are "11111**11111**" and 28 "*".
QString zaznamNoveKarty(const QString& karta, const QString& znakSkupiny,
                        const QString& staryZaznam, const QString& jmeno14);

// Request line sets.
QStringList pozadavekOdeslani(const QDate& pondeli, const QStringList& zaznamy);
QStringList pozadavekPrijmu();
QStringList pozadavekStop();
QStringList pozadavekStart();
QStringList pozadavekCteniKarty(const QString& karta);
// The old-chip line (when there is one) first, then the new record.
QStringList pozadavekZmenyKarty(const QString& radekStareKarty, const QString& zaznam);

// "YYYYMMDD" of marker lines and week lines.
QString textRRRRMMDD(const QDate& datum);

} // namespace terminal
