#!/usr/bin/python3
# Writes the songs the time-base tests play: the same eight beats at six
# divisions, with the tempo changing three times, a lyric on every note;
# and timing.txt, what mido makes of each: its length in seconds and the
# tick sounding at a few times. Run it here to make them again.
import mido

DIVISIONS = [96, 120, 192, 384, 480, 960]
# (beat, microseconds per quarter): 120, 150, 80 and 120 a minute.
TEMPOS = [(0, 500000), (2, 400000), (5, 750000), (7, 500000)]
BEATS = 8
SYLLABLES = ['One', 'two', 'three', 'four', 'five', 'six', 'sev', 'en']
PROBES = [0.75, 1.9, 3.1, 4.0]


def track(events):
    """Events as (tick, message); written with delta times, in tick order."""
    out = mido.MidiTrack()
    now = 0
    for tick, message in sorted(events, key=lambda e: e[0]):
        out.append(message.copy(time=tick - now))
        now = tick
    return out


def song(division):
    conductor = [(0, mido.MetaMessage('time_signature', numerator=4, denominator=4))]
    conductor += [(beat * division, mido.MetaMessage('set_tempo', tempo=tempo)) for beat, tempo in TEMPOS]
    notes = []
    for beat in range(BEATS):
        on, off = beat * division, (beat + 1) * division
        notes.append((on, mido.MetaMessage('lyrics', text=SYLLABLES[beat])))
        notes.append((on, mido.Message('note_on', note=60 + beat, velocity=100)))
        notes.append((off, mido.Message('note_off', note=60 + beat, velocity=0)))
    f = mido.MidiFile(type=1, ticks_per_beat=division)
    f.tracks.append(track(conductor))
    f.tracks.append(track(notes))
    return f


def tick_at(f, seconds):
    """The tick sounding at a time, by the file's own tempo changes."""
    tick, elapsed, tempo = 0, 0.0, 500000
    for message in mido.merge_tracks(f.tracks):
        step = mido.tick2second(message.time, f.ticks_per_beat, tempo)
        if elapsed + step > seconds:
            break
        elapsed += step
        tick += message.time
        if message.type == 'set_tempo':
            tempo = message.tempo
    return tick + round(mido.second2tick(seconds - elapsed, f.ticks_per_beat, tempo))


with open('timing.txt', 'w') as timing:
    for division in DIVISIONS:
        name = 'timebase-%d.mid' % division
        song(division).save(name)
        f = mido.MidiFile(name)
        probes = ' '.join('%g:%d' % (t, tick_at(f, t)) for t in PROBES)
        timing.write('%s %.6f %s\n' % (name, f.length, probes))
