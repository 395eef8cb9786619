/*
 * Formats and parses the texts the dialogs show or store. Plain letters come from a sorted lookup
 * table, and SQL-style date and time text is built from fixed two-digit pieces. Czech amounts in
 * words are assembled from three word tables, one group of up to three digits at a time, and a
 * lenient reader accepts typed dates. Everything works per UTF-16 code unit and holds no state.
 */
#include "common/core/texthelpers.h"

#include <algorithm>
#include <array>

#include <QStringList>

namespace core {

namespace {

struct Nahrada {
    char16_t znak;
    char16_t zaklad;
};

// The Windows-1250 letters with their plain letters, sorted by code point.
constexpr auto nahrady = std::to_array<Nahrada>({
    {u'Á', u'A'}, {u'Â', u'A'}, {u'Ä', u'A'}, {u'Ç', u'C'}, {u'É', u'E'}, {u'Ë', u'E'},
    {u'Í', u'I'}, {u'Î', u'I'}, {u'Ó', u'O'}, {u'Ô', u'O'}, {u'Ö', u'O'}, {u'Ú', u'U'},
    {u'Ü', u'U'}, {u'Ý', u'Y'}, {u'á', u'a'}, {u'â', u'a'}, {u'ä', u'a'}, {u'ç', u'c'},
    {u'é', u'e'}, {u'ë', u'e'}, {u'í', u'i'}, {u'î', u'i'}, {u'ó', u'o'}, {u'ô', u'o'},
    {u'ö', u'o'}, {u'ú', u'u'}, {u'ü', u'u'}, {u'ý', u'y'}, {u'Ă', u'A'}, {u'ă', u'a'},
    {u'Ą', u'A'}, {u'ą', u'a'}, {u'Ć', u'C'}, {u'ć', u'c'}, {u'Č', u'C'}, {u'č', u'c'},
    {u'Ď', u'D'}, {u'ď', u'd'}, {u'Đ', u'D'}, {u'đ', u'd'}, {u'Ę', u'E'}, {u'ę', u'e'},
    {u'Ě', u'E'}, {u'ě', u'e'}, {u'Ĺ', u'L'}, {u'ĺ', u'l'}, {u'Ľ', u'L'}, {u'ľ', u'l'},
    {u'Ł', u'L'}, {u'Ń', u'N'}, {u'ń', u'n'}, {u'Ň', u'N'}, {u'ň', u'n'}, {u'Ő', u'O'},
    {u'ő', u'o'}, {u'Ŕ', u'R'}, {u'ŕ', u'r'}, {u'Ř', u'R'}, {u'ř', u'r'}, {u'Ś', u'S'},
    {u'ś', u's'}, {u'Ş', u'S'}, {u'ş', u's'}, {u'Š', u'S'}, {u'š', u's'}, {u'Ţ', u'T'},
    {u'ţ', u't'}, {u'Ť', u'T'}, {u'ť', u't'}, {u'Ů', u'U'}, {u'ů', u'u'}, {u'Ű', u'U'},
    {u'ű', u'u'}, {u'Ź', u'Z'}, {u'ź', u'z'}, {u'Ż', u'Z'}, {u'ż', u'z'}, {u'Ž', u'Z'},
    {u'ž', u'z'},
});

// lower_bound in zaklad needs the table sorted by znak; an entry added out of order stops the
// build here.
static_assert(std::is_sorted(nahrady.begin(), nahrady.end(),
                             [](Nahrada a, Nahrada b) { return a.znak < b.znak; }));

char16_t zaklad(char16_t znak)
{
    const auto it = std::lower_bound(nahrady.begin(), nahrady.end(), znak,
                                     [](Nahrada n, char16_t z) { return n.znak < z; });
    // A character not in the table, ASCII included, comes back unchanged.
    return it != nahrady.end() && it->znak == znak ? it->zaklad : znak;
}

QString dvemaCislicemi(int cislo)
{
    // 5 gives "05"; numbers of two or more digits stay as they are.
    return QString::number(cislo).rightJustified(2, u'0');
}

constexpr std::array<const char16_t*, 20> jednotky{
    u"", u"jeden", u"dva", u"tři", u"čtyři", u"pět", u"šest", u"sedm", u"osm", u"devět",
    u"deset", u"jedenáct", u"dvanáct", u"třináct", u"čtrnáct", u"patnáct", u"šestnáct",
    u"sedmnáct", u"osmnáct", u"devatenáct"};
constexpr std::array<const char16_t*, 10> desitky{
    u"", u"deset", u"dvacet", u"třicet", u"čtyřicet", u"padesát", u"šedesát",
    u"sedmdesát", u"osmdesát", u"devadesát"};
constexpr std::array<const char16_t*, 10> stovky{
    u"", u"sto", u"dvěstě", u"třista", u"čtyřista", u"pětset", u"šestset", u"sedmset",
    u"osmset", u"devětset"};

// A group 0..999: hundreds, then the last two digits; 0 gives nothing.
QString skupinaSlovy(int skupina)
{
    // Needs 0..999: skupina / 100 indexes the ten hundreds words.
    QString slova = QString::fromUtf16(stovky[skupina / 100]);
    const int n = skupina % 100;
    // 1..19 have their own words; above that tens and units join, so 345 gives "třista" +
    // "čtyřicet" + "pět".
    if (n < 20)
        slova += QString::fromUtf16(jednotky[n]);
    else
        slova += QString::fromUtf16(desitky[n / 10]) + QString::fromUtf16(jednotky[n % 10]);
    return slova;
}

} // namespace

QString bezDiakritiky(const QString& text)
{
    QString vysledek = text;
    // One code unit in, one out, so the length never changes.
    for (QChar& znak : vysledek)
        znak = QChar(zaklad(znak.unicode()));
    return vysledek;
}

QString datumSQL(const QDate& datum)
{
    if (!datum.isValid())
        return {};
    return QString::number(datum.year()) + u'-' + dvemaCislicemi(datum.month()) + u'-'
        + dvemaCislicemi(datum.day());
}

QString datumCasSQL(const QDateTime& cas)
{
    if (!cas.isValid())
        return {};
    const QTime t = cas.time();
    // Only minute and second are padded; hour 7 stays "7".
    return datumSQL(cas.date()) + u' ' + QString::number(t.hour()) + u':'
        + dvemaCislicemi(t.minute()) + u':' + dvemaCislicemi(t.second());
}

QString castkaSlovy(qint64 halere)
{
    // Whole crowns, the hellers cut off (so 0,99 gives "nula" and -0,50 "minusnula").
    const qint64 koruny = halere / 100;
    // The bound keeps cislo below a million, so cislo / 1000 is at most 999 and fits skupinaSlovy.
    if (koruny <= -1000000 || koruny >= 1000000)
        return QString::number(koruny);

    const QString predpona = halere < 0 ? QStringLiteral("minus") : QString();
    const int cislo = int(koruny < 0 ? -koruny : koruny);
    if (cislo == 0)
        return predpona + QStringLiteral("nula");
    if (cislo < 1000)
        return predpona + skupinaSlovy(cislo);
    // 2345 crowns: skupinaSlovy(2) "dva", then "tisíc", then skupinaSlovy(345), giving
    // "dvatisíctřistačtyřicetpět"; 1000 gives "jedentisíc" with an empty tail.
    return predpona + skupinaSlovy(cislo / 1000) + QStringLiteral("tisíc")
        + skupinaSlovy(cislo % 1000);
}

std::optional<QDate> ctenyDatum(const QString& text, const QDate& today)
{
    QString t = text.trimmed();
    // Blank text returns an engaged optional holding an invalid date, distinct from std::nullopt
    // for unreadable text.
    if (t.isEmpty())
        return QDate();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    QStringList parts;
    if (t.contains(QLatin1Char('.'))) {
        parts = t.split(QLatin1Char('.'));
        if (parts.size() != 3)
            return std::nullopt;
    } else if (t.size() == 6 || t.size() == 8) {
        // Without dots only 6 or 8 characters are read, as DDMMYY or DDMMYYYY: "150319" splits
        // into "15", "03", "19".
        parts = {t.left(2), t.mid(2, 2), t.mid(4)};
    } else {
        return std::nullopt;
    }
    int cisla[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QString cast = parts[i].trimmed();
        // Each part is trimmed, so "15. 3. 2019" reads; day and month take one or two digits, the
        // year exactly two or four.
        bool ok = !cast.isEmpty() && cast.size() <= (i == 2 ? 4 : 2);
        for (const QChar c : cast)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!ok || (i == 2 && cast.size() != 2 && cast.size() != 4))
            return std::nullopt;
        cisla[i] = cast.toInt();
    }
    int rok = cisla[2];
    if (parts[2].trimmed().size() == 2) {
        rok += 2000;
        // With today in 2019 the limit is 2039: "45" becomes 2045, past it, and so 1945; "39"
        // stays 2039.
        if (rok > today.year() + 20)
            rok -= 100;
    }
    // A four-digit year such as "0019" passes the digit checks and is refused here.
    if (rok < 1900)
        return std::nullopt;
    const QDate datum(rok, cisla[1], cisla[0]);
    // QDate rejects a day or month that does not exist, such as 31.2.
    if (!datum.isValid())
        return std::nullopt;
    return datum;
}

} // namespace core
