#pragma once
// The lines the karaoke view shows: per track with lyrics, the syllables in
// time order, broken into lines at the measures the song's notes end in.

#include <cstdint>
#include <string>
#include <vector>

namespace lyr {

struct KaraokeEntry {
    std::int32_t tick = 0;  // the lyric's time; a filler's line start
    std::int32_t end = 0;   // the next entry's tick (0 until filled)
    std::string text;
};

using KaraokeLine = std::vector<KaraokeEntry>;

// The longest syllable the lines keep.
inline constexpr std::size_t kMaxKaraokeText = 253;

// The karaoke view's "Show dashes and underlines": one switch for the whole
// program, which keeps it with its settings; each new document starts with
// it.
bool KaraokeDashesShown();
void SetKaraokeDashesShown(bool shown);

}  // namespace lyr
