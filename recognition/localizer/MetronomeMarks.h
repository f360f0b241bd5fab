#pragma once
// Metronome marks printed over a system ("♩ = 132", "♩. = 92"): an "=" in
// the band above the system's first staff, a note glyph just left of it (a
// dot may follow the glyph) standing on the same baseline, and a number
// just right of it. The glyph gives the beat unit (an open head a half, a
// flag an eighth, else a quarter, a filled head printed without its stem a
// quarter too; the dot makes it dotted). Nothing the stem
// search made of the mark is kept: the mark is the page's tempo, and its box
// is claimed as a symbol zone, so that neither a note nor a text is made of it.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Geometry.h"

namespace lyr {

class CLocalizer;
struct AnalysisPage;
struct RecognizedChar;

struct MetronomeMark {
    int staff = -1;
    int beatUnit = 0;  // the note value code: 3 half, 4 quarter, 5 eighth; 0x100 for a dot
    int bpm = 0;       // beats of that unit per minute
    RECT box{};        // the glyph, the "=" and the number, page pixels
};

// The "=" signs in the band: two short level bars of the same columns, one
// over the other with a small gap, white above and below. Boxes inclusive.
std::vector<RECT> FindEqualsSigns(const AnalysisPage& runs, const RECT& band, int space);

// The note glyph standing just left of the "=" (its box in `box`): its beat
// unit, 0 when there is none there.
int ReadBeatGlyph(const AnalysisPage& runs, const RECT& equals, int space, RECT& box);

// The number read right after the "=" (its digits starting within three
// spaces of it; "l", "I" and "O" taken for the digits they look like, "("
// and ")" meeting for a zero broken at its hairlines), 20 to 400; 0 when
// there is none. `right`: its right edge.
int ReadNumberAfter(const std::vector<RecognizedChar>& chars, const RECT& equals, int space, int& right);

// Reads the marks over the systems whose first staves are given, from the
// run images, and the numbers from the page bitmap through the recognition
// calls; what the stem search made of a mark leaves its staff. Answers the
// marks, top staff first, from the left.
std::vector<MetronomeMark> TakeMetronomeMarks(CLocalizer& localizer, const AnalysisPage& runs,
                                              std::span<const std::uint8_t> pageDib,
                                              std::span<const int> systemFirstStaves);

}  // namespace lyr
