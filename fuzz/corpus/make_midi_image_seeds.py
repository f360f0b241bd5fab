#!/usr/bin/env python3
"""Writes the seed inputs of midi_image_fuzzer: storage images of each event class."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "midi_image_fuzzer")
os.makedirs(here, exist_ok=True)

def event(tag, kind, time=0, track=127, score=0):
    # tag, items, kind, pad, offset, track, pad, node, select node, parent, score offset
    return struct.pack("<IIBBiBBHHIH", tag, 0, kind, 0, time, track, 0, 0, 0, 0, score)

def data(length, block, inline):
    return struct.pack("<II", length, block) + bytes(inline).ljust(4, b"\0")

def anchor(tag, time):
    # links (written 0), mode, span bits, key, meter, length, key bytes, value,
    # placement, two bytes, voice sets, state, marks, measure count
    return (event(tag, 1, time, 1) + bytes(16) + bytes([1, 0, 0, 4, 2]) + struct.pack("<i", 384)
            + bytes([0, 1, 2, 0]) + bytes(4) + bytes(20) + bytes(2) + bytes(20) + bytes([0])
            + struct.pack("<Hi", 8, 1))

seeds = {
    "event": event(1, 0xF4, 96),
    "control_change": event(5, 0xB0, 480, 1) + bytes([2, 0, 7, 100]),
    "pitch_bend": event(8, 0xE0) + bytes([0, 0, 0, 64]),
    "simple": event(9, 0xF8) + bytes([0, 0]),
    "note": event(10, 0x90, 10) + bytes([3, 0, 60, 100, 100, 5]) + bytes(4) + bytes([255, 20]),
    "sysex_inline": event(11, 0xF0) + data(3, 0, [0xF0, 0x7E, 0xF7]),
    "sysex_block": event(11, 0xF0) + data(40, 1, []),
    "tempo": event(12, 0xFF) + bytes([0x51, 0]) + data(3, 0, [0x07, 0xA1, 0x20]) + bytes([0, 0]),
    "score_tempo": event(12, 0xFF, 0, 0, 0xFFFF) + bytes([0x51, 0]) + data(3, 0, [0, 0, 2]) + bytes([50, 0]),
    "key": event(12, 0xFF) + bytes([0x59, 0]) + data(2, 0, [0xFD, 1]) + bytes([0, 0]),
    "meter": event(12, 0xFF) + bytes([0x58, 0]) + data(4, 0, [6, 3, 48, 8]) + bytes([0, 0]),
    "lyric": event(12, 0xFF) + bytes([5, 0]) + data(4, 0, [ord("a"), 25, ord("b"), 25]) + bytes([0, 0]),
    "unknown_meta": event(12, 0xFF) + bytes([0x33, 0]) + data(4, 0, [1, 2, 3, 4]) + bytes([0, 0]),
    "time_code": event(13, 0xF1) + bytes([3, 9]),
    "song_select": event(15, 0xF3) + bytes([4, 0]),
    "score_anchor": anchor(16, 384) + bytes(2),
    "score_anchor_ex": anchor(17, 0) + struct.pack("<IB", 0b101, 5) + bytes(3),
}
for name, blob in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(blob)
