/*
 * Brings the notes of a song in memory and the notes in a Standard MIDI File into one form, so
 * that tests can compare them directly. SongNotes walks the linked document's tracks and FileNotes
 * parses the file's bytes. Both merge the tracks and sort by start and then key, so neither track
 * nor velocity nor length plays a part in a comparison. LinkedMidiOf gives the document whose song
 * is to be read.
 */
#pragma once
// What a score's MIDI document holds and what a Standard MIDI File says:
// the notes in the order they start, each as its start and key.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "model/score/EditScore.h"

namespace lyr::test {

// Two notes are equal when start and key both agree. The order puts the lower key first at the
// same start, so a chord always lists the same way.
struct SongNote {
    std::int32_t tick = 0;
    int key = 0;
    bool operator==(const SongNote&) const = default;
    bool operator<(const SongNote& other) const { return std::tie(tick, key) < std::tie(other.tick, other.key); }
};

inline void PrintTo(const SongNote& note, std::ostream* out) { *out << note.key << '@' << note.tick; }

// Null when the score has no linked document, since a cast of null stays null, or when the linked
// one is of another class.
inline CMidDoc* LinkedMidiOf(CEMFDoc& score) {
    return dynamic_cast<CMidDoc*>(MidiLink().GetDoc(score.GetHeader(), score.GetScore()->GetData()));
}

// Every note of every track of the song, by start and key.
inline std::vector<SongNote> SongNotes(const CMidiSong& song) {
    std::vector<SongNote> notes;
    for (int t = 0; t < song.CountTracks(); ++t) {
        const CMidiTrack* track = song.GetTrack(t);
        if (!track) continue;
        MidiNode pos = track->m_objects.Head();
        // StepEvent moves pos on and gives null past the last event, which ends the loop.
        while (const CMidiEvent* event = track->StepEvent(pos, true)) {
            if (event->IsNote() && event->IsNoteOn()) notes.push_back({event->GetAbsTime(), event->GetPitch()});
        }
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

inline std::vector<int> Keys(const std::vector<SongNote>& notes) {
    std::vector<int> keys;
    for (const SongNote& note : notes) keys.push_back(note.key);
    return keys;
}

// The note-ons (velocity above 0) of every track of a Standard MIDI File,
// by start and key; empty when the bytes are no such file.
inline std::vector<SongNote> FileNotes(const std::string& path) {
    // A file that cannot be opened yields no bytes, and so an empty list.
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
               bytes[at + 3];
    };
    std::vector<SongNote> notes;
    std::size_t at = 0;
    // Each chunk has an eight-byte head: a four-letter id and a big-endian length. A first chunk
    // of length 6 ends at 14, where the next begins. The end is cut to the file's size, so a
    // length that is too large cannot lead past the bytes.
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const std::size_t end = std::min<std::size_t>(bytes.size(), at + 8 + u32(at + 4));
        std::size_t p = at + 8;
        at = end;
        if (id != "MTrk") continue;
        std::int32_t tick = 0;
        std::uint8_t status = 0;
        // Reads seven bits per byte, highest first, until a byte without its top bit: 0x81 0x48
        // gives 1 * 128 + 72 = 200.
        const auto number = [&] {
            std::uint32_t value = 0;
            while (p < end) {
                const std::uint8_t b = bytes[p++];
                value = value << 7 | (b & 0x7F);
                if ((b & 0x80) == 0) break;
            }
            return value;
        };
        while (p < end) {
            tick += static_cast<std::int32_t>(number());
            if (p >= end) break;
            // Running status: a byte without its top bit is already data, and the previous status
            // still holds.
            if (bytes[p] & 0x80) status = bytes[p++];
            if (status == 0xFF) {
                ++p;  // the meta type
                // The right side is evaluated first, so p is read after number() has moved it past
                // the length bytes.
                p += number();
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                p += number();
                continue;
            }
            // Statuses 0xC0 to 0xDF carry one data byte, the other channel messages two.
            const int data = (status & 0xE0) == 0xC0 ? 1 : 2;
            if (p + static_cast<std::size_t>(data) > end) break;
            if ((status & 0xF0) == 0x90 && bytes[p + 1] != 0) notes.push_back({tick, bytes[p]});
            p += static_cast<std::size_t>(data);
        }
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

}  // namespace lyr::test
