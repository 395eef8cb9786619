/*
 * Checks account and bank-code text and returns the Czech message to show, empty when the value
 * will do. An account is either a payment type H, * or F, or a number of the form prefix-number.
 * One regular expression decides the number form for every check. The weight test splits the
 * number on the dash and tests both halves.
 */
#include "common/core/ucty.h"

#include "common/core/karta.h"

#include <QRegularExpression>

namespace core {

namespace {

const QString kTvarUctu = QStringLiteral(
    "H (hotově), * (složenka), F (faktura), nebo číslo účtu z číslic ve tvaru předčíslí-číslo (předčíslí nejvýše "
    "6 číslic, číslo nejvýše 10 číslic)");

// Empty text counts as digits only.
bool jenCislice(const QString& text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Digits weighted from the right by 1, 2, 4, 8, 5, 10, 9, 7, 3, 6 sum to a multiple of 11.
bool vahySedi(const QString& cislice)
{
    static const int vahy[] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    int soucet = 0;
    for (qsizetype i = 0; i < cislice.size(); ++i)
        soucet += cislice.at(cislice.size() - 1 - i).digitValue() * vahy[i];
    return soucet % 11 == 0;
}

} // namespace

bool jeTypPlatby(const QString& ucet)
{
    return ucet == u"H" || ucet == u"*" || ucet == u"F";
}

bool cisloUctuPlatne(const QString& ucet)
{
    // Compiled once: an optional prefix of 1..6 digits with its dash, then 1..10 digits, nothing
    // else.
    static const QRegularExpression tvar(QStringLiteral("^(?:[0-9]{1,6}-)?[0-9]{1,10}$"));
    return tvar.match(ucet).hasMatch();
}

bool vahyUctuSedi(const QString& ucet)
{
    const qsizetype pomlcka = ucet.indexOf(u'-');
    const QString predcisli = pomlcka < 0 ? QString() : ucet.left(pomlcka);
    // Without a dash pomlcka is -1, so mid(0) takes the whole text and the empty prefix passes the
    // weight test.
    const QString cislo = ucet.mid(pomlcka + 1);
    return vahySedi(predcisli) && vahySedi(cislo);
}

bool kodBankyCiselny(const QString& kod)
{
    return kod.size() == 4 && jenCislice(kod);
}

QString chybaUctu(const QString& ucet)
{
    if (ucet.isEmpty() || jeTypPlatby(ucet) || cisloUctuPlatne(ucet))
        return {};
    return QStringLiteral("Účet „%1“ nemá správný tvar. Napište %2.").arg(ucet, kTvarUctu);
}

QString chybaKoduBanky(const QString& ucet, const QString& kod)
{
    // For an account number the code must be four digits; for a payment type or any other text
    // only its length is checked, through kodBankyPlatny.
    if (cisloUctuPlatne(ucet)) {
        if (kodBankyCiselny(kod))
            return {};
        return QStringLiteral("Chybný kod banky! K číslu účtu %1 patří kód banky ze 4 číslic, „%2“ jím není. "
                              "Opravte jej.")
            .arg(ucet, kod);
    }
    return kodBankyPlatny(kod) ? QString() : QStringLiteral("Chybný kod banky!");
}

QString chybaUctuProBanku(const QString& ucet, const QString& kod)
{
    // Reports only the first failing part, the account before the bank code.
    if (!cisloUctuPlatne(ucet))
        return QStringLiteral("účet „%1“ není číslo účtu ve tvaru předčíslí-číslo").arg(ucet);
    if (!kodBankyCiselny(kod))
        return QStringLiteral("kód banky „%1“ nemá 4 číslice").arg(kod);
    return {};
}

QString chybaSbernehoUctu(const QString& ucet)
{
    // Unlike chybaUctu, this check does not accept payment types.
    if (ucet.isEmpty() || cisloUctuPlatne(ucet))
        return {};
    return QStringLiteral("Sběrný účet „%1“ nemá správný tvar. Napište číslo účtu z číslic ve tvaru předčíslí-číslo "
                          "(předčíslí nejvýše 6 číslic, číslo nejvýše 10 číslic), nebo pole nechte prázdné, když "
                          "škola se sporožirem nepracuje.")
        .arg(ucet);
}

QString chybaSouboruSlozenky(const QString& nazev)
{
    for (QChar c : nazev) {
        // Any Unicode letter passes, accented ones included, but only ASCII digits; an empty name
        // passes.
        if (!c.isLetter() && !(c >= u'0' && c <= u'9'))
            return QStringLiteral("Číslo souboru složenky „%1“ smí obsahovat jen písmena a číslice. Opravte je.")
                .arg(nazev);
    }
    return {};
}

} // namespace core
