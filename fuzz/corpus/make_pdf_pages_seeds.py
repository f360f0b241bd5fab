#!/usr/bin/env python3
"""Writes the seed inputs of pdf_pages_fuzzer: small PDF files written by hand
(objects, cross-reference table, trailer), whole and damaged in the ways the
conversion meets: cut short, wrong offsets, missing objects, a page wider than
a page image may be, and files that are no PDF."""
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdf_pages_fuzzer")
os.makedirs(here, exist_ok=True)


def pdf(pages, media_box=(0, 0, 72, 72), xref_shift=0):
    """A PDF of one page per content stream, each `media_box` points large."""
    objects = []
    page_ids = [3 + 2 * i for i in range(len(pages))]
    objects.append(b"<< /Type /Catalog /Pages 2 0 R >>")
    kids = b" ".join(b"%d 0 R" % i for i in page_ids)
    objects.append(b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % len(pages))
    box = b"[%d %d %d %d]" % media_box
    for i, content in enumerate(pages):
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox " + box + b" /Contents %d 0 R >>" % (page_ids[i] + 1))
        objects.append(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % (offset + xref_shift)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


square = b"0 0 0 rg 0 36 36 36 re f"
other_corner = b"0 0 0 rg 36 0 36 36 re f"
whole = pdf([square, other_corner])
seeds = {
    "one_page": pdf([square]),
    "two_pages": whole,
    "cut_in_half": whole[:len(whole) // 2],
    "cut_before_trailer": whole[:whole.rindex(b"trailer")],
    "offsets_wrong": pdf([square], xref_shift=7),
    "no_pages_object": whole.replace(b"/Type /Pages", b"/Type /Nothing"),
    "empty_page": pdf([b""]),
    # 33000 pixels wide at the conversion's 350 dpi: more than a page image may be.
    "page_too_wide": pdf([square], media_box=(0, 0, 6789, 72)),
    "not_a_pdf": b"hello, this is no PDF file\n",
    "empty": b"",
    "postscript": b"%!PS\n<< /PageSize [72 72] >> setpagedevice 0 0 36 36 rectfill showpage\n",
}
for name, data in seeds.items():
    with open(os.path.join(here, name + ".pdf"), "wb") as f:
        f.write(data)
