#!/usr/bin/env python3
"""Writes the seed frames of scan_frame_fuzzer: frame parameters (format,
depth, pixels per line, bytes per line, lines) followed by the frame's bytes."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scan_frame_fuzzer")


def frame(fmt, depth, ppl, bpl, lines, data):
    return struct.pack("<BBiii", fmt, depth, ppl, bpl, lines) + data


SEEDS = {
    "lineart_8x4.bin": frame(0, 1, 8, 1, 4, b"\xff\x00\xaa\x55"),
    "lineart_padded.bin": frame(0, 1, 10, 2, 2, b"\xff\xc0\x00\x40"),
    "gray_4x2.bin": frame(0, 8, 4, 4, 2, bytes(range(0, 256, 32))),
    "rgb_2x2.bin": frame(1, 8, 2, 6, 2, bytes(range(12))),
    "unknown_lines.bin": frame(0, 8, 3, 3, -1, bytes(9)),
    "short_frame.bin": frame(0, 8, 4, 4, 3, bytes(8)),
    "depth16.bin": frame(0, 16, 2, 4, 1, bytes(4)),
    "three_pass_red.bin": frame(2, 8, 2, 2, 1, bytes(2)),
    "line_too_short.bin": frame(0, 8, 8, 4, 1, bytes(4)),
}

if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
