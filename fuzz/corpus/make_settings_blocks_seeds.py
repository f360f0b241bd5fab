#!/usr/bin/env python3
"""Writes the seed inputs of settings_blocks_fuzzer: stored values for the
settings blocks (each input is read as the value of every block), of every
length from none to longer than the largest block, with the fields whose
readers compute from them set to their edges."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "settings_blocks_fuzzer")
os.makedirs(here, exist_ok=True)


def vov_document(system_type, staves, systems, paper, resolution, width, height):
    """The score documents' block (110 bytes) with its New Document fields."""
    b = bytearray(110)
    b[9], b[10], b[11] = system_type, staves, systems
    struct.pack_into("<HHH", b, 12, 60, 200, 90)
    b[18], b[19] = paper, 1
    struct.pack_into("<HHH", b, 22, resolution, width, height)
    return bytes(b)


def vov_view(height, weight, italic, face):
    """The score views' block (176 bytes) with its chord-symbol LOGFONT at 110."""
    b = bytearray(176)
    struct.pack_into("<i", b, 110, height)
    struct.pack_into("<I", b, 126, weight)
    b[130] = italic
    b[138:138 + len(face)] = face
    return bytes(b)


seeds = {
    "empty": b"",
    "one_byte": b"\x07",
    "two_bytes_zoom_200": bytes([0x01, 200]),
    "application_28": bytes(range(28)),
    "document_custom_layout": vov_document(14, 255, 0, 4, 0, 0xFFFF, 0xFFFF),
    "document_type_past_custom": vov_document(200, 0, 0, 0, 65535, 1, 1),
    "document_a4_300": vov_document(3, 4, 8, 2, 300, 2480, 3508),
    "view_font_smallest_height": vov_view(-2**31, 0xFFFFFFFF, 1, b"X" * 32),
    "view_font_largest_height": vov_view(2**31 - 1, 4000, 0, b"Times New Roman"),
    "view_font_face_unterminated": vov_view(-16, 400, 0, bytes(range(1, 33))),
    "all_ones_256": b"\xff" * 256,
    "longer_than_any_block": bytes(i * 7 & 0xFF for i in range(300)),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
