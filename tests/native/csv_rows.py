#!/usr/bin/env python3
"""Reads a CSV file with Python's csv module, as a spreadsheet would, and
prints each row as its number of fields and the fields, tab-separated.

  csv_rows.py FILE"""
import csv
import sys

with open(sys.argv[1], newline="", encoding="latin-1") as source:
    for row in csv.reader(source):
        print("\t".join([str(len(row))] + row))
