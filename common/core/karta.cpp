/*
 * Turns what a chip reader or a typist enters into a chip number and checks chips, groups, pupil
 * numbers, bank codes and payment months against the limits the header sets. cipZeSkenu cuts the
 * scan to the eight chip characters and then maps them through cipJakoZeCtecky, so both paths
 * share one top-row table.
 */
#include "common/core/karta.h"

namespace core {

namespace {

// Top-row keys of the Czech layout for the digits 1..9, 0.
const QString kHorniRada = QStringLiteral("+ěščřžýáíé");
// Same order as kHorniRada, so the key at position i gives the digit at position i: "+" gives "1",
// "é" gives "0".
const QString kCislice = QStringLiteral("1234567890");

} // namespace

QString cipZeSkenu(const QString& sken)
{
    return cipJakoZeCtecky(sken.mid(3, delkaCipu));
}

QString cipJakoZeCtecky(const QString& karta)
{
    QString cip = karta;
    for (QChar& c : cip) {
        // Only ASCII a..z is upper-cased here; accented keys fall through to the table lookup.
        if (c >= u'a' && c <= u'z') {
            c = c.toUpper();
            continue;
        }
        // Case-insensitive, so "Ě" matches "ě" and also gives "2"; a character found nowhere stays
        // as it is.
        const qsizetype i = kHorniRada.indexOf(c, 0, Qt::CaseInsensitive);
        if (i >= 0)
            c = kCislice.at(i);
    }
    return cip;
}

QString chybaCipu(const QString& karta)
{
    if (karta.isEmpty())
        return {};
    // Length is checked before blanks, so a seven-character chip with a blank reports its length.
    if (karta.size() != delkaCipu)
        return QStringLiteral("Čip „%1“ nemá %2 znaků. Opravte jej (%2 znaků, jak je dá čtečka tlačítkem „Č“), "
                              "nebo jej smažte.")
            .arg(karta)
            .arg(delkaCipu);
    for (QChar c : karta) {
        if (c.isSpace())
            return QStringLiteral("Čip „%1“ obsahuje mezeru. Opravte jej (%2 znaků, jak je dá čtečka tlačítkem "
                                  "„Č“), nebo jej smažte.")
                .arg(karta)
                .arg(delkaCipu);
    }
    return {};
}

QString chybaSkupiny(const QString& skupina)
{
    // Starts true only for 1..9 characters without a leading zero ("0" alone passes, "007" does
    // not); nine digits always fit an int.
    bool cislice = !skupina.isEmpty() && skupina.size() <= 9 && (skupina.size() == 1 || skupina.front() != u'0');
    for (QChar c : skupina)
        cislice = cislice && c >= u'0' && c <= u'9';
    if (cislice)
        return {};
    return QStringLiteral("Skupina „%1“ není celé číslo. Napište číslo skupiny (jen číslice), nebo ji vyberte "
                          "tlačítkem „?“.")
        .arg(skupina);
}

std::optional<int> volneCisloZaka(const QSet<int>& obsazena)
{
    for (int i = 1; i <= 99; ++i) {
        if (!obsazena.contains(i))
            return i;
    }
    return std::nullopt;
}

bool kodBankyPlatny(const QString& kod)
{
    return kod.isEmpty() || kod.size() == 4;
}

bool platiPravidelnaPlatba(int mesic, int od)
{
    // From September the month must lie in the autumn part and not before od; from January on, an
    // autumn start always counts and a spring start counts from od. With od 11: mesic 2 true,
    // mesic 10 false; with od 3: mesic 10 false.
    if (mesic >= 9)
        return od >= 9 && mesic >= od;
    return od >= 9 || mesic >= od;
}

QString onlineZapisStravnika()
{
    return QStringLiteral("UPDATE zaci \nSET JMENO=?\n ,TRIDA=?\n ,SKUPINA=?\n WHERE id = ?\n  and ICO=?");
}

QString zamekUlozeniStravniku()
{
    return QStringLiteral("noveid");
}

} // namespace core
