#!/usr/bin/env python3
"""Writes the seed inputs of custom_names_fuzzer: ".CIF" names files as the program writes them, and broken ones."""
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "custom_names_fuzzer")
os.makedirs(here, exist_ok=True)

def section(name, values):
    return "[%s]\r\n" % name + "".join("%d=%s\r\n" % (i, v) for i, v in enumerate(values))

seeds = {
    "saved": section("InstrumentNames", ["Piano %d" % i for i in range(128)]) +
             section("DrumNames", ["" if i < 35 else "Drum %d" % i for i in range(128)]),
    "two_drums": "[DrumNames]\n36=Kick\n60=Bongo\n",
    "long_names": "[InstrumentNames]\n0=" + "x" * 200 + "\n1=  \"" + "y" * 70 + "\"  \n",
    "no_sections": "0=Orphan\n[Other]\n1=Nothing\n",
    "unclosed_section": "[InstrumentNames\n0=Half\n[DrumNames]127=x\n",
    "odd_keys": "[instrumentnames]\n-1=Below\n128=Above\n007=Padded\n 5 = Spaced \n=NoKey\nNoValue\n",
    "cp1252": "[InstrumentNames]\r\n0=Fl\xfbte \x80\r\n".encode("latin-1").decode("latin-1"),
    "nul_bytes": "[DrumNames]\n40=Sna\0re\n",
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data.encode("latin-1"))
