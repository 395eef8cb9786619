#!/usr/bin/python3
"""Prints what the payment imports read of a month archive, as python3-dbfread reads it: the
fields named after the file (VS, KC, ID, OBJ3, MESIC, ROK when none are named) of each live
record, tab-separated, each as stored (numbers exactly as written).
Arguments: the .dbf file, then field names."""
import sys

from dbfread import DBF

fields = sys.argv[2:] or ["VS", "KC", "ID", "OBJ3", "MESIC", "ROK"]
for rec in DBF(sys.argv[1], raw=True):
    print("\t".join(rec[f].decode("cp1250").strip() for f in fields))
