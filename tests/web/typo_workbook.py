#!/usr/bin/python3
"""Writes a copy of a workbook with typos a person makes in the cells of one sheet.

    typo_workbook.py SOURCE.xlsx SHEET TARGET.xlsx

The typos are ones the sheet checker has words for: a full-width digit, a token that is no
note, and a key that is none of the keys.
"""

import sys

import openpyxl

TYPOS = [
    ("D8", "\uff13"),  # a full-width 3 where the melody's 3 stood
    ("F8", "zz"),  # no note form at all
    ("B4", "9"),  # no key
]


def main(source, sheet, target):
    workbook = openpyxl.load_workbook(source)
    for cell, value in TYPOS:
        workbook[sheet][cell] = value
    workbook.save(target)


if __name__ == "__main__":
    main(*sys.argv[1:])
