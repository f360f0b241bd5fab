#pragma once
// The texts of a NIFF file's staff chunks the import reads for their meaning:
// ending numbers, tempo words, chord names and lyric syllables joined with "\-".

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace lyr {

// First number and count of an ending text ("1.-3." is 1 and 3, "2." 2 and 1).
struct NiffEnding {
    int first = 1, count = 1;
    friend bool operator==(const NiffEnding&, const NiffEnding&) = default;
};
NiffEnding NiffEndingNumbers(std::string_view text);

// The tempo record code of a tempo word ("Lento" 1 .. "Prestissimo" 8), 0 for other texts.
int NiffTempoWord(std::string_view text);

// A tempo change spanner: "ritt" kind 16 for "Rit."/"Ritenuto", "acct" kind 4
// for "Accel."/"Accelerando", "acct" kind 8 for "Decel."; kind 0 for other texts.
struct NiffTempoSpanner {
    const char* tag = "";
    int kind = 0;
};
NiffTempoSpanner NiffTempoSpannerWord(std::string_view text);

// A chord name's parts: root and bass are 1..7 for "CDEFGAB", + 0x40 sharp,
// + 0x80 flat, 0 none.
struct NiffChordParts {
    int root = 0;
    std::string quality, extension, alteration;
    int bass = 0;
    friend bool operator==(const NiffChordParts&, const NiffChordParts&) = default;
};
// Parses a chord symbol's text ("@" is a flat, as our export writes it).
NiffChordParts NiffChordName(std::string_view text);

// Lyric texts of one ID or verse whose syllables "\-" joins, placed one per chord.
class NiffLyricTable {
public:
    // Stores `text` (when not empty) under `key`, then takes its next syllable:
    // the text up to the first "\-", or all of it. `last` tells whether that
    // syllable ends its word (nothing stays stored).
    std::string TakeSyllable(int key, std::string_view text, bool& last);
    bool HasMore(int key) const { return m_rest.count(key) != 0; }

private:
    std::map<int, std::string> m_rest;
};

}  // namespace lyr
