/*
 * Maps dates and list positions to school years running September to August, with positions
 * counted from the 2007 start year. It also derives the calendar years, month order, Czech public
 * holidays and serving days of a year. Every function is pure and today's date is passed in; the
 * list length and the current index both go through skolniRokDne, so they agree.
 */
#include "common/core/schoolyear.h"

#include "common/core/daycodes.h"

namespace core {

namespace {

constexpr int prvniRokSeznamu = 2007;

// List position of the school year that starts in `od`.
int indexRoku(int od)
{
    return od - prvniRokSeznamu;
}

int delkaSeznamu(const QDate& dnes)
{
    // The list ends one year after today's school year: on 5 March 2019 today's year starts in
    // 2018, the last entry starts in 2019 at index 12, so 13 entries. Before 2006 the index is
    // negative and the list keeps one entry.
    const int posledni = indexRoku(skolniRokDne(dnes).skolniRokOd + 1);
    return posledni < 0 ? 1 : posledni + 1;
}

} // namespace

QString srok(int skolniRokOd, int skolniRokDo)
{
    return QString::number(skolniRokOd) + QString::number(skolniRokDo);
}

QString textSkolnihoRoku(int skolniRokOd, int skolniRokDo)
{
    return QString::number(skolniRokOd) + u'-' + QString::number(skolniRokDo);
}

int kalendarniRok(int mesic, int skolniRokOd, int skolniRokDo)
{
    return mesic >= 9 ? skolniRokOd : skolniRokDo;
}

int obdobi(int rok, int mesic)
{
    return rok * 100 + mesic;
}

std::array<MesicRoku, 12> mesiceSkolnihoRoku(int skolniRokOd, int skolniRokDo)
{
    std::array<MesicRoku, 12> mesice;
    for (int i = 0; i < 12; ++i) {
        // i 0 gives 8 % 12 + 1 = 9, i 3 gives 12, i 4 gives 1, i 11 gives 8.
        const int mesic = (i + 8) % 12 + 1; // 9, 10, 11, 12, 1, ..., 8
        mesice[i] = {mesic, kalendarniRok(mesic, skolniRokOd, skolniRokDo)};
    }
    return mesice;
}

int pocetDniMesice(int rok, int mesic)
{
    if (mesic < 1 || mesic > 12)
        return 0;
    return QDate(rok, mesic, 1).daysInMonth();
}

SkolniRok skolniRokDne(const QDate& d)
{
    const int od = d.month() >= 9 ? d.year() : d.year() - 1;
    return {od, od + 1};
}

QStringList seznamSkolnichRoku(const QDate& dnes)
{
    QStringList seznam;
    const int delka = delkaSeznamu(dnes);
    for (int n = 0; n < delka; ++n)
        seznam << textSkolnihoRoku(prvniRokSeznamu + n, prvniRokSeznamu + n + 1);
    return seznam;
}

SkolniRok skolniRokZeSeznamu(int index, const QDate& dnes)
{
    if (index < 0 || index >= delkaSeznamu(dnes))
        return {};
    return {prvniRokSeznamu + index, prvniRokSeznamu + index + 1};
}

bool jeAktualniSkolniRok(int index, const QDate& dnes)
{
    // A date before September 2007 gives a negative index, which no position matches.
    return index >= 0 && index == indexSkolnihoRokuDne(dnes);
}

int indexSkolnihoRokuDne(const QDate& dnes) { return indexRoku(skolniRokDne(dnes).skolniRokOd); }

QDate velikonocniNedele(int rok)
{
    const int y = rok;
    // For 2019: a 5, h 29, l 1, m 0, so month 144 / 31 = 4 and day 144 % 31 + 1 = 21, Easter
    // Sunday 21 April.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    return QDate(y, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1);
}

QList<QDate> statniSvatky(const SkolniRok& rok)
{
    const int od = rok.skolniRokOd, po = rok.skolniRokDo;
    // Easter always falls in the second calendar year, so Good Friday (-2) and Easter Monday (+1)
    // are taken from it.
    const QDate velikonoce = velikonocniNedele(po);
    return {QDate(od, 9, 28),  QDate(od, 10, 28), QDate(od, 11, 17),       QDate(od, 12, 24),      QDate(od, 12, 25),
            QDate(od, 12, 26), QDate(po, 1, 1),   velikonoce.addDays(-2), velikonoce.addDays(1), QDate(po, 5, 1),
            QDate(po, 5, 8),   QDate(po, 7, 5),   QDate(po, 7, 6)};
}

int dnyVydeje(int rok, int mesic, bool vikend, const QList<QDate>& svatky)
{
    int dny = 0;
    for (int d = 1; d <= pocetDniMesice(rok, mesic); ++d) {
        const QDate den(rok, mesic, d);
        // March 2019: 21 weekdays and no listed holiday in the month, so 21 serving days.
        dny += (vikend || !jeVikend(den)) && !svatky.contains(den) ? 1 : 0;
    }
    return dny;
}

} // namespace core
