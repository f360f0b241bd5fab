#!/usr/bin/python3
"""Times python3-mido reading and writing, in memory, the same Standard MIDI
File that MidiFileBench.cpp reads and writes (about 100,000 events): the best
processor time of five runs each."""
import io
import time

import mido

TRACKS, EVENTS = 16, 100000


def make_file():
    f = mido.MidiFile(type=1, ticks_per_beat=480)
    for t in range(TRACKS):
        track = mido.MidiTrack()
        track.append(mido.MetaMessage('track_name', name='Trac' + chr(ord('A') + t)))
        for i in range(EVENTS // TRACKS * 4 // 9):
            pitch = 36 + (i * 7 + t) % 60
            if i % 4 == 0:
                track.append(mido.Message('control_change', channel=t, control=7, value=i % 128))
            track.append(mido.Message('note_on', channel=t, note=pitch, velocity=100))
            track.append(mido.Message('note_off', channel=t, note=pitch, velocity=64, time=120))
        f.tracks.append(track)
    data = io.BytesIO()
    f.save(file=data)
    return data.getvalue()


# Processor time, as the C++ bench measures its side: on a machine shared
# with other work the wall clock counts their time too.
def best(action, repeats=5):
    times = []
    for _ in range(repeats):
        start = time.process_time()
        action()
        times.append(time.process_time() - start)
    return min(times) * 1000


data = make_file()
read_ms = best(lambda: mido.MidiFile(file=io.BytesIO(data)))
song = mido.MidiFile(file=io.BytesIO(data))
write_ms = best(lambda: song.save(file=io.BytesIO()))
print(f"mido read {read_ms:.1f} ms, write {write_ms:.1f} ms ({len(data)} bytes)")
