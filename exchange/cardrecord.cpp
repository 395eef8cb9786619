/*
 * Builds and reads the fixed-width text lines exchanged with the meal terminal. A card record is
 * "Q0001", then the chip of delkaKarty characters, one group character, 42 day characters, and the
 * name padded to delkaJmena. Of the 42 day characters, the first dnuOkna belong to the terminal
 * window and the rest are stars. The readers and the old-chip line rely on the days starting at
 * offset 14, which is right after the prefix, the chip and the group character. The pozadavek*
 * functions wrap records and commands into the line lists of one request.
 */
#include "exchange/cardrecord.h"

#include "common/core/texthelpers.h"
#include "platform/base/inifile.h"

#include <stdexcept>

namespace terminal {

namespace {

const QString zaznamZacatek = QStringLiteral("Q0001");
constexpr int pocetHvezdicek = 28;

QString hvezdicky(int pocet)
{
    return QString(pocet, u'*');
}

QString naDelku(const QString& text, int delka)
{
    // Pads with blanks or cuts, so the result always has exactly delka characters.
    return text.leftJustified(delka, u' ', true);
}

QString velkePrvniPismeno(QString slovo)
{
    // An empty word is returned unchanged. Only the first character is raised; the rest stays as
    // given.
    if (!slovo.isEmpty())
        slovo[0] = slovo.at(0).toUpper();
    return slovo;
}

// Positions 15 to 56 (dny42) between the group character and the name.
QString sestavZaznam(const QString& karta, const QString& znakSkupiny, const QString& dny42,
                     const QString& jmeno14)
{
    // A stored chip may be shorter than the record's field; it can reach the clerk.
    if (karta.size() != delkaKarty)
        throw std::invalid_argument(
            QStringLiteral("Čip „%1“ nemá 8 znaků, terminál jej nepřijme. Opravte číslo čipu "
                           "na kartě strávníka.")
                .arg(karta)
                .toStdString());
    // Exactly one group character keeps the day characters at their fixed offset.
    if (znakSkupiny.size() != 1)
        throw std::invalid_argument("card record: one group character expected");
    return zaznamZacatek + karta + znakSkupiny + dny42 + naDelku(jmeno14, delkaJmena);
}

QString dnyNoveKarty(const QString& staryZaznam)
{
    // A chip with no previous record gets the fixed 14-character default followed by 28 stars.
    if (staryZaznam.isEmpty())
        return QStringLiteral("11111**11111**") + hvezdicky(pocetHvezdicek);
    // A short answer gets "*", what the program itself writes there.
    return staryZaznam.mid(14, 42).leftJustified(42, u'*', true);
}

} // namespace

QDate pondeliTydne(const QDate& datum)
{
    // Qt counts Monday as 1, so a Wednesday (3) goes back two days and a Monday stays itself.
    return datum.addDays(1 - datum.dayOfWeek());
}

QDate datumPozice(const QDate& pondeli, int pozice)
{
    // Position 1 is the Monday itself and position 8 the next Monday.
    return pondeli.addDays(pozice - 1);
}

QString znakSkupiny(const QString& skupina)
{
    // Groups below 4 pass through as given; for example "7" becomes "4".
    return platform::toInteger(skupina) < 4 ? skupina : QStringLiteral("4");
}

QString chybaZakaProZaznam(const QString& trida, const QString& jmeno, const QString& karta,
                           const QString& skupina)
{
    // When only one of the two checks reports an error, trimming removes the blank left by the
    // empty one.
    const QString chyba = (core::chybaCipu(karta) + u' ' + core::chybaSkupiny(skupina)).trimmed();
    if (chyba.isEmpty())
        return {};
    return (trida + u' ' + jmeno).trimmed() + QStringLiteral(": ") + chyba;
}

QString jmenoOdeslani(const QString& jmeno)
{
    // Words are separated by single blanks: a double blank makes an empty word.
    const QStringList slova = core::bezDiakritiky(jmeno).toLower().split(u' ');
    // Example: "SMITH JOHN LEE" is lowercased, its first two words get capital first letters and
    // are joined, giving "SmithJohn" padded to delkaJmena. A one-word name gives just that word.
    return naDelku(velkePrvniPismeno(slova.value(0)) + velkePrvniPismeno(slova.value(1)),
                   delkaJmena);
}

QString jmenoJedneKarty(const QString& jmeno)
{
    // Unlike jmenoOdeslani, every blank is removed and the case is left as it is.
    QString bezMezer = jmeno;
    bezMezer.remove(u' ');
    return naDelku(core::bezDiakritiky(bezMezer), delkaJmena);
}

QString zaznamKarty(const QString& karta, const QString& znakSkupiny, const QString& dny,
                    const QString& jmeno14)
{
    if (dny.size() != dnuOkna)
        throw std::invalid_argument("card record: 14 day characters expected");
    // The 28 stars fill the days after the window up to the full 42.
    return sestavZaznam(karta, znakSkupiny, dny + hvezdicky(pocetHvezdicek), jmeno14);
}

QString zaznamNoveKarty(const QString& karta, const QString& znakSkupiny,
                        const QString& staryZaznam, const QString& jmeno14)
{
    return sestavZaznam(karta, znakSkupiny, dnyNoveKarty(staryZaznam), jmeno14);
}

std::optional<PrectenyZaznam> prectiZaznamKarty(const QString& radek)
{
    constexpr int zacatekKarty = 5;
    constexpr int zacatekDnu = 14;
    // A line shorter than the window's end, or one not starting with 'Q', is read as no record.
    if (!radek.startsWith(u'Q') || radek.size() < zacatekDnu + dnuOkna)
        return std::nullopt;
    return PrectenyZaznam{radek.mid(zacatekKarty, delkaKarty), radek.mid(zacatekDnu, dnuOkna)};
}

QString radekStareKarty(const QString& staryZaznam)
{
    constexpr int zacatek = 14;
    // Keeps the first 14 characters (prefix, chip and group) and replaces every day with a star,
    // followed by the CipZrusen marker.
    if (staryZaznam.size() < zacatek)
        throw std::invalid_argument("old-chip line: the old record is too short");
    return staryZaznam.left(zacatek) + hvezdicky(42) + QStringLiteral("CipZrusen     ");
}

QStringList pozadavekOdeslani(const QDate& pondeli, const QStringList& zaznamy)
{
    // The send request starts with the same line as pozadavekStop and ends with the line of
    // pozadavekStart. The two W lines give the window's Monday and the Monday one week later.
    QStringList radky{QStringLiteral("O00"), QStringLiteral("C"),
                      QStringLiteral("W11") + textRRRRMMDD(pondeli),
                      QStringLiteral("W21") + textRRRRMMDD(pondeli.addDays(7))};
    radky += zaznamy;
    radky << QStringLiteral("O11");
    return radky;
}

QStringList pozadavekPrijmu()
{
    return {QStringLiteral("Y")};
}

QStringList pozadavekStop()
{
    return {QStringLiteral("O00")};
}

QStringList pozadavekStart()
{
    return {QStringLiteral("O11")};
}

QStringList pozadavekCteniKarty(const QString& karta)
{
    return {QStringLiteral("P0001") + karta};
}

QStringList pozadavekZmenyKarty(const QString& radekStareKarty, const QString& zaznam)
{
    // Without an old chip line, the request carries only the new record.
    if (radekStareKarty.isEmpty())
        return {zaznam};
    return {radekStareKarty, zaznam};
}

QString textRRRRMMDD(const QDate& datum)
{
    return datum.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace terminal
