#pragma once

// Billing rules over plain values: the payment type, the VAT groups and constants, the
// variable symbol and the class filter of a billing request. The run's statements are built
// from them, so the server computes what these say.

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace billing {

// Payment types (`typplatby`).
namespace typPlatby {
inline constexpr QLatin1String slozenka{"*"};   // postal order
inline constexpr QLatin1String hotove{"H"};     // cash
inline constexpr QLatin1String faktura{"F"};    // invoice
inline constexpr QLatin1String banka{"B"};      // bank transfer
inline constexpr QLatin1String sporoziro{"S"};  // savings-bank direct debit
}  // namespace typPlatby

// Bank code of the savings bank.
inline constexpr QLatin1String kodSporitelny{"0800"};

// Each rule overrides the one before: the first character of `ucet` (a digit for an account
// number, empty for an empty `ucet`); "B" when there is a bank code; "S" for the savings
// bank's code when the school has a savings-bank account.
QString typPlatbyZaka(const QString &ucet, const QString &kodBanky, bool maSporoziro);

// VAT group of a diner's rate `dph` (percent).
enum class SkupinaDph {
    BezDph,     // 0: days in dni0
    Snizena,    // reduced rate: days in dni9
    Zakladni,   // standard rate: days in dni19, as dni.jakdph decides
    Mimo,       // any other rate: the split sets nothing
};
SkupinaDph skupinaDph(int dph);
// The rates of a group (empty for Mimo).
QList<int> sazbySkupiny(SkupinaDph skupina);

// Basis of the standard-rate days, `dni.jakdph`.
enum class ZakladDph {
    Objednano = 0,        // all days eaten
    Vydano = 1,           // the issued days counted from the order codes
    VydanoObjednano = 2,  // issued, and the eaten days they do not cover
};

// Prices are gross: base = gross * 100 / delitel, tax = base * sazba / 100.
struct KonstantyDph {
    int snizenaDelitel;
    int snizenaSazba;
    int zakladniDelitel;
    int zakladniSazba;

    friend bool operator==(const KonstantyDph &, const KonstantyDph &) = default;
};
// By the billing year: 12 % and 21 % from 2024 on (the reduced rates merged into 12 %),
// 15 % and 21 % from 2013, 14 % and 20 % up to 2012.
KonstantyDph konstantyDph(int rokVypoctu);
// The rate a diner's days are taxed at in the billing year: 0 without VAT, else the year's
// reduced or standard rate of the diner's group (a stored 15 % is taxed at 12 % from 2024);
// nullopt for a rate outside every group.
std::optional<int> uplatnenaSazbaDph(int dph, int rokVypoctu);

// Variable symbol `vs` of a monthly bill: year (2), month (2), the class code `vars` as
// stored, pupil number (2); a one-time advance has "9" in front.
struct VariabilniSymbol {
    bool zaloha = false;
    int rok = 0;          // decoded: the two digits only
    int mesic = 0;
    QString vars;
    int cisloZaka = 0;    // decoded: the two digits only

    // Built the way the run's statement builds it: the last two characters of the year,
    // of "0" + month and of "0" + pupil number.
    QString text() const;
    // A symbol of digits only with a three-digit class code: nine digits, or ten with the
    // leading "9" of an advance. nullopt for anything else.
    static std::optional<VariabilniSymbol> rozloz(const QString &vs);

    friend bool operator==(const VariabilniSymbol &, const VariabilniSymbol &) = default;
};

// The classes of a request's class filter `filtrTrid`: nullopt when it is empty (every
// class); otherwise its comma-separated items, bare ("5A,6B") or each in single quotes
// ("'5A','6B'" as the list prints write it), blanks around an item dropped. A row stays
// only when its class is one of the items.
std::optional<QStringList> tridyFiltru(const QString &filtrTrid);

// What decides the settlement's print template.
struct TiskVyuctovani {
    int druh = 0;                    // settlement kind, its mode 0..5 ("Sumárně" .. "Faktury")
    int rozdelit = 0;                // "Sumárně": 0 split by group, anything else by payment type
    int setridit = 0;                // 0 "Třída, Jméno", anything else by account
    bool souctyZobrazeny = true;     // "součty" is hidden when the school year has one meal kind
    bool soucty = false;             // "součty" ticked
    bool pravidelnePlatby = false;   // "Sumárně": some row has a regular payment
};
// The template's file name ("vysumskup.pts", "vybankytr2.pts", ...); empty for a kind
// outside 0..5.
QString sablonaVyuctovani(const TiskVyuctovani &t);

}  // namespace billing
