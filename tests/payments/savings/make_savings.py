#!/usr/bin/python3
"""Writes the expected savings-bank direct-debit files field by field from the layout table
(header "UZ:", name "NP:", per order "BZ:", "TE:", "VK:", totals "KZ:"), in Windows-1250 with
CR LF after every line. Each case is spelled out here; nothing is shared with the program's code.
Run from this folder: ./make_savings.py"""
import os

# School record: collection account "19-2000145399" (dashes removed), file number 100 (two
# digits: "00"), organisation number 4512, settlement day 5; written on 14 March 2027.
HEADER = "UZ:N" + "192000145399" + "01" + "00" + "270314" + "2703" + "4512" + "3646"
NAME = "NP:" + "Materska skola Stastna, Zdar nad Sazavou"   # "Mateřská škola Šťastná, Žďár nad Sázavou"
DUE = "2703" + "05"


def order(kind, hellers, account, symbol, vs):
    return ["BZ:" + kind + "%015d" % hellers + DUE + "0000800" + "000000" + account + symbol + "0308",
            "TE:Obedar",
            "VK:" + vs]


def write(case, lines):
    os.makedirs(case, exist_ok=True)
    with open(os.path.join(case, "20001453.99a"), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp1250"))


# 5.A Adámek Jan, id 17, no specific symbol: 525.00 collected, the id as symbol.
# 5.A Dvořák Petr, id 23, symbol 778899: 120.50 refunded.
# 6.B Šimková Eva, id 1234567, no symbol: 8.20 collected.
write("month", [HEADER, NAME]
      + order("32", 52500, "1234567890", "0000000017", "2703050101")
      + order("11", 12050, "0987654321", "0000778899", "2703050102")
      + order("32", 820, "5555555555", "0001234567", "2703060103")
      + ["KZ:" + "%07d" % 1 + "%015d" % 12050 + "%07d" % 2 + "%015d" % (52500 + 820)])

# A month without savings-bank rows.
write("empty", [HEADER, NAME, "KZ:" + "%07d" % 0 + "%015d" % 0 + "%07d" % 0 + "%015d" % 0])
