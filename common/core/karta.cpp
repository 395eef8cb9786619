#include "common/core/karta.h"

namespace core {

namespace {

// Top-row keys of the Czech layout for the digits 1..9, 0.
const QString kHorniRada = QStringLiteral("+ěščřžýáíé");
const QString kCislice = QStringLiteral("1234567890");

} // namespace

QString cipZeSkenu(const QString& sken)
{
    QString cip = sken.mid(3, delkaCipu);
    for (QChar& c : cip) {
        if (c >= u'a' && c <= u'z') {
            c = c.toUpper();
            continue;
        }
        const qsizetype i = kHorniRada.indexOf(c, 0, Qt::CaseInsensitive);
        if (i >= 0)
            c = kCislice.at(i);
    }
    return cip;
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
    if (mesic >= 9)
        return od >= 9 && mesic >= od;
    return od >= 9 || mesic >= od;
}

} // namespace core
