#pragma once
// Words read under a staff become the lyrics of its chords: cut into
// syllables at hyphens, each syllable under the chord it lies under, one
// verse per text line (at most 8), joined by drawn hyphens and continued by
// extender lines. A line's syllables are written only when the line turned
// out to be lyric-like; verses that hardly any chord uses are deleted.

#include <map>
#include <string>

#include "platform/core/Geometry.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct RlePageImage;

// The syllables placed on the page and how many of them were italic, bold
// or underlined: the lyric style is set from them when the page is done.
struct LyricStatistics {
    int syllables = 0;
    int italic = 0;
    int bold = 0;
    int underline = 0;
};
LyricStatistics& PageLyricStatistics();

struct LyricZone {
    RECT area{};        // the near zone under the reference staff
    RECT staffAbove{};  // the reference staff
    RECT staffBelow{};  // the staff below the zone; empty when none
    bool lastPass = false;  // the zone below a page's last staff
};

// The lyric pass over the zone, the cursor row on the reference staff; the
// words go through the text context's list in order. `rows` is the page's
// run image (drawn hyphens and extenders are looked for in it).
void PlaceLyrics(ScoreData data, int row, const RlePageImage& rows, const LyricZone& zone);

// Chord offset to the chord's new lyric text, for the text line in hand.
using PendingLyrics = std::map<int, std::string>;

// Writes the pending lyrics into their chords when the words read so far
// are mostly lyric-like (and removes the lines of the words used), else
// forgets them and clears the words' used marks. Empties the map.
void FinishLyricLine(ScoreData data, int row, PendingLyrics& pending, bool lastPass);

// Deletes the verses of the row's staff that hardly any chord uses; the
// number of verses left.
int CompactVerses(ScoreData data, int row);

}  // namespace lyr
