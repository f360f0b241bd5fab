#!/usr/bin/env python3
"""Writes the seed inputs of midi_convert_fuzzer: the conversion tests' songs
(tests/data/midi-convert) and the seeds of midi_file_fuzzer, copied."""
import os
import shutil

corpus = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(corpus))
here = os.path.join(corpus, "midi_convert_fuzzer")
os.makedirs(here, exist_ok=True)

songs = os.path.join(root, "tests", "data", "midi-convert")
for name in sorted(os.listdir(songs)):
    if name.endswith(".mid"):
        shutil.copyfile(os.path.join(songs, name), os.path.join(here, "song_" + name[:-4]))
reader = os.path.join(corpus, "midi_file_fuzzer")
for name in sorted(os.listdir(reader)):
    shutil.copyfile(os.path.join(reader, name), os.path.join(here, "file_" + name))
