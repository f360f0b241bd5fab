#pragma once
// What the recognition accuracy corpus compares, per staff: notes, rests and
// the signs a staff prints, as the engraving knows them and as recognition
// wrote them. Onsets and durations are in whole notes from the start of the
// piece.

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "model/score/Rational.h"

namespace lyr::accuracy {

// A reduced fraction of whole notes.
inline CRational Whole(std::int64_t numerator, std::int64_t denominator) {
    CRational value(static_cast<std::int32_t>(numerator), static_cast<std::int32_t>(denominator));
    value.Reduce();
    return value;
}

struct Note {
    int pitch = 0;  // MIDI key
    CRational onset;
    CRational duration;
};

struct Rest {
    CRational onset;
    CRational duration;
};

// A clef ('G', 'F' or 'C'), key (fifths: sharps positive, flats negative) or
// time signature ("3/4") by the measure it stands in, counted from 1.
struct Sign {
    int measure = 0;
    std::string value;
};

struct StaffContent {
    std::vector<Note> notes;
    std::vector<Rest> rests;
    std::vector<Sign> clefs;
    std::vector<Sign> keys;
    std::vector<Sign> times;
    // Metronome marks as "<beat unit in whole notes>=<number>" ("3/8=92");
    // on the recognised side the score's tempo when it was read from the
    // page, on staff 1 in measure 1.
    std::vector<Sign> tempos;
    int measures = 0;          // barlines ending a measure
    int completeMeasures = 0;  // recognised side: measures whose every voice fills the time signature
    // Recognised side: the first measure's time signature and the length of
    // its longest voice, both zero when the staff has no music there or no
    // time signature.
    CRational firstSignature;
    CRational firstLength;
};

using PageContent = std::vector<StaffContent>;  // staves top down, all systems joined

// The words of a page by kind: as its engraver printed them (the page's
// .words file: titles, composers, tempo words and the lyrics under the top
// staff) or, on the recognised side, the words of the score's text items and
// tempo words (one sequence that the title, composer and tempo are each
// looked for in) and of its chords' lyrics (the lyrics looked for in).
enum class WordKind { Title, Composer, Tempo, Lyrics };
inline constexpr int kWordKinds = 4;
using WordLists = std::array<std::vector<std::string>, kWordKinds>;

struct ReadWords {
    std::vector<std::string> text;    // text items and tempo words, system by system, staff by staff
    std::vector<std::string> lyrics;  // each staff's verses in turn, syllables joined at their hyphens
};

// The comparable form of a note or rest.
using NoteKey = std::tuple<int, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
inline NoteKey KeyOf(const Note& note) {
    return {note.pitch, note.onset.Numerator(), note.onset.Denominator(), note.duration.Numerator(),
            note.duration.Denominator()};
}
inline NoteKey KeyOf(const Rest& rest) {
    return {0, rest.onset.Numerator(), rest.onset.Denominator(), rest.duration.Numerator(),
            rest.duration.Denominator()};
}

}  // namespace lyr::accuracy
