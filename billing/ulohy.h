#pragma once

// The billing run's jobs besides the month bills: the settlement's summary and payment-type
// filters, the one-time-advance bills, the non-payer list, the diner card, the regular-payment
// totals and the deletion steps of the class overview and the other-prices print. Each works
// on `disketa` of the run's connection and reads the run's request.

namespace billing {

class Vypocet;
struct Ulohy;

// The jobs this program has, for the run to call (vypocet.h).
Ulohy vychoziUlohy();

namespace ulohy {

// Mode 0: one row per group (`skupina`, or `typplatby` when `rozdelit` is not 0) and meal
// kind with the sums of the month rows; a group without serving days and regular payment is
// left out. Its `kc` is meals plus regular payment, the advances not subtracted.
void Sumarne(Vypocet &v);

// Modes 1 to 5: only the rows of one payment type stay.
void Sporoziro(Vypocet &v);
void Slozenky(Vypocet &v);
void Hotove(Vypocet &v);
void Banky(Vypocet &v);
void Faktury(Vypocet &v);

// One row per diner of the school year whose one-time advance is not 0, billed in `kc` with
// the amount in words.
void VyberJrZ(Vypocet &v);

// Modes 200/201: the kind-1 rows of the school year up to the requested month with the
// billed amount of every kind of that month; mode 200 keeps the months whose paid amount
// differs from the billed one, mode 201 exactly the requested month.
void Neplatici(Vypocet &v);
// Only the rows whose payment type is one of the request's `typyPlateb` stay.
void SmazTypPlatby(Vypocet &v);

// Mode 401: every meal month of the school year of the requested diner.
void Karta(Vypocet &v);

// Mode 402: one row per diner of the school year (class filter applied) with the regular
// payments of months 9-12 in `pzal` and of months 1-8 in `jr_zaloha`.
void pravPlatby(Vypocet &v);

// Mode 300: months cancelled as a whole and priced 0 leave the class overview.
void smazZaNula(Vypocet &v);
// Mode 290: only the rows of the calendar's meal kind `dni.cislojidla` stay.
void smazOstaCen(Vypocet &v);

}  // namespace ulohy
}  // namespace billing
