#!/usr/bin/env python3
"""Writes the seed inputs of text_runs_fuzzer: a starting run string, then steps.

A step is a selector byte (odd: a run operation on the string, even: an
operation of the text block) and its arguments."""
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "text_runs_fuzzer")
os.makedirs(here, exist_ok=True)

def text(b):                  return bytes([len(b)]) + b
def run_op(n, code, kind, *a): return bytes([1, n, code, kind]) + b"".join(a)
def block_op(op, *a):         return bytes([0, op]) + b"".join(a)
def open_block(verse, run, column, b): return block_op(0, bytes([verse, run, column]), text(b))

two_runs = b"\x04\x0dab\x04\x0ecd"
seeds = {
    "replace_and_append": text(two_runs) + run_op(3, 0x0D, 1, text(b"x")) + run_op(0, 0x0E, 2, text(b"y"))
                          + run_op(1, 0, 3) + run_op(0, 0, 5),
    "import_form": text(b"") + run_op(0, 0, 0, b"\x00", text(b"\x01la\x02li\x03lo")) + run_op(2, 0x0F, 4, b"\x01"),
    "final_marker": text(b"\x04\x0ea\x04") + run_op(0, 0, 6) + run_op(9, 0x0D, 7),
    "typing_and_undo": open_block(0, 0, 0, b"\x04\x0d") + b"".join(block_op(2, bytes([c, 0])) for c in b"hello")
                       + block_op(6) + block_op(0x81, b"Z") + block_op(0x41, b"\x25"),
    "verse_connectors": open_block(1, 1, 2, b"\x04\x0dla\x04\x0flo") + block_op(4, b"\x00\x00\x00")
                        + block_op(4, b"\x0c\x01\x02") + block_op(1, b"\x08"),
    "paste_control_bytes": open_block(0, 0, 0, b"\x04\x0dab") + block_op(3, text(b"x\x04y\x0d\x0ez"))
                           + block_op(0x45) + block_op(7),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
