#!/usr/bin/env python3
"""Writes the seed inputs of tsl_fuzzer: text-style library files as the tests make them, and broken ones."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tsl_fuzzer")
os.makedirs(here, exist_ok=True)


def style(name, face=b"Arial", height=-12, weight=0, italic=0, colour=0, reserved=0):
    record = name.ljust(64, b"\0")
    record += struct.pack("<iiiii", height, 0, 0, 0, weight) + bytes([italic, 0, 0, 1, 0, 0, 0, 0])
    record += face.ljust(32, b"\0") + struct.pack("<II", colour, reserved)
    assert len(record) == 132
    return record


def library(styles, version=b"\0\0\0\1", magic=b"STSL"):
    return magic + version + b"".join(styles)


two = [style(b" Default", b"Times New Roman", -16), style(b"Chorus", weight=700, italic=1, colour=0xFF0000, reserved=7)]
seeds = {
    "header_only": library([]),
    "two_styles": library(two),
    "version_01000000": library(two, version=b"\1\0\0\0"),
    "trailing_100": library(two) + b"\x55" * 100,
    "bad_magic": library(two, magic=b"STSX"),
    "cut_header": library([])[:6],
    "name_without_nul": library([style(b"N" * 64)]),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
