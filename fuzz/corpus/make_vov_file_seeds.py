#!/usr/bin/env python3
"""Writes the seed inputs of vov_file_fuzzer: small ".vov" score files of
version 299 and of a few older versions, built field by field from the file
layout (every integer high byte first), plus a damaged one."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "vov_file_fuzzer")
os.makedirs(here, exist_ok=True)


def w(v):
    return struct.pack(">H", v & 0xFFFF)


def d(v):
    return struct.pack(">I", v & 0xFFFFFFFF)


def text(s):
    b = s.encode() + b"\0"
    return w(len(b)) + b


class Version:
    def __init__(self, v):
        self.v = v

    # ---- records ----
    def record(self, tag, size, payload, stored=None):
        stored = size if stored is None else stored
        if self.v >= 285:
            head = tag.encode("latin-1") + bytes([stored, 0]) + w(0)
        else:
            head = tag.encode("latin-1") + bytes([stored & 0x7F, 0])
        if tag[3] not in "~^":
            head += w(0) + w(0) + w(20) + w(40)
        return head + payload, stored

    def sbeg(self):
        return self.record("sbeg", 18, b"")

    def send(self):
        return self.record("send", 18, b"")

    def clef(self):
        return self.record("clef", 18, bytes([1, 0]))

    def vrte(self, lyric):
        payload = d(0x00010002) + bytes([1, 0])
        if self.v >= 266:
            payload += w(lyric)
        return self.record("vrte", 24, payload)

    def text_record(self, offset):
        return self.record("text", 20, w(offset) + w(0))

    def rept(self, ident):
        return self.record("rept", 20, w(ident) + bytes([1]))

    # ---- sections ----
    def staff_table(self, entries):
        b = w(0) + w(0) + w(entries)
        for i in range(entries):
            b += bytes([i, i, 0]) + bytes(8 if self.v < 273 else 4) + w(100) + w(0)
        return b

    def score_data(self, parts, plan, tempo=bytes([1, 2, 3])):
        b = w(1) + w(5) + w(100)                       # one staff type
        b += w(1) + w(0) + w(0) + text("Piano") + text("Pno") + w(0)
        if self.v < 276:
            b += w(0) + w(0)
        b += w(0) + d(0x00112233)
        if self.v >= 296:
            b += w(len(plan))
            for i, name in enumerate(plan):
                last = 0x7FFFFFFF if i == len(plan) - 1 else 8 * i + 7
                b += d(8 * i) + d(last) + w(len(name)) + name.encode()
        elif self.v >= 292:
            name = plan[0] if plan else ""
            b += w(len(name)) + name.encode()
        for x in (1, 0, 0, 300, 0, 2400, 3300, 0, 0, 100, 0):
            b += w(x)
        if self.v < 276:
            b += self.staff_table(1)
        b += w(parts) + text("Title") + text("Sub")
        if self.v >= 286:
            b += w(0)
        b += w(120)
        if self.v >= 265:
            b += w(4)
        if self.v >= 271:
            b += w(len(tempo)) + tempo
        if self.v >= 276:
            b += bytes([0, 0]) + w(0) + bytes([255, 255]) + bytes(512)
        if self.v >= 287:
            b += bytes([0x50] * 32) + bytes([0])
        return b

    def part_head(self, entries, pages):
        b = bytes(4) + bytes(22)
        if self.v < 276:
            b += self.staff_table(entries)
        b += self.staff_table(entries)
        for i in range(entries):
            if self.v >= 276:
                b += w(0xFFFF)
            b += text("Voice %d" % i) + text("V")
        if self.v >= 288:
            b += bytes(1440)
        elif self.v >= 276:
            b += bytes(1280)
        if self.v >= 282:
            b += w(0) + bytes([0])
        if self.v >= 283:
            b += bytes([0])
        return b + text("Part") + text("P") + w(pages)

    def page_head(self, systems):
        return bytes(2) + bytes(22) + text("") + w(0) + w(systems)

    def system_head(self, staves):
        return bytes(2) + self.staff_table(staves) + w(50) + w(100) + w(2400) + w(350) + w(staves)

    def staff(self, records, pool, allocated=1024):
        used = sum(s for _, s in records)
        send = used - records[-1][1]
        pool_size = len(pool) if self.v >= 266 else 4
        free = allocated - 44 - used - pool_size
        b = bytes(2) + w(50) + w(100) + w(2400) + w(140)
        if self.v >= 279:
            b += w(0)
        b += w(1) + w(1) + w(allocated) + w(free if self.v >= 266 else free + 4) + w(used) + w(send)
        if self.v in (271, 272):
            b += w(2) + bytes([7, 7])
        if self.v >= 266:
            b += w(pool_size)
        b += b"".join(r for r, _ in records)
        if self.v >= 266:
            b += pool
        return b


def pool_of(*entries):
    """The text pool image: a closing head, then the entries, the first added highest."""
    image = bytes(4)
    offsets = []
    for s, style in entries:
        offsets.append(len(image))
        raw = s.encode("latin-1")
        image = bytes(4) + raw + b"\0" + struct.pack("<HH", len(raw) + 5, style) + image[4:]
    return image, offsets


def score_file(v, plan=("Rock",), parts=1, pages=1, tempo=bytes([1, 2, 3])):
    f = Version(v)
    pool, (lyric, words, second) = pool_of(("\x0dla", 0), ("Allegro", 2), ("\x0ena\x0elo", 1))
    staves = [
        [f.sbeg(), f.clef(), f.vrte(lyric), f.text_record(words), f.rept(40), f.vrte(second), f.send()],
        [f.sbeg(), f.rept(7), f.send()],
    ]
    b = b"VOV " + w(v)
    if v >= 267:
        b += w(5 if v >= 298 else 2)
        for i in range(5 if v >= 298 else 2):
            b += ("Style %d" % i).encode().ljust(64, b"\0") + bytes([0xF0 - i]) + bytes(67)
    b += f.score_data(parts, list(plan), tempo)
    for _ in range(parts):
        b += f.part_head(2, pages)
        for _ in range(pages):
            b += f.page_head(1) + f.system_head(2)
            b += f.staff(staves[0], pool) + f.staff(staves[1], bytes(4))
    return b


seeds = {
    "v299_two_parts": score_file(299, plan=("Rock", "Waltz"), parts=2, pages=2),
    "v296_plan": score_file(296, plan=("Rock", "Samba", "Waltz")),
    "v294_lyric_codes": score_file(294),
    "v290_group_ids": score_file(290),
    "v284_old_records": score_file(284),
    "v275_old_tables": score_file(275),
    "v271_staff_extra": score_file(271),
    "v264_oldest": score_file(264),
    "v299_cut_in_a_staff": score_file(299)[:-40],
}
# The tempo curve's stored points: 10-byte records (measure, offset, tempo,
# flags, a spare byte), and a block of no whole number of records.
tempo_points = struct.pack("<hIhBB", 1, 0, 60, 0, 0) + struct.pack("<hIhBB", 2, 96, 140, 0, 0)
seeds["v299_tempo_curve"] = score_file(299, tempo=tempo_points)
seeds["v299_tempo_block_15"] = score_file(299, tempo=tempo_points + bytes(range(1, 6)))
# An unknown record in the first staff of a version-299 file.
f = Version(299)
unknown = f.record("zzz~", 12, bytes([1, 2, 3, 4]))
seeds["v299_unknown_record"] = (b"VOV " + w(299) + w(0) + f.score_data(1, [])
                                + f.part_head(1, 1) + f.page_head(1) + f.system_head(1)
                                + f.staff([f.sbeg(), unknown, f.send()], bytes(4)))

# The same file with bytes after its end: a second copy, or garbage.
seeds["v299_doubled"] = seeds["v299_two_parts"] * 2
seeds["v299_trailing_garbage"] = score_file(299) + bytes([0xA5]) * 1000
# A record whose tag is no text.
unknown = f.record("\x8f\x01\xffz", 20, bytes([1, 2, 3, 4]))
seeds["v299_binary_tag"] = (b"VOV " + w(299) + w(0) + f.score_data(1, [])
                            + f.part_head(1, 1) + f.page_head(1) + f.system_head(1)
                            + f.staff([f.sbeg(), unknown, f.send()], bytes(4)))


def empty_staves(pages, declared):
    """A score part of full pages (36 systems of 36 staves) whose staves hold no
    record (30 bytes each) but declare `declared` bytes of memory each."""
    staff = (bytes(2) + w(50) + w(100) + w(2400) + w(140) + w(0) + w(1) + w(1)
             + w(declared) + w(declared - 48) + w(0) + w(0) + w(4) + bytes(4))
    system = bytes(2) + f.staff_table(0) + w(50) + w(100) + w(2400) + w(350) + w(36) + staff * 36
    page = f.page_head(36) + system * 36
    return b"VOV " + w(299) + w(0) + f.score_data(1, []) + f.part_head(1, pages) + page * pages


# 0.5 MB declaring 550 MB: refused before it takes more than what the file can fill.
seeds["v299_empty_staves_declaring_32k"] = empty_staves(13, 0x8000)

for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as out:
        out.write(data)
