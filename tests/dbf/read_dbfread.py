#!/usr/bin/python3
"""Prints a DBF table as python3-dbfread reads it, in the fixtures' .expect form
(live records first, then the deleted ones), memo values included. Argument: the .dbf file."""
import datetime
import sys

from dbfread import DBF

table = DBF(sys.argv[1], encoding="cp1250", char_decode_errors="strict", ignore_missing_memofile=True)
types = {f.name: f.type for f in table.fields}
vfp = table.header.dbversion in (0x30, 0x31, 0x32)
# dbfread takes a dBase IV memo block's length (bytes 4-7) as the length of the value, where it
# counts the block's 8-byte head too, and so reads 8 bytes past the value: they are cut here.
dbase4_memo = table.header.dbversion == 0x8B


def cell(name, value):
    kind = types[name]
    if isinstance(value, str):
        value = value.rstrip(" ")
    if value is None or value == "":
        return "%s=-" % name
    if kind == "C":
        return "%s=s:%s" % (name, value.encode("cp1250").hex())
    if kind in "NF":
        return "%s=n:%s" % (name, value)
    if kind == "D" and isinstance(value, datetime.date):
        return "%s=d:%s" % (name, value.strftime("%Y%m%d"))
    if kind == "L":
        return "%s=l:%s" % (name, "T" if value else "F")
    if kind in "I+" or (kind == "B" and vfp):
        return "%s=n:%r" % (name, value)
    if kind in "T@" and isinstance(value, datetime.datetime):
        return "%s=t:%s" % (name, value.strftime("%Y%m%d%H%M%S"))
    if kind == "M":
        raw = value if isinstance(value, bytes) and not isinstance(value, str) else value.encode("cp1250")
        if dbase4_memo:
            raw = raw[:-8]
        return "%s=m:%s" % (name, raw.hex()) if raw else "%s=-" % name
    return "%s=?" % name


print("# read back by python3-dbfread")
for deleted, records in ((0, table), (1, table.deleted)):
    for rec in records:
        print("\t".join(["rec", str(deleted)] + [cell(k, v) for k, v in rec.items()]))
