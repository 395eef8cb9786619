/*
 * Builds the lines of the receive protocol without writing them. Sections 1 and 2 come from
 * `sekce`, one line per group. Section 3 nets the scratch-table rows per day, meal kind and group
 * through `souhrnZmen`. The unwritten changes follow only when there are any, and the lines end
 * with the time.
 */
#include "exchange/izmeny.h"

#include "exchange/terminalfiles.h"

#include <array>

namespace exchange {

namespace {

const QString hlavickaSkupin = QStringLiteral("   datum               jídlo    skupina    počet");

// A value longer than its column is never cut: it pushes the rest to the right.
QString radekSkupiny(const SkupinaZmen& s)
{
    // Columns are 25, 10, 10 and 5 wide, so a count of 7 gives "7" and four blanks.
    return s.dentx.leftJustified(25) + s.jidlo.leftJustified(10) + s.skupina.leftJustified(10)
        + QString::number(s.kolik).leftJustified(5);
}

void sekce(QStringList& radky, const QString& titul, int podtrzeni, const QList<SkupinaZmen>& skupiny)
{
    // An empty group list still gives these five lines: title, underline, header, a 48-dash rule
    // and a blank line.
    radky << titul << QString(podtrzeni, u'-') << hlavickaSkupin << QString(48, u'-') << QString();
    for (const SkupinaZmen& s : skupiny)
        radky << radekSkupiny(s);
}

} // namespace

QStringList souhrnZmen(const QList<RadekSouhrnu>& radky)
{
    QStringList vysledek;
    // Points into `radky`, which outlives the loop; the key holds the first row of the open group.
    const RadekSouhrnu* klic = nullptr;
    std::array<int, 4> pocty{};
    const auto uzavri = [&] {
        // A group whose additions and subtractions cancel out gets no line. For example, one
        // cancellation of choice 2 and one order of choice 2, each with kolik 1, leave all four
        // counts at zero.
        if (klic && pocty != std::array<int, 4>{}) {
            QString radek = klic->dentx.leftJustified(25) + klic->jidlo.leftJustified(10)
                + klic->skupina.leftJustified(5);
            for (int n : pocty)
                radek += QString::number(n).rightJustified(5);
            vysledek << radek;
        }
    };
    // "1".."4" -> 0..3, anything else -1.
    const auto volba = [](const QString& kod) {
        // "3" gives index 2. "0", "A" and "" give -1, so code 0 and the letter codes never reach
        // the counts.
        return kod.size() == 1 && kod.at(0) >= u'1' && kod.at(0) <= u'4' ? kod.at(0).unicode() - u'1' : -1;
    };
    for (const RadekSouhrnu& r : radky) {
        // The group is keyed on datum, but the line prints the first row's dentx. Unsorted input
        // would split one key into several lines.
        if (!klic || r.datum != klic->datum || r.jidlo != klic->jidlo || r.skupina != klic->skupina) {
            uzavri();
            klic = &r;
            pocty = {};
        }
        // A cancellation row (objN "0", objP "2", kolik 3) subtracts 3 at index 1. An order row
        // (objP "0", objN "2") adds at the same index.
        if (const int n = volba(r.objN); n >= 0)
            pocty[n] += r.kolik;
        if (const int p = volba(r.objP); p >= 0)
            pocty[p] -= r.kolik;
    }
    // Closes the last group, which the loop never reaches a new key for.
    uzavri();
    return vysledek;
}

QStringList protokolZmen(const QList<SkupinaZmen>& odhlasky, const QList<SkupinaZmen>& prihlasky,
                         const QList<RadekSouhrnu>& souhrn, const QList<VadnaZmena>& vadne,
                         const QDateTime& ted)
{
    QStringList radky;
    sekce(radky, QStringLiteral("odhlášky na den po skupinách"), 28, odhlasky);
    radky << QString() << QString();
    sekce(radky, QStringLiteral("přihlášení na den po skupinách"), 30, prihlasky);
    radky << QString() << QString();
    // Columns A to D show the counts of choices "1" to "4", in that order.
    radky << QStringLiteral("sumarizace na den ") << QString(30, u'-')
          << QStringLiteral("   datum               jídlo    skupina     A    B    C    D") << QString(60, u'-')
          << QString();
    radky << souhrnZmen(souhrn);
    // The section is left out entirely when every read row was written.
    if (!vadne.isEmpty()) {
        radky << QString() << QString() << QStringLiteral("nezapsané změny")
              << QString(15, u'-');
        for (const VadnaZmena& v : vadne)
            radky << QStringLiteral("ident %1: %2").arg(v.ident, v.popis);
    }
    radky << QString() << QString() << terminal::textDataCasu(ted);
    return radky;
}

} // namespace exchange
