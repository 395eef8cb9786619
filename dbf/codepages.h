/*
 * Lists the code pages a table file's text can be in and describes each with a CodePageInfo
 * holding its translation tables and language-driver data. An enumerator's value is its index into
 * kCodePages, which CodePageOf reads, so the enum, kCodePageCount and the table must stay in step.
 * TranslateRead and TranslateWrite do the byte translation.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace dbf {

// Code pages of text in table files; the values are fixed (0..117).
enum class CP_TYPE : std::uint8_t {
    // Each enumerator's position is its stored value and its kCodePages index. Inserting one
    // shifts every later page.
    Access_General,
    Access_Greece,
    Access_Japanese,
    Access_NordDanish,
    Access_SwedFinnish,
    ascii_ANSI,
    Orvend_ANSI_Arabic,
    Orvend_DAN_Latin1,
    Orvend_DEU_Latin1,
    Orvend_ENG_Latin1,
    Orvend_ENU_Latin1,
    Orvend_ESP_Latin1,
    Orvend_FIN_Latin1,
    Orvend_FRA_Latin1,
    Orvend_FRC_Latin1,
    Orvend_ISL_Latin1,
    Orvend_ITA_Latin1,
    Orvend_NLD_Latin1,
    Orvend_NOR_Latin1,
    Orvend_PTG_Latin1,
    Orvend_SVE_Latin1,
    DB2_SQL_ANSI_DEU,
    dBASE_BUL_868,
    dBASE_CHS_cp936,
    dBASE_CHT_cp950,
    dBASE_CSY_cp852,
    dBASE_CSY_cp867,
    dBASE_DAN_cp865,
    dBASE_DEU_cp437,
    dBASE_DEU_cp850,
    dBASE_ELL_GR437,
    dBASE_ENG_cp437,
    dBASE_ENG_cp850,
    dBASE_ENU_cp437,
    dBASE_ENU_cp850,
    dBASE_ESP_cp437,
    dBASE_ESP_cp850,
    dBASE_FIN_cp437,
    dBASE_FRA_cp437,
    dBASE_FRA_cp850,
    dBASE_FRC_cp850,
    dBASE_FRC_cp863,
    dBASE_HUN_cp852,
    dBASE_ITA_cp437,
    dBASE_ITA_cp850,
    dBASE_JPN_cp932,
    dBASE_JPN_Dic932,
    dBASE_KOR_cp949,
    dBASE_NLD_cp437,
    dBASE_NLD_cp850,
    dBASE_NOR_cp865,
    dBASE_PLK_cp852,
    dBASE_PTB_cp850,
    dBASE_PTG_cp860,
    dBASE_RUS_cp866,
    dBASE_SLO_cp852,
    dBASE_SVE_cp437,
    dBASE_SVE_cp850,
    dBASE_THA_cp874,
    dBASE_TRK_cp857,
    FoxPro_Czech_1250,
    FoxPro_Czech_DOS895,
    FoxPro_German_1252,
    FoxPro_German_437,
    FoxPro_Nordic_1252,
    FoxPro_Nordic_437,
    FoxPro_Nordic_850,
    Hebrew_dBASE,
    MSSQL_ANSI_Greek,
    Oracle_SQL_WE850,
    Paradox_ANSI_HEBREW,
    Paradox_ascii,
    Paradox_BUL_868,
    Paradox_China_936,
    Paradox_Cyrr_866,
    Paradox_Czech_852,
    Paradox_Czech_867,
    Paradox_ESP_437,
    Paradox_Greek_GR437,
    Paradox_hebrew,
    Paradox_Hun_852_DC,
    Paradox_intl_850,
    Paradox_intl,
    Paradox_ISL_861,
    Paradox_japan,
    Paradox_Korea_949,
    Paradox_nordan,
    Paradox_nordan40,
    Paradox_Polish_852,
    Paradox_Slovene_852,
    Paradox_swedfin,
    Paradox_Taiwan_950,
    Paradox_Thai_874,
    Paradox_turk,
    Pdox_ANSI_Bulgaria,
    Pdox_ANSI_Cyrillic,
    Pdox_ANSI_Czech,
    Pdox_ANSI_Greek,
    Pdox_ANSI_Hun_DC,
    Pdox_ANSI_Intl,
    Pdox_ANSI_Intl850,
    Pdox_ANSI_Nordan4,
    Pdox_ANSI_Polish,
    Pdox_ANSI_Slovene,
    Pdox_ANSI_Spanish,
    Pdox_ANSI_Swedfin,
    Pdox_ANSI_Turkish,
    Pdox_ascii_Japan,
    pdx_ANSI_Czech_CH,
    pdx_ANSI_ISO_L_2_CZ,
    pdx_Czech_852_CH,
    pdx_Czech_867_CH,
    pdx_ISO_L_2_Czech,
    Spanish_ANSI,
    SQL_Link_ROMAN8,
    Sybase_SQL_Dic437,
    Sybase_SQL_Dic850,
    WEurope_ANSI,
};

// This equals the 118 enumerators from Access_General to WEurope_ANSI.
inline constexpr std::size_t kCodePageCount = 118;

// There is one entry per page; readTable and writeTable are used only when translating is set.
struct CodePageInfo {
    const char* name;
    const std::uint8_t* readTable;   // file byte -> program byte
    const std::uint8_t* writeTable;  // program byte -> file byte
    std::uint8_t languageDriver;     // header byte 29 for this page (0 where not known)
    const char* driverName;          // level-4 language-driver name ("" where not known)
    bool translating;                // a DOS or other 8-bit page
    bool tablesKnown;                // false: a translating page whose tables stay identity
};

extern const CodePageInfo kCodePages[kCodePageCount];

inline const CodePageInfo& CodePageOf(CP_TYPE cp) {
    // An out-of-range value falls back to entry 5, ascii_ANSI, so a stray value still yields a
    // page description.
    return kCodePages[static_cast<std::size_t>(cp) < kCodePageCount ? static_cast<std::size_t>(cp) : 5];
}

// In-place per-byte translation; the length never changes.
void TranslateRead(CP_TYPE cp, char* buffer, std::size_t length);
// Both functions look the page up through CodePageOf, so an unknown page falls back the same way.
void TranslateWrite(CP_TYPE cp, char* buffer, std::size_t length);

// Windows-1251 upper-case mapping used by the case-insensitive wildcard match.
const std::uint8_t* UpperCase1251();

}  // namespace dbf
