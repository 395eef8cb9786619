#pragma once

// Making the DBF folder of a new school year from the folder of a template year.

#include "dbf/dataset.h"
#include "platform/base/progress.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace admin {

// "2018-2019" -> "2019-2020"; the empty text for anything else.
QString rokPo(const QString &rok);

// The year folder in the program folder: "data" + the year's digits, as a local path with a
// trailing "/" ("2018-2019" -> <program folder>/data20182019/). An existing folder is found
// without regard to case.
QString slozkaRoku(const QString &rok);

enum class ZpusobZalozeni {
    Nic = -1,
    CistyRok = 0,      // "pouze založit čistý rok"
    KartyZaku = 1,     // "založit karty žáků podle vzoru"
    UplnaKopie = 2,    // "úplná kopie dat podle vzoru"
};

// The creation refused before anything was written; the text is for the clerk.
class ZalozeniOdmitnuto : public std::runtime_error {
public:
    explicit ZalozeniOdmitnuto(const QString &text);
    QString text() const { return QString::fromUtf8(what()); }
};

// Builds the new year's folder in a temporary folder beside it and renames it when complete,
// so a failure leaves no half-made year folder behind and the creation can be repeated.
class ZalozeniRoku {
public:
    ZalozeniRoku();

    QString novyRok;       // LabelNR
    QString vzorovyRok;    // LabelVZ
    int pocetjidel = 0;

    // Throws ZalozeniOdmitnuto when the target folder exists or cannot be made, or when a
    // diner's class has no price row (diner cards only); any other failure after the folder
    // was begun removes it and throws std::runtime_error with the cause.
    // postup: overall of 100, its parts the files copied or the records made.
    void zaloz(ZpusobZalozeni zpusob, const platform::ProgressWithParts &postup = {});

    dbf::TDsDatabase DsDatabase2{"DsDatabase2"};
    dbf::TDsDbfTable Dbf2{"Dbf2"};     // ZACI.DBF
    dbf::TDsDbfTable DbfJ{"DbfJ"};     // jidlo.DBF
    dbf::TDsDbfTable DbfNep{"DbfNep"}; // neprit.DBF
    dbf::TDsDbfTable DbfTr{"DbfTr"};   // ceny.DBF
    dbf::TDsDbfTable DbfZme{"DbfZme"}; // ZMENY.DBF

private:
    void celkem(int procent) const;
    void zkontrolujCeny(const QString &vzor);
    void zkopiruj(const QString &vzor, const QString &cil);
    void vyprazdni(dbf::TDsDbfTable &table, const char *name);
    void cistyRok();
    void kartyZaku();
    void uplnaKopie();
    // At 70 of 100: zaznam for each record of the table in turn, the records counted as the parts.
    void kazdyZaznam(dbf::TDsDbfTable &tabulka, const std::function<void()> &zaznam);
    void zavri();

    platform::ProgressWithParts m_postup;
};

}  // namespace admin
