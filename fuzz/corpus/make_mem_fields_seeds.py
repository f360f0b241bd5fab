#!/usr/bin/env python3
"""Writes the seed inputs of mem_fields_fuzzer: short scripts of block operations."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "mem_fields_fuzzer")
os.makedirs(here, exist_ok=True)

def alloc(size):            return bytes([0]) + struct.pack("<H", size)
def resize(pick, size):     return bytes([1, pick]) + struct.pack("<H", size)
def write(pick, off, v, width, big=False):
    code = 2 | ({1: 0, 2: 1, 4: 2}[width] << 3) | (0x80 if big else 0)
    return bytes([code, pick]) + struct.pack("<HI", off, v)
def read(pick, off, big=False): return bytes([4 | (0x80 if big else 0), pick]) + struct.pack("<H", off)
def parse(pick, steps):     return bytes([5, pick]) + bytes(steps)
def free(pick):             return bytes([6, pick])
def check():                return bytes([7, 0])

seeds = {
    "alloc_write_read": alloc(16) + write(0, 0, 0x564F5620, 4, big=True) + read(0, 0, big=True) + check(),
    "grow_across_steps": alloc(1024) + write(0, 1020, 0xDEADBEEF, 4) + resize(0, 2048)
                         + read(0, 1020) + write(0, 2047, 7, 1) + check(),
    "field_past_end": alloc(3) + write(0, 2, 0xFFFF, 2) + read(0, 2) + read(0, 4000) + check(),
    "free_and_reuse": alloc(8) + alloc(8) + free(0) + alloc(32) + check() + free(1) + check(),
    "parse_fields": alloc(12) + write(0, 0, 0x41424344, 4) + parse(0, [0, 1, 0x82, 3, 4, 2, 2, 2]) + check(),
    "shrink": alloc(100) + write(0, 96, 1, 4) + resize(0, 50) + read(0, 96) + resize(0, 0) + check(),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
