#pragma once

// School-year rules: the key `srok`, calendar years of months, periods and the
// list of school years offered at start-up. The current date is always passed in.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace core {

struct SkolniRok {
    int skolniRokOd = 0; // first calendar year (months 9..12)
    int skolniRokDo = 0; // second calendar year (months 1..8)

    friend bool operator==(const SkolniRok&, const SkolniRok&) = default;
};

// Decimal first year followed directly by the decimal second year: 2018/2019 -> "20182019",
// 0/0 -> "00".
QString srok(int skolniRokOd, int skolniRokDo);

// "2018-2019"; also the tail of the status text ("Školní rok " + this), 0/0 -> "0-0".
QString textSkolnihoRoku(int skolniRokOd, int skolniRokDo);

// Months 9..12 belong to the first year, months 1..8 to the second.
int kalendarniRok(int mesic, int skolniRokOd, int skolniRokDo);

// Period of a meal month for comparisons: rok * 100 + mesic.
int obdobi(int rok, int mesic);

struct MesicRoku {
    int mesic = 0;
    int rok = 0;

    friend bool operator==(const MesicRoku&, const MesicRoku&) = default;
};

// The twelve months in school-year order (9, 10, 11, 12, 1, ..., 8) with their calendar years.
std::array<MesicRoku, 12> mesiceSkolnihoRoku(int skolniRokOd, int skolniRokDo);

// Days of a calendar month; 0 for a month outside 1..12.
int pocetDniMesice(int rok, int mesic);

// The school year containing a date: from September on d.year()/d.year()+1, before it
// d.year()-1/d.year().
SkolniRok skolniRokDne(const QDate& d);

// The start-up list: index n is 2007+n / 2008+n, from "2007-2008" up to the school year
// after the one containing `dnes`. It always holds at least "2007-2008".
QStringList seznamSkolnichRoku(const QDate& dnes);

// The school year at a list position; a position outside the list gives 0/0.
SkolniRok skolniRokZeSeznamu(int index, const QDate& dnes);

// True for the list position of the school year containing `dnes`: only that year gets
// the terminal and online exchange enabled.
bool jeAktualniSkolniRok(int index, const QDate& dnes);

// The list position of the school year containing `dnes`: the year chosen while none was.
int indexSkolnihoRokuDne(const QDate& dnes);

// Easter Sunday of a calendar year (the Gregorian computus).
QDate velikonocniNedele(int rok);

// The Czech public holidays from 1 September to 31 August of a school year, in date order.
QList<QDate> statniSvatky(const SkolniRok& rok);

// Serving days of a calendar month: Monday to Friday (every day when the canteen cooks on
// weekends), less the holidays that fall on one of them.
int dnyVydeje(int rok, int mesic, bool vikend, const QList<QDate>& svatky = {});

} // namespace core
