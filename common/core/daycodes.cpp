/*
 * Holds the rules for a diner's per-day cancellation and order codes. It normalises an order
 * against its cancellation, merges a terminal's answer into stored codes, and chooses what goes to
 * a terminal. It also maps codes to VAT rates and portions, and marks the weekend and holiday
 * columns of the class grid. Emptiness is tested through prectenyText, so a code made only of
 * blanks counts as empty. Column marks are token strings that oznacSloupce builds and that the
 * column checks search.
 */
#include "common/core/daycodes.h"

#include "common/core/datamodel.h"

namespace core {

QStringList kodObjednavky::nabidka()
{
    return {QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("1"),
            QStringLiteral("B"), QStringLiteral("E"), QStringLiteral("2"),
            QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("3"),
            QStringLiteral("0")};
}

bool jePrazdny(const QString& kod)
{
    return prectenyText(kod).isEmpty();
}

bool jeVikendovaPozice(int pozice)
{
    // Any other position, including 0 or one past 14, counts as a weekday.
    return pozice == 6 || pozice == 7 || pozice == 13 || pozice == 14;
}

QString normalizujObjednavku(const QString& odhlaska, const QString& objednavka,
                             bool bezPravidla2)
{
    const bool odhlaseno = !jePrazdny(odhlaska);
    // A cancelled day is forced to neobjednano. An uncancelled day whose order is neobjednano or
    // blank becomes objednano unless bezPravidla2 is set. Any other order passes unchanged.
    if (odhlaseno && objednavka != kodObjednavky::neobjednano)
        return kodObjednavky::neobjednano;
    if (!odhlaseno && !bezPravidla2
        && (objednavka == kodObjednavky::neobjednano || jePrazdny(objednavka)))
        return kodObjednavky::objednano;
    return objednavka;
}

KodyDne slucSTerminalem(const KodyDne& stare, QChar znakTerminalu, bool svatek, int pozice)
{
    // A holiday or weekend position clears both codes, whatever the terminal sent.
    if (svatek || jeVikendovaPozice(pozice))
        return {kodOdhlasky::zadny, kodObjednavky::zadny};

    // Any character other than '0', '*' or 'N' becomes the day's order, and the cancellation is
    // cleared.
    if (znakTerminalu != u'0' && znakTerminalu != u'*' && znakTerminalu != u'N')
        return {kodOdhlasky::zadny, QString(znakTerminalu)};

    // Not ordered: keep the reason of an online or pattern cancellation, mark a day that
    // had none (or a terminal one) as cancelled at the terminal, anything else as office.
    const QString stary = prectenyText(stare.odhlaska);
    QString odhlaska = kodOdhlasky::kancelar;
    if (stary == kodOdhlasky::internet || stary == kodOdhlasky::trvala)
        odhlaska = stary;
    else if (stary.isEmpty() || stary == kodOdhlasky::terminal)
        odhlaska = kodOdhlasky::terminal;
    return {odhlaska, kodObjednavky::neobjednano};
}

OdeslanyDen denProTerminal(const KodyDne& kody, bool svatek, int pozice, bool zrusenMesic,
                           Odesilatel odesilatel)
{
    const bool vikend = jeVikendovaPozice(pozice);
    if (odesilatel == Odesilatel::OdhlaskaStravnika) {
        if (svatek || vikend)
            return {u'*', {kodOdhlasky::zadny, kodObjednavky::zadny}};
        // A cancelled month sends '0' and keeps the stored codes untouched.
        if (zrusenMesic)
            return {u'0', kody};
        const QString objednavka = normalizujObjednavku(kody.odhlaska, kody.objednavka);
        return {objednavka.at(0), {kody.odhlaska, objednavka}};
    }

    // Weekend positions skip the blank-to-objednano rule, so their order may stay blank; the '*'
    // branch below covers them.
    const QString objednavka = normalizujObjednavku(kody.odhlaska, kody.objednavka, vikend);
    const KodyDne nove{kody.odhlaska, objednavka};
    if (svatek || vikend || zrusenMesic)
        return {u'*', nove};
    // Outside weekend positions the normalised code is never blank.
    return {objednavka.at(0), nove};
}

bool denOdhlasen(const QString& odhlaska)
{
    return !jePrazdny(odhlaska);
}

// Only single-character codes map: 'A' to 'C' give the base rate and 'D' to 'F' the reduced rate.
// Digits, longer codes and blanks give Zadna.
SazbaDph sazbaDph(const QString& objednavka)
{
    if (objednavka.size() != 1)
        return SazbaDph::Zadna;
    switch (objednavka.at(0).unicode()) {
    case u'A': case u'B': case u'C':
        return SazbaDph::Zakladni;
    case u'D': case u'E': case u'F':
        return SazbaDph::Snizena;
    default:
        return SazbaDph::Zadna;
    }
}

Porce porceZObjednavky(const QString& objednavka)
{
    if (objednavka.size() != 1)
        return {};
    switch (objednavka.at(0).unicode()) {
    case u'1': case u'2': case u'3':
        return {Porce::Druh::Objednano, objednavka.at(0).unicode() - u'0'};
    case u'A': case u'B': case u'C':
        return {Porce::Druh::VydanoAObjednano, objednavka.at(0).unicode() - u'A' + 1};
    case u'D': case u'E': case u'F':
        return {Porce::Druh::VydanoAObjednano, objednavka.at(0).unicode() - u'D' + 1};
    default:
        return {};
    }
}

QChar znakPrehledu(const QString& odhlaska, const QString& objednavka, bool sObjednavkou)
{
    if (!jePrazdny(odhlaska))
        return prectenyText(odhlaska).at(0);
    if (sObjednavkou && !jePrazdny(objednavka))
        return prectenyText(objednavka).at(0);
    return u'-';
}

QString znackaDneOnline(bool svatek, bool sobotaNeboNedele, bool varimeOVikendu,
                        bool zrusenMesic)
{
    if (zrusenMesic)
        return QStringLiteral("Z");
    if (sobotaNeboNedele && !varimeOVikendu)
        return QStringLiteral("N");
    if (svatek)
        return QStringLiteral("S");
    return {};
}

QString stavMinulehoDne(const QString& odhlaska, const QString& objednavka)
{
    if (!jePrazdny(odhlaska))
        return kodObjednavky::neobjednano;
    if (jePrazdny(objednavka))
        return kodObjednavky::objednano;
    return prectenyText(objednavka);
}

std::optional<int> barvaSloupce(bool vikend, bool svatek)
{
    // On a day that is both, the holiday colour wins.
    if (svatek)
        return barvaSvatku;
    if (vikend)
        return barvaVikendu;
    return std::nullopt;
}

bool jeVikend(const QDate& datum)
{
    // In Qt's numbering, 6 and 7 are Saturday and Sunday.
    return datum.dayOfWeek() >= 6;
}

QString zahlaviDen(const QDate& datum)
{
    switch (datum.dayOfWeek()) {
    case 6:
        return QStringLiteral("So");
    case 7:
        return QStringLiteral("Ne");
    default:
        return QString::number(datum.day());
    }
}

QString zahlaviMesic(const QDate& datum)
{
    // A weekday date in March gives ".3"; weekend dates give an empty string.
    return jeVikend(datum) ? QString() : u'.' + QString::number(datum.month());
}

QString tokenVikendu(int sloupec)
{
    // Column 3 gives "s3n". The closing letter stops "s1" from matching inside "s12n".
    return u's' + QString::number(sloupec) + u'n';
}

QString tokenSvatku(int sloupec)
{
    // Column 3 gives "a3b"; the closing letter works as for weekend tokens.
    return u'a' + QString::number(sloupec) + u'b';
}

ZnackySloupcu oznacSloupce(const QList<QDate>& datumySloupcu,
                           const std::function<bool(const QDate&)>& jeSvatek)
{
    ZnackySloupcu znacky;
    for (qsizetype i = 0; i < datumySloupcu.size(); ++i) {
        const QDate& datum = datumySloupcu.at(i);
        // Columns are numbered from 1 by list position, and one date can be marked as both weekend
        // and holiday.
        const int sloupec = int(i) + 1;
        if (jeVikend(datum))
            znacky.sloupceVikendu += tokenVikendu(sloupec);
        if (jeSvatek(datum))
            znacky.sloupceSvatku += tokenSvatku(sloupec);
    }
    return znacky;
}

bool jeVikendovySloupec(const ZnackySloupcu& znacky, int sloupec)
{
    return znacky.sloupceVikendu.contains(tokenVikendu(sloupec));
}

bool jeSvatecniSloupec(const ZnackySloupcu& znacky, int sloupec)
{
    return znacky.sloupceSvatku.contains(tokenSvatku(sloupec));
}

bool bunkaSePrepina(const ZnackySloupcu& znacky, int sloupec, const QString& textBunky)
{
    // A cell toggles only in a column that is neither weekend nor holiday, and only when its text
    // is not zrusenyMesic.
    return !jeVikendovySloupec(znacky, sloupec) && !jeSvatecniSloupec(znacky, sloupec)
        && textBunky != zrusenyMesic;
}

QString kodDoMrizkyTridy(const QString& odhlaska)
{
    // The class grid shows a trimmed cancellation code in lower case, and kodZMrizkyTridy reads it
    // back in upper case: "K " shows as "k", and "k" is read back as "K".
    return jePrazdny(odhlaska) ? QString() : prectenyText(odhlaska).toLower();
}

QString kodZMrizkyTridy(const QString& textBunky)
{
    return jePrazdny(textBunky) ? QString() : prectenyText(textBunky).toUpper();
}

} // namespace core
