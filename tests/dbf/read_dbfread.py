#!/usr/bin/python3
"""Prints a DBF table as python3-dbfread reads it, in the fixtures' .expect form
(live records first, then the deleted ones). Argument: the .dbf file."""
import datetime
import sys

from dbfread import DBF

table = DBF(sys.argv[1], encoding="cp1250", char_decode_errors="strict", ignore_missing_memofile=True)
types = {f.name: f.type for f in table.fields}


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
    return "%s=?" % name


print("# read back by python3-dbfread")
for deleted, records in ((0, table), (1, table.deleted)):
    for rec in records:
        print("\t".join(["rec", str(deleted)] + [cell(k, v) for k, v in rec.items()]))
