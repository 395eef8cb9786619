/*
 * Pure helpers for the online upload: they check the school key, format a date with its Czech day
 * name, test the school-year bounds and derive DATUM_UZ dates from a serving-day predicate.
 */
#include "exchange/onlinerules.h"

namespace exchange {

bool platneIco(const QString &ico)
{
    if (ico.isEmpty())
        return false;
    for (const QChar c : ico) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString textDne(const QDate &datum)
{
    static const char16_t *const nazvy[] = {u"pondělí", u"úterý", u"středa", u"čtvrtek",
                                            u"pátek", u"sobota", u"neděle"};
    return datum.toString(QStringLiteral("dd.MM.yyyy ")) + QString::fromUtf16(nazvy[datum.dayOfWeek() - 1]);
}

bool veSkolnimRoce(const QDate &datum, int skolniRokOd, int skolniRokDo)
{
    return datum >= QDate(skolniRokOd, 9, 1) && datum <= QDate(skolniRokDo, 8, 31);
}

QList<QDate> datumyUz(const QDate &dnes, int pocetDni, int kolikaty,
                      const std::function<bool(const QDate &)> &vydejniDen)
{
    // Far enough back for any calendar; a year without a single serving day stops here.
    constexpr int kNejdale = 400;
    QList<QDate> out;
    // Seed for days before the first serving one: dnes for kolikaty 1, yesterday for 2.
    QDate x = dnes.addDays(1 - kolikaty);
    for (int d = 1; d <= pocetDni; ++d) {
        const QDate den = dnes.addDays(d);
        if (vydejniDen(den)) {
            int nalezeno = 0;
            // E.g. Monday with weekends unserved and kolikaty 2: Sunday and Saturday are skipped,
            // Friday counts 1, Thursday 2, so x is Thursday.
            for (int zpet = 1; zpet <= kNejdale && nalezeno < kolikaty; ++zpet) {
                if (vydejniDen(den.addDays(-zpet))) {
                    ++nalezeno;
                    x = den.addDays(-zpet);
                }
            }
        }
        // An unserved day repeats x from the day before it.
        out << x;
    }
    return out;
}

}  // namespace exchange
