#include "common/core/schoolyear.h"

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
    return index >= 0 && index == indexSkolnihoRokuDne(dnes);
}

int indexSkolnihoRokuDne(const QDate& dnes) { return indexRoku(skolniRokDne(dnes).skolniRokOd); }

} // namespace core
