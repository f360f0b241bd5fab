#!/usr/bin/python3
# Writes the small MIDI files the conversion tests read (96 ticks a quarter,
# 4/4): run it here to make them again.
import mido


def track(*events):
    """Events as (tick, message); written with delta times, in tick order."""
    out = mido.MidiTrack()
    now = 0
    for tick, message in sorted(events, key=lambda e: e[0]):
        out.append(message.copy(time=tick - now))
        now = tick
    return out


def note(key, on, off, channel=0, velocity=90):
    return [(on, mido.Message('note_on', note=key, velocity=velocity, channel=channel)),
            (off, mido.Message('note_off', note=key, velocity=0, channel=channel))]


def conductor():
    return track((0, mido.MetaMessage('set_tempo', tempo=500000)),
                 (0, mido.MetaMessage('time_signature', numerator=4, denominator=4)))


def song(name, *tracks):
    f = mido.MidiFile(type=1, ticks_per_beat=96)
    f.tracks.append(conductor())
    f.tracks.extend(tracks)
    f.save(name)


# Three notes at one tick, read 60, 67, 64.
song('reading.mid',
     track(*note(60, 0, 96), *note(67, 0, 96), *note(64, 0, 96)),
     # A note on key 0, then one on 62 (16th grid: it starts a tick before a line).
     track(*note(0, 0, 96), *note(62, 23, 96)),
     # Lyrics right after their note-ons.
     track((0, mido.Message('note_on', note=60, velocity=90)),
           (0, mido.MetaMessage('lyrics', text='la ')),
           (96, mido.Message('note_off', note=60)),
           (96, mido.Message('note_on', note=62, velocity=90)),
           (96, mido.MetaMessage('lyrics', text='_')),
           (192, mido.Message('note_off', note=62)),
           (192, mido.Message('note_on', note=64, velocity=90)),
           (192, mido.MetaMessage('lyrics', text='hello')),
           (288, mido.Message('note_off', note=64))))

# Ninety notes starting together.
song('ninety.mid', track(*[e for key in range(20, 110) for e in note(key, 0, 96)]))
