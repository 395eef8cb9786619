#!/usr/bin/python3
"""Prints what the bank statement import reads of a bank export archive, as python3-dbfread
reads it: VS, KC, ID, OBJ3, MESIC, ROK of each live record, tab-separated, each as stored
(numbers exactly as written). Argument: the .dbf file."""
import sys

from dbfread import DBF

for rec in DBF(sys.argv[1], raw=True):
    print("\t".join(rec[f].decode("cp1250").strip() for f in ("VS", "KC", "ID", "OBJ3", "MESIC", "ROK")))
