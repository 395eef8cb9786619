#!/usr/bin/python3
"""Generates dbf/codepage_tables.cpp: the read and write tables of every code page.

Run from anywhere:  /usr/bin/python3 dbf/tools/gen_codepages.py > dbf/codepage_tables.cpp

Characters are looked up with the iconv command (glibc). Rules of a translating page:
- bytes 0x00..0x7E pass unchanged both ways; 0x7F too, except on the 852, 857, 860,
  861, 863 pages and ISO 8859-2, which read and write it as '#';
- reading: a character of the page that the program's ANSI page (Windows-1250; Windows-1251
  for the Cyrillic pages) holds becomes that byte; another Latin letter with a diacritic
  becomes its plain base letter; every other byte becomes '#';
- writing: an ANSI character that the page holds goes back to the page's byte, every other
  byte from 0x80 on becomes '#'.
A page that iconv does not know keeps the identity table.
"""
import subprocess
import sys
import unicodedata

# (enumerator, iconv charset or None for identity, ANSI target, language-driver byte, driver name)
PAGES = [
    ("Access_General", None), ("Access_Greece", None), ("Access_Japanese", None),
    ("Access_NordDanish", None), ("Access_SwedFinnish", None), ("ascii_ANSI", None),
    ("Orvend_ANSI_Arabic", None), ("Orvend_DAN_Latin1", None), ("Orvend_DEU_Latin1", None),
    ("Orvend_ENG_Latin1", None), ("Orvend_ENU_Latin1", None), ("Orvend_ESP_Latin1", None),
    ("Orvend_FIN_Latin1", None), ("Orvend_FRA_Latin1", None), ("Orvend_FRC_Latin1", None),
    ("Orvend_ISL_Latin1", None), ("Orvend_ITA_Latin1", None), ("Orvend_NLD_Latin1", None),
    ("Orvend_NOR_Latin1", None), ("Orvend_PTG_Latin1", None), ("Orvend_SVE_Latin1", None),
    ("DB2_SQL_ANSI_DEU", None), ("dBASE_BUL_868", "?"), ("dBASE_CHS_cp936", None),
    ("dBASE_CHT_cp950", None), ("dBASE_CSY_cp852", "CP852"), ("dBASE_CSY_cp867", "?KAMENICKY"),
    ("dBASE_DAN_cp865", "CP865"), ("dBASE_DEU_cp437", "CP437"), ("dBASE_DEU_cp850", "CP850"),
    ("dBASE_ELL_GR437", "CP737"), ("dBASE_ENG_cp437", "CP437"), ("dBASE_ENG_cp850", "CP850"),
    ("dBASE_ENU_cp437", "CP437"), ("dBASE_ENU_cp850", "CP850"), ("dBASE_ESP_cp437", "CP437"),
    ("dBASE_ESP_cp850", "CP850"), ("dBASE_FIN_cp437", "CP437"), ("dBASE_FRA_cp437", "CP437"),
    ("dBASE_FRA_cp850", "CP850"), ("dBASE_FRC_cp850", "CP850"), ("dBASE_FRC_cp863", "CP863"),
    ("dBASE_HUN_cp852", "CP852"), ("dBASE_ITA_cp437", "CP437"), ("dBASE_ITA_cp850", "CP850"),
    ("dBASE_JPN_cp932", None), ("dBASE_JPN_Dic932", None), ("dBASE_KOR_cp949", None),
    ("dBASE_NLD_cp437", "CP437"), ("dBASE_NLD_cp850", "CP850"), ("dBASE_NOR_cp865", "CP865"),
    ("dBASE_PLK_cp852", "CP852"), ("dBASE_PTB_cp850", "CP850"), ("dBASE_PTG_cp860", "CP860"),
    ("dBASE_RUS_cp866", "CP866"), ("dBASE_SLO_cp852", "CP852"), ("dBASE_SVE_cp437", "CP437"),
    ("dBASE_SVE_cp850", "CP850"), ("dBASE_THA_cp874", "CP874"), ("dBASE_TRK_cp857", "CP857"),
    ("FoxPro_Czech_1250", None), ("FoxPro_Czech_DOS895", "?KAMENICKY"),
    ("FoxPro_German_1252", None), ("FoxPro_German_437", "CP437"), ("FoxPro_Nordic_1252", None),
    ("FoxPro_Nordic_437", "CP437"), ("FoxPro_Nordic_850", "CP850"), ("Hebrew_dBASE", "CP862"),
    ("MSSQL_ANSI_Greek", None), ("Oracle_SQL_WE850", "CP850"), ("Paradox_ANSI_HEBREW", None),
    ("Paradox_ascii", "CP437"), ("Paradox_BUL_868", "?"), ("Paradox_China_936", None),
    ("Paradox_Cyrr_866", "CP866"), ("Paradox_Czech_852", "CP852"),
    ("Paradox_Czech_867", "?KAMENICKY"), ("Paradox_ESP_437", "CP437"),
    ("Paradox_Greek_GR437", "CP737"), ("Paradox_hebrew", "CP862"),
    ("Paradox_Hun_852_DC", "CP852"), ("Paradox_intl_850", "CP850"), ("Paradox_intl", "CP437"),
    ("Paradox_ISL_861", "CP861"), ("Paradox_japan", None), ("Paradox_Korea_949", None),
    ("Paradox_nordan", "CP865"), ("Paradox_nordan40", "CP865"), ("Paradox_Polish_852", "CP852"),
    ("Paradox_Slovene_852", "CP852"), ("Paradox_swedfin", "CP437"), ("Paradox_Taiwan_950", None),
    ("Paradox_Thai_874", "CP874"), ("Paradox_turk", "CP857"), ("Pdox_ANSI_Bulgaria", None),
    ("Pdox_ANSI_Cyrillic", None), ("Pdox_ANSI_Czech", None), ("Pdox_ANSI_Greek", None),
    ("Pdox_ANSI_Hun_DC", None), ("Pdox_ANSI_Intl", None), ("Pdox_ANSI_Intl850", None),
    ("Pdox_ANSI_Nordan4", None), ("Pdox_ANSI_Polish", None), ("Pdox_ANSI_Slovene", None),
    ("Pdox_ANSI_Spanish", None), ("Pdox_ANSI_Swedfin", None), ("Pdox_ANSI_Turkish", None),
    ("Pdox_ascii_Japan", "?"), ("pdx_ANSI_Czech_CH", None), ("pdx_ANSI_ISO_L_2_CZ", None),
    ("pdx_Czech_852_CH", "CP852"), ("pdx_Czech_867_CH", "?KAMENICKY"),
    ("pdx_ISO_L_2_Czech", "ISO-8859-2"), ("Spanish_ANSI", None), ("SQL_Link_ROMAN8", "HP-ROMAN8"),
    ("Sybase_SQL_Dic437", "CP437"), ("Sybase_SQL_Dic850", "CP850"), ("WEurope_ANSI", None),
]

