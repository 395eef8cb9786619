/*
 * Rules that turn plain request values into billing decisions: a diner's payment type, VAT group
 * and the rate it is taxed at, the variable symbol and its parsing, the class filter and the
 * settlement template. Each function reads only its arguments. uplatnenaSazbaDph combines
 * skupinaDph, which tests the lists from sazbySkupiny, with the year's constants from
 * konstantyDph.
 */
#include "billing/pravidla.h"

namespace billing {

QString typPlatbyZaka(const QString &ucet, const QString &kodBanky, bool maSporoziro)
{
    // The savings-bank test comes first, so a school with a savings-bank account turns a "0800"
    // code into "S" before the bank-code test can give "B".
    if (maSporoziro && kodBanky == kodSporitelny)
        return typPlatby::sporoziro;
    if (!kodBanky.isEmpty())
        return typPlatby::banka;
    // With no bank code the type is the first character of the account, and empty for an empty
    // account.
    return ucet.left(1);
}

SkupinaDph skupinaDph(int dph)
{
    // The three rate lists share no value, so at most one group matches; a rate in none of them,
    // such as 5, falls through to Mimo.
    for (SkupinaDph s : {SkupinaDph::BezDph, SkupinaDph::Snizena, SkupinaDph::Zakladni}) {
        if (sazbySkupiny(s).contains(dph))
            return s;
    }
    return SkupinaDph::Mimo;
}

QList<int> sazbySkupiny(SkupinaDph skupina)
{
    switch (skupina) {
    case SkupinaDph::BezDph:
        return {0};
    case SkupinaDph::Snizena:
        return {9, 10, 12, 14, 15};
    case SkupinaDph::Zakladni:
        return {19, 20, 21};
    case SkupinaDph::Mimo:
        break;
    }
    return {};
}

KonstantyDph konstantyDph(int rokVypoctu)
{
    if (rokVypoctu >= 2024)
        return {112, 12, 121, 21};
    if (rokVypoctu >= 2013)
        return {115, 15, 121, 21};
    return {114, 14, 120, 20};
}

std::optional<int> uplatnenaSazbaDph(int dph, int rokVypoctu)
{
    // The group comes from the stored rate and the percent from the billing year. For example, a
    // stored 10 lies in the reduced group, so the year's snizenaSazba is returned in its place.
    const KonstantyDph k = konstantyDph(rokVypoctu);
    switch (skupinaDph(dph)) {
    case SkupinaDph::BezDph:
        return 0;
    case SkupinaDph::Snizena:
        return k.snizenaSazba;
    case SkupinaDph::Zakladni:
        return k.zakladniSazba;
    case SkupinaDph::Mimo:
        break;
    }
    return std::nullopt;
}

namespace {

QString posledniDva(const QString &s)
{
    return s.right(2);
}

}  // namespace

QString VariabilniSymbol::text() const
{
    QString vs = zaloha ? QStringLiteral("9") : QString();
    vs += posledniDva(QString::number(rok));
    // Prefixing "0" and keeping two characters pads a single digit and trims nothing else: month 3
    // gives "03" and month 11 gives "011", then "11". Pupil 5 gives "05", and pupil 123 gives
    // "0123", then "23".
    vs += posledniDva(QLatin1Char('0') + QString::number(mesic));
    vs += vars;
    vs += posledniDva(QLatin1Char('0') + QString::number(cisloZaka));
    return vs;
}

std::optional<VariabilniSymbol> VariabilniSymbol::rozloz(const QString &vs)
{
    if (vs.size() != 9 && vs.size() != 10)
        return std::nullopt;
    for (QChar c : vs) {
        // QChar::isDigit also accepts non-ASCII digits, so the code-point test limits the symbol
        // to '0'..'9'.
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    }
    VariabilniSymbol s;
    QString v = vs;
    // A ten-digit symbol is accepted only with the advance's leading "9". Once it is stripped,
    // both lengths share the same positions: year 0-1, month 2-3, class 4-6, pupil 7-8.
    if (v.size() == 10) {
        if (v[0] != QLatin1Char('9'))
            return std::nullopt;
        s.zaloha = true;
        v.remove(0, 1);
    }
    s.rok = v.mid(0, 2).toInt();
    s.mesic = v.mid(2, 2).toInt();
    s.vars = v.mid(4, 3);
    s.cisloZaka = v.mid(7, 2).toInt();
    if (s.mesic < 1 || s.mesic > 12)
        return std::nullopt;
    return s;
}

std::optional<QStringList> tridyFiltru(const QString &filtrTrid)
{
    if (filtrTrid.isEmpty())
        return std::nullopt;
    QStringList tridy;
    for (QString item : filtrTrid.split(QLatin1Char(','))) {
        item = item.trimmed();
        // Quotes are stripped only when the item both starts and ends with one. Inside, both the
        // backslash-escaped and the doubled quote become a single quote.
        if (item.size() >= 2 && item.startsWith(QLatin1Char('\'')) && item.endsWith(QLatin1Char('\''))) {
            item = item.mid(1, item.size() - 2);
            item.replace(QStringLiteral("\\'"), QStringLiteral("'"));
            item.replace(QStringLiteral("''"), QStringLiteral("'"));
        }
        // Empty and repeated items are dropped, so a filter of only commas and blanks yields an
        // empty list rather than nullopt.
        if (!item.isEmpty() && !tridy.contains(item))
            tridy << item;
    }
    return tridy;
}

QString sablonaVyuctovani(const TiskVyuctovani &t)
{
    // The "2" suffix for ticked totals applies to kinds 1, 2, 4 and 5. Kind 0 ignores both soucty
    // and setridit, and kind 3 makes its own three-way choice.
    const QString dva = t.soucty ? QStringLiteral("2") : QString();
    const bool podleTridy = t.setridit == 0;
    switch (t.druh) {
    case 0:
        if (t.pravidelnePlatby)
            return t.rozdelit == 0 ? QStringLiteral("vysumsk2.pts") : QStringLiteral("vysumty2.pts");
        return t.rozdelit == 0 ? QStringLiteral("vysumskup.pts") : QStringLiteral("vysumtypp.pts");
    case 1:
        return (podleTridy ? QStringLiteral("vysporotr") : QStringLiteral("vysporoucet")) + dva + QStringLiteral(".pts");
    case 2:
        return QStringLiteral("vyslozenky") + dva + QStringLiteral(".pts");
    case 3:
        if (!t.souctyZobrazeny)
            return QStringLiteral("vyhotove.pts");
        return t.soucty ? QStringLiteral("vyhotove2.pts") : QStringLiteral("vyhotove3.pts");
    case 4:
        return (podleTridy ? QStringLiteral("vybankytr") : QStringLiteral("vybankyuc")) + dva + QStringLiteral(".pts");
    case 5:
        return QStringLiteral("vyfaktura") + dva + QStringLiteral(".pts");
    default:
        return {};
    }
}

}  // namespace billing
