#!/usr/bin/env python3
"""Writes the seed inputs of midi_bytes_fuzzer: small Standard MIDI Files and broken chunks."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "midi_bytes_fuzzer")
os.makedirs(here, exist_ok=True)

def chunk(cid, data, size=None):
    return cid + struct.pack(">I", len(data) if size is None else size) + data

header = chunk(b"MThd", struct.pack(">HHH", 1, 2, 96))
track = bytes([0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,   # tempo
               0x00, 0x90, 0x3C, 0x40,                      # note on
               0x60, 0x3C, 0x00,                            # running status
               0x81, 0x00, 0xC0, 0x05,                      # delta 128, program change
               0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7,          # system exclusive
               0x00, 0xFF, 0x2F, 0x00])                     # end of track

seeds = {
    "format1": header + chunk(b"MTrk", track) + chunk(b"MTrk", bytes([0, 0xFF, 0x2F, 0])),
    "odd_chunk": header + chunk(b"MTrk", bytes([0x00, 0xC0, 0x05])) + chunk(b"MTrk", b""),
    "no_status": header + chunk(b"MTrk", bytes([0x00, 0x3C, 0x40])),
    "five_byte_delta": chunk(b"MTrk", bytes([0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40])),
    "largest_delta": chunk(b"MTrk", bytes([0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x40])),
    "long_meta": chunk(b"MTrk", bytes([0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0x41])),
    "truncated": header + chunk(b"MTrk", track[:10], size=0x7FFFFFFF),
    # running status after a system message: the held byte starts the next delta
    "system_running_status": chunk(b"MTrk", bytes([0x00, 0xF5, 0x00, 0x02, 0x00, 0x60])),
    "unknown_chunk": chunk(b"XFIH", b"\x01\x02\x03") + chunk(b"MTrk", track),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