# Language-driver byte and driver name where they are known; carried only.
DRIVERS = {
    "ascii_ANSI": (0x57, "DBWINUS0"), "WEurope_ANSI": (0x58, "DBWINWE0"),
    "FoxPro_Czech_1250": (0x9B, "FOXCZWIN"), "FoxPro_Czech_DOS895": (0x9C, "FOXCZ895"),
    "dBASE_CSY_cp852": (0x1F, "DB852CZ0"), "dBASE_ENU_cp437": (0x1B, "DB437US0"),
    "dBASE_RUS_cp866": (0x26, "db866ru0"), "Paradox_Czech_852": (0x64, "czech"),
}

CYRILLIC = {"CP866"}
HASH_7F = {"CP852", "CP857", "CP860", "CP861", "CP863", "ISO-8859-2"}


def iconv_char(charset, byte):
    """The character of one byte of a charset, or None when the charset leaves it undefined."""
    r = subprocess.run(["iconv", "-f", charset, "-t", "UTF-32LE"], input=bytes([byte]),
                       capture_output=True)
    if r.returncode != 0 or len(r.stdout) != 4:
        return None
    return r.stdout.decode("utf-32-le")


def charset_map(charset):
    return {b: iconv_char(charset, b) for b in range(0x80, 0x100)}


def base_letter(ch):
    if not ch.isalpha():
        return None
    base = unicodedata.normalize("NFD", ch)[0]
    if base != ch and base.isascii() and base.isalpha():
        return ord(base)
    return None


def tables(charset):
    target = "CP1251" if charset in CYRILLIC else "CP1250"
    page = charset_map(charset)
    ansi = charset_map(target)
    ansi_byte = {c: b for b, c in ansi.items() if c is not None}
    page_byte = {c: b for b, c in page.items() if c is not None}
    read = list(range(256))
    write = list(range(256))
    for b in range(0x80, 0x100):
        ch = page[b]
        if ch is not None and ch in ansi_byte:
            read[b] = ansi_byte[ch]
        else:
            read[b] = (ch is not None and base_letter(ch)) or 0x23
        ch = ansi[b]
        write[b] = page_byte.get(ch, 0x23) if ch is not None else 0x23
    if charset in HASH_7F:
        read[0x7F] = write[0x7F] = 0x23
    return read, write


def upper_1251():
    cmap = charset_map("CP1251")
    back = {c: b for b, c in cmap.items() if c is not None}
    out = list(range(256))
    for b in range(ord("a"), ord("z") + 1):
        out[b] = b - 32
    for b, c in cmap.items():
        if c is None:
            continue
        u = c.upper()
        if len(u) == 1 and u in back:
            out[b] = back[u]
    return out


def c_array(name, values):
    rows = [", ".join("0x%02X" % v for v in values[i:i + 16]) for i in range(0, 256, 16)]
    return "const std::uint8_t %s[256] = {\n    %s};\n" % (name, ",\n    ".join(rows))


def main():
    assert len(PAGES) == 118, len(PAGES)
    out = sys.stdout
    out.write("// Generated by dbf/tools/gen_codepages.py from the iconv character maps. Do not edit.\n")
    out.write('#include "dbf/codepages.h"\n\nnamespace dbf {\nnamespace {\n\n')
    identity = list(range(256))
    out.write(c_array("kIdentity", identity))
    arrays = {}
    for charset in sorted({c for _, c in PAGES if c and not c.startswith("?")}):
        read, write = tables(charset)
        ident = charset.replace("-", "_")
        out.write(c_array("kRead_" + ident, read))
        out.write(c_array("kWrite_" + ident, write))
        arrays[charset] = ("kRead_" + ident, "kWrite_" + ident)
    out.write(c_array("kUpper1251", upper_1251()))
    out.write("\n}  // namespace\n\n")
    out.write("const CodePageInfo kCodePages[kCodePageCount] = {\n")
    for name, charset in PAGES:
        rd, wr = arrays.get(charset, ("kIdentity", "kIdentity"))
        ld, drv = DRIVERS.get(name, (0, ""))
        translating = "true" if charset else "false"
        known = "false" if charset and charset.startswith("?") else "true"
        out.write('    {"%s", %s, %s, 0x%02X, "%s", %s, %s},\n' % (name, rd, wr, ld, drv, translating, known))
    out.write("};\n\nconst std::uint8_t* UpperCase1251() { return kUpper1251; }\n\n}  // namespace dbf\n")


if __name__ == "__main__":
    main()
