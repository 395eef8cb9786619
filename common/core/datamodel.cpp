/*
 * Applies the main database's storage conventions: fixed-length text read without trailing blanks,
 * flags set by any non-blank text, and day column names of jidlo, whose day range is checked
 * before a name is formed.
 */
#include "common/core/datamodel.h"

#include <stdexcept>
#include <string>

namespace core {

QString prectenyText(const QString& ulozeno)
{
    qsizetype delka = ulozeno.size();
    // Only blanks at the end are dropped: "ab  " reads "ab", while "  ab" stays as stored.
    while (delka > 0 && ulozeno.at(delka - 1) == u' ')
        --delka;
    return ulozeno.left(delka);
}

bool priznakNastaven(const QString& ulozeno)
{
    return !prectenyText(ulozeno).isEmpty();
}

QString zapisPriznaku(bool nastaven, QChar pismeno)
{
    return nastaven ? QString(pismeno) : QStringLiteral(" ");
}

static QString sloupecDne(const char* predpona, int den)
{
    if (den < 1 || den > 31)
        throw std::out_of_range(std::string("day column out of range: ") + predpona
                                + std::to_string(den));
    return QLatin1String(predpona) + QString::number(den);
}

QString sloupecOdhlasky(int den)
{
    return sloupecDne("den", den);
}

QString sloupecObjednavky(int den)
{
    return sloupecDne("jidlo", den);
}

} // namespace core
