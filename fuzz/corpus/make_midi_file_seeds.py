#!/usr/bin/env python3
"""Writes the seed inputs of midi_file_fuzzer: Standard MIDI Files, RIFF "RMID" files and broken ones."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "midi_file_fuzzer")
os.makedirs(here, exist_ok=True)

def chunk(cid, data, size=None):
    return cid + struct.pack(">I", len(data) if size is None else size) + data

def header(fmt, count, division):
    return chunk(b"MThd", struct.pack(">HHH", fmt, count, division))

def rmid(smf):
    pad = b"\0" if len(smf) % 2 else b""
    data = smf + pad
    return b"RIFF" + struct.pack("<I", len(data) + 12) + b"RMID" + b"data" + struct.pack("<I", len(data)) + data

eot = bytes([0x00, 0xFF, 0x2F, 0x00])
conductor = bytes([0x00, 0xFF, 0x03, 0x04]) + b"Song" + bytes([
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
    0x00, 0xFF, 0x54, 0x05, 0x60, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,
    0x00, 0xFF, 0x59, 0x02, 0xFE, 0x00]) + eot
part = bytes([
    0x00, 0xC0, 0x05, 0x00, 0x90, 0x3C, 0x40, 0x00, 0x40, 0x40,
    0x60, 0x3C, 0x00, 0x00, 0x40, 0x00,
    0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7,
    0x00, 0xB0, 0x07, 0x64, 0x10, 0xFF, 0x05, 0x07]) + b"one\x19two" + bytes([
    0x00, 0x99, 0x24, 0x40, 0x30, 0x89, 0x24, 0x40,
    0x00, 0xE0, 0x00, 0x40, 0x81, 0x00, 0x7F, 0x7F]) + eot
format1 = header(1, 2, 96) + chunk(b"MTrk", conductor) + chunk(b"MTrk", part)
format0 = header(0, 1, 96) + chunk(b"MTrk", part)
overlap = bytes([0x00, 0x90, 0x3C, 0x40, 0x0A, 0x3C, 0x41, 0x0A, 0x80, 0x3C, 0x40, 0x0A, 0x3C, 0x40]) + eot

seeds = {
    "format1": format1,
    "format0": format0,
    "rmid_format0": rmid(format0),
    "time_code": header(1, 2, 0xE728) + chunk(b"MTrk", conductor) + chunk(b"MTrk", part),
    "overlapping_notes": header(0, 1, 480) + chunk(b"MTrk", overlap),
    "alien_chunks": header(1, 1, 96) + chunk(b"XFIH", b"\x01\x02\x03") + chunk(b"MTrk", part),
    "end_mid_chunk": header(1, 2, 96) + chunk(b"MTrk", eot + b"MTrk\x00\x00\x00\x04\x00\xC0\x05\x00") + chunk(b"MTrk", part),
    "size_past_end": header(1, 1, 96) + chunk(b"MTrk", part[:20], size=0x7FFFFFFF),
    "huge_sysex": header(0, 1, 96) + chunk(b"MTrk", bytes([0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F, 0x01])),
    "bad_status": header(0, 1, 96) + chunk(b"MTrk", bytes([0x00, 0x3C, 0x40, 0x00, 0x90, 0x3C, 0xC0, 0x00, 0xC0, 0x05])),
    "no_tracks": header(1, 5, 96),
    "header_size_past_end": chunk(b"MThd", struct.pack(">HHH", 1, 2, 96), size=0xFFFFFFFF)
    + chunk(b"MTrk", conductor) + chunk(b"MTrk", part),
    "cut_in_chunk_header": (format1 + chunk(b"MTrk", part))[:len(format1) + 5],
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
