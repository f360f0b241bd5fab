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


def conductor(*extra, numerator=4, tempo=500000):
    return track((0, mido.MetaMessage('set_tempo', tempo=tempo)),
                 (0, mido.MetaMessage('time_signature', numerator=numerator, denominator=4)), *extra)


def song(name, *tracks, first=None):
    f = mido.MidiFile(type=1, ticks_per_beat=96)
    f.tracks.append(first if first is not None else conductor())
    f.tracks.extend(tracks)
    f.save(name)


def program(channel, number):
    return (0, mido.Message('program_change', channel=channel, program=number))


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

# The round trips (whole note 384; 1/16 is 24 ticks).
# Format 0, two channels: a piano line on channel 1, a flute line on channel 3.
f = mido.MidiFile(type=0, ticks_per_beat=96)
f.tracks.append(track((0, mido.MetaMessage('set_tempo', tempo=500000)),
                      (0, mido.MetaMessage('time_signature', numerator=4, denominator=4)),
                      program(0, 0), program(2, 73),
                      *note(60, 0, 96), *note(62, 96, 192), *note(64, 192, 384), *note(65, 384, 768),
                      *note(72, 0, 192, channel=2), *note(74, 192, 384, channel=2), *note(76, 384, 768, channel=2)))
f.save('format0.mid')

# Three tracks: chords, a tie over the barline, rests, eighths.
song('chords.mid',
     track(program(0, 0), *note(60, 0, 192), *note(64, 0, 192), *note(67, 0, 192),
           *note(65, 192, 288), *note(69, 192, 288), *note(67, 288, 480), *note(64, 480, 768)),
     track(program(1, 32), *note(48, 0, 96, channel=1), *note(43, 192, 288, channel=1),
           *note(48, 384, 432, channel=1), *note(50, 432, 480, channel=1), *note(52, 480, 768, channel=1)),
     track(program(2, 40), *note(76, 96, 144, channel=2), *note(77, 144, 192, channel=2),
           *note(79, 192, 384, channel=2), *note(72, 576, 768, channel=2)))

# Triplet eighths (32 ticks) on the first two beats, then a half note.
song('triplets.mid',
     track(*note(60, 0, 32), *note(62, 32, 64), *note(64, 64, 96),
           *note(65, 96, 128), *note(67, 128, 160), *note(69, 160, 192), *note(72, 192, 384)))

# 3/4 with a one-beat upbeat, completed by a last measure of two beats.
song('upbeat.mid',
     track(*note(67, 0, 96), *note(72, 96, 192), *note(71, 192, 288), *note(69, 288, 384),
           *note(67, 384, 576)),
     first=track((0, mido.MetaMessage('set_tempo', tempo=500000)),
                 (0, mido.MetaMessage('time_signature', numerator=1, denominator=4)),
                 (96, mido.MetaMessage('time_signature', numerator=3, denominator=4)),
                 (384, mido.MetaMessage('time_signature', numerator=2, denominator=4))))

# G major: F sharp, F, F sharp in one measure; F major: B flat (70) and G flat (66).
song('gmajor.mid', track(*note(66, 0, 96), *note(65, 96, 192), *note(66, 192, 384)),
     first=conductor((0, mido.MetaMessage('key_signature', key='G'))))
song('fmajor.mid', track(*note(70, 0, 192), *note(66, 192, 384)),
     first=conductor((0, mido.MetaMessage('key_signature', key='F'))))

# Tempo 100, then 80 from measure 3.
song('tempo.mid', track(*[e for m in range(4) for e in note(60 + m, m * 384, m * 384 + 384)]),
     first=conductor((768, mido.MetaMessage('set_tempo', tempo=750000)), tempo=600000))

# A tempo change on beat 2 of 4/4 at 480 ticks a quarter.
f = mido.MidiFile(type=1, ticks_per_beat=480)
f.tracks.append(track((0, mido.MetaMessage('set_tempo', tempo=500000)),
                      (0, mido.MetaMessage('time_signature', numerator=4, denominator=4)),
                      (480, mido.MetaMessage('set_tempo', tempo=600000))))
f.tracks.append(track(*note(60, 0, 1920)))
f.save('beat2tempo.mid')

# Only drums; a track of channels 1 and 10; drums only after track 0, which has notes.
song('drums.mid', track(*note(36, 0, 96, channel=9), *note(38, 96, 192, channel=9)))
song('mixed.mid', track(*note(60, 0, 96)),
     track(*note(64, 0, 192), *note(36, 0, 96, channel=9), *note(67, 192, 384), *note(38, 192, 288, channel=9)))
song('alldrums.mid', track(*note(36, 0, 96, channel=9)),
     first=conductor(*note(60, 0, 384)))
# A track that plays on two channels.
song('twochannels.mid', track(*note(60, 0, 192), *note(67, 0, 192, channel=1)))
# Tempo and meter but no note.
song('empty.mid')

# Quarter notes over nine measures (three systems); from measure 4, the
# first of the second system, G major in 3/4.
song('systemkey.mid',
     track(*[e for q in range(12 + 6 * 3) for e in note(67, q * 96, q * 96 + 96)]),
     first=track((0, mido.MetaMessage('set_tempo', tempo=500000)),
                 (0, mido.MetaMessage('time_signature', numerator=4, denominator=4)),
                 (1152, mido.MetaMessage('key_signature', key='G')),
                 (1152, mido.MetaMessage('time_signature', numerator=3, denominator=4))))
# A chord of 60, 64 and 72 in one track; in another, a note of key 50 that
# starts again while it sounds (an overlap).
song('overlaps.mid', track(*note(60, 0, 384), *note(64, 0, 384), *note(72, 0, 384)),
     track(*note(50, 0, 192, channel=1), *note(50, 96, 288, channel=1)))
# Two voices: a half note over two quarters, then a quarter rest in the upper
# voice beside the lower voice's half note.
song('restvoice.mid', track(*note(72, 0, 192), *note(60, 0, 96), *note(62, 192, 384), *note(76, 288, 384)))
