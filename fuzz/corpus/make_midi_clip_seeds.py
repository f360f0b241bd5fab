#!/usr/bin/env python3
"""Writes the seed inputs of midi_clip_fuzzer: "MIDI_EDIT" block bodies (the
fuzzer puts the header of the running build before them), whole and broken."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "midi_clip_fuzzer")
os.makedirs(here, exist_ok=True)

def event(tag, size, kind, tick, track):
    image = bytearray(size)
    struct.pack_into("<I", image, 0, tag)  # the items word after it stays 0
    image[8] = kind
    struct.pack_into("<i", image, 10, tick)
    image[14] = track
    return image

def note(tick, track, pitch, on, channel=0):
    image = event(10, 38, 0x90 if on else 0x80, tick, track)
    image[26] = channel
    image[28] = pitch
    image[29] = 100
    image[30] = 64
    image[31] = 1 if on else 0
    image[36] = 255
    return bytes(image)

def meta(tick, track, kind, data):
    image = event(12, 42, 0xFF, tick, track)
    image[26] = kind
    block = len(data) > 4
    struct.pack_into("<II", image, 28, len(data), 1 if block else 0)
    if not block:
        image[36:36 + len(data)] = data
    return bytes(image), (data if block else b"")

def sysex(tick, track, data):
    image = event(11, 38, 0xF0, tick, track)
    struct.pack_into("<II", image, 26, len(data), 1)
    return bytes(image), data

def body(records, anchor=0, first=0, last=0, low=127, high=0, count=None):
    out = struct.pack("<IiiiBB", len(records) if count is None else count, anchor, first, last, low, high)
    for record in records:
        image, data = record if isinstance(record, tuple) else (record, b"")
        out += struct.pack("<I", len(image)) + image + data
    return out

pair = [note(1010, 2, 60, True), note(1100, 2, 60, False)]
seeds = {
    "empty": body([]),
    "note_pair": body(pair, 1056, 1056, 1056, 2, 2),
    "two_tracks": body(pair + [note(1200, 3, 64, True), note(1300, 3, 64, False)], 1056, 1056, 1344, 2, 3),
    "tempo_and_text": body([meta(0, 0, 0x51, b"\x07\xa1\x20"), meta(10, 1, 0x01, b"a longer text")], 0, 0, 0, 0, 1),
    "sysex": body([sysex(500, 1, b"\xf0\x43\x10\x4c\x00\x00\x7e\x00\xf7")], 0, 0, 480, 1, 1),
    "end_of_track": body([meta(96, 1, 0x2F, b"")], 0, 0, 96, 1, 1),
    "lone_note_off": body([note(100, 1, 60, False)], 0, 0, 96, 1, 1),
    "off_of_other_key": body([note(100, 1, 60, True), note(200, 1, 61, False)], 0, 0, 192, 1, 1),
    "track_125": body([note(0, 125, 60, True), note(96, 125, 60, False)], 0, 0, 96, 125, 125),
    "count_past_end": body(pair, count=3),
    "data_past_end": body([meta(10, 1, 0x01, b"a longer text")])[:-3],
    "score_anchor": body([bytes(event(16, 40, 1, 0, 1))]),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
