#!/usr/bin/python3
"""Writes the expected bank order files, line by line from the ABO layout table (file header,
accounting-file header, group header, item, "3 +", "5 +"), in Windows-1250 with CR LF.
Each case is spelled out here on its own; nothing is shared with the program's code.
Run from this folder: ./make_golden.py"""
import os

S1 = "UHL1{date}Základní škola Obědo7777777777001999"   # "Základní škola Obědová, Praha 4", cut to 20
S2 = "UHL1{date}ZŠ Lhota            7777777777001999"   # "ZŠ Lhota", padded to 20

MIXED = {
    "r1": "1111111111 12050 270312301 01000558 11",      # -120.50
    "r2": "2222222222 820 270312302 03000558 12",        # 8.20
    "r4": "4444444444 435 270312304 08000558 14",        # -4.35
    "r5": "19-5555555555 1999 270312305 20100558 15",    # 19.99
    "r6": "6666666666 12340 270312306 55000558 16",      # 123.40
}


def write(case, name, lines):
    os.makedirs(case, exist_ok=True)
    with open(os.path.join(case, name), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp1250"))


# No bank rows: the file header alone.
write("empty", "abo0314.kpc", [S1.format(date="140327")])

# 26 collections: one accounting file, groups of 25 and 1.
items = ["1000%04d %d 2703051%02d 03000558 %d" % (i, (100 + i) * 100, i, 500 + i) for i in range(1, 27)]
write("items26", "abo0314.kpc", [S1.format(date="140327"), "1 1502 002001 0100",
                                 "2 123456789 282500 200327"] + items[:25] + ["3 +",
                                 "2 123456789 12600 200327"] + items[25:] + ["3 +", "5 +"])

# 25 collections, 10 rows per batch: files dated today, +1, +2; due on the 20th, 21st, 22nd.
items = ["2000%04d %d 2703062%02d 08000558 %d" % (i, (50 + i) * 100, i, 600 + i) for i in range(1, 26)]
write("batches10", "abo0314.kpc", [S1.format(date="140327"), "1 1502 002001 0100",
                                   "2 123456789 55500 200327"] + items[0:10] + ["3 +", "5 +"])
write("batches10", "abo0315.kpc", [S1.format(date="150327"), "1 1502 002001 0100",
                                   "2 123456789 65500 210327"] + items[10:20] + ["3 +", "5 +"])
write("batches10", "abo0316.kpc", [S1.format(date="160327"), "1 1502 002001 0100",
                                   "2 123456789 36500 220327"] + items[20:25] + ["3 +", "5 +"])

# Refunds and collections, one row of 0 among them; another bank than 2010: one file.
write("mixed", "abo0314.kpc", [S1.format(date="140327"),
                               "1 1501 001001 0100", "2 123456789 12485 200327", MIXED["r1"], MIXED["r4"], "3 +", "5 +",
                               "1 1502 002001 0100", "2 123456789 15159 200327", MIXED["r2"], MIXED["r5"], MIXED["r6"],
                               "3 +", "5 +"])

# The same rows at bank 2010, settlement day 5: refunds in the "p" file, collections in the "i" file.
write("bank2010", "abo0314p.kpc", [S2.format(date="140327"),
                                   "1 1501 001001 2010", "2 2345678901 12485 050327", MIXED["r1"], MIXED["r4"],
                                   "3 +", "5 +"])
write("bank2010", "abo0314i.kpc", [S2.format(date="140327"),
                                   "1 1502 002001 2010", "2 2345678901 15159 050327", MIXED["r2"], MIXED["r5"],
                                   MIXED["r6"], "3 +", "5 +"])

# Bank 2010 without refunds: the "i" file only.
write("bank2010_collections", "abo0314i.kpc", [S2.format(date="140327"),
                                               "1 1502 002001 2010", "2 2345678901 15159 050327", MIXED["r2"],
                                               MIXED["r5"], MIXED["r6"], "3 +", "5 +"])

# Bank 2010 with refunds only: the "p" file and a ".kpc" file holding the file header alone.
write("bank2010_refunds", "abo0314p.kpc", [S2.format(date="140327"),
                                           "1 1501 001001 2010", "2 2345678901 12485 050327", MIXED["r1"],
                                           MIXED["r4"], "3 +", "5 +"])
write("bank2010_refunds", "abo0314.kpc", [S2.format(date="140327")])

# The bank-file dialog with the merge on: siblings on one account pay as one item carrying the
# first sibling's variable symbol and id (320.50 + 250.00); a refund; a row of 0 in no file.
write("merged", "abo0314.kpc", [S1.format(date="140327"),
                                "1 1501 001001 0100", "2 123456789 435 200327",
                                "2222222222 435 270305113 03000558 13", "3 +", "5 +",
                                "1 1502 002001 0100", "2 123456789 59049 200327",
                                "1111111111 57050 270305111 01000558 11",
                                "4444444444 1999 270305115 20100558 15", "3 +", "5 +"])
