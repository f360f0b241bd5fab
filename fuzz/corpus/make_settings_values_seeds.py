#!/usr/bin/env python3
"""Writes the seed inputs of settings_values_fuzzer: stored "Palettes" values,
Zoom Window rectangles ("ZoomWndRect") and zoom bytes of "ImageView"."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "settings_values_fuzzer")
os.makedirs(here, exist_ok=True)

def pack(visible, per_row, x, y):
    return (0x80000000 if visible else 0) | (per_row & 0x7F) << 24 | (y & 0xFFF) << 12 | (x & 0xFFF)

defaults = [(1, 2, 0, 0), (1, 2, 0, 316), (0, 2, 58, 74), (0, 2, 116, 74), (1, 2, 0, 478), (0, 2, 174, 74),
            (0, 2, 58, 332), (0, 1, 232, 74), (0, 1, 290, 74), (0, 2, 365, 74), (0, 2, 488, 74)]
seeds = {
    "defaults": b"".join(struct.pack("<I", pack(*d)) for d in defaults),
    "far_corners": b"".join(struct.pack("<I", pack(1, 127, 4095, 4095)) for _ in range(11)),
    "no_buttons_per_row": b"".join(struct.pack("<I", pack(1, 0, 100, 100)) for _ in range(11)),
    "too_short": bytes(40),
    "too_long": bytes(48),
    "empty": b"",
    "zoom_rect": struct.pack("<4h", 768, 0, 1024, 256),
    "zoom_rect_off_desktop": struct.pack("<4h", -300, -20, -44, 236),
    "zoom_rect_empty": struct.pack("<4h", 10, 10, 10, 60),
    "zoom_rect_seven_bytes": struct.pack("<4h", 1, 2, 300, 400)[:7],
    "image_view_zoom_200": bytes([0, 200]),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
