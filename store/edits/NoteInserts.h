#pragma once
// Writing a new stem into a chord and a new note into a stem, as the note,
// grace-note and multi-measure-rest inserts do. Internal to the record edits.
//
// Every insert keeps the cursor rows on the staff block pointing at the same
// records (StreamGaps.h).

#include <cstdint>
#include <optional>

#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

// The most bytes one note insert writes (chord, stem, beam, note and a beam
// record that a join makes larger): the block is grown for them up front.
inline constexpr int kNoteInsertBytes = 128;

// Half the width and height of the box a new stem gets around its click.
inline constexpr int kStemHalfWidth = 4;

struct NewStem {
    int duration = 0;
    int dots = 0;
    int bits = 0;        // the low nibble is kept
    int beamCounts = 0;
    CShortRect box{};
};

// A new "stem" at `at` of the row's stream for the chord at `chord` (before
// `at`): its stem count goes up by one and the stem is counted in voice 0.
// The stem's offset, or -1.
int InsertStemRecord(ScoreData data, int row, int chord, int at, const NewStem& stem);

// A new "not~" at `at` for the stem at `stem` (before `at`) with the step
// and placement bits, both velocities 85 and, with `viewOption` during a view
// edit with the view's edit option on, bit 0 of its option byte; the stem's
// note count goes up by one. The note's offset, or -1.
int InsertNoteRecord(ScoreData data, int row, int stem, int at, int step, int placement, bool viewOption = true);

// A record of `type` made by EmfNewRecordAtX at the staff-relative x, with
// the other rows on the staff block moved past it; the row's walk offsets
// stand on it. Its offset, or -1.
int NewElementAtX(ScoreData data, int row, int x, int type);

// Deletes the chord at `chord` with its whole group (the other rows follow).
void RemoveChordGroup(ScoreData data, int row, int chord);

// Lays the heads of the stem at `stem` out on a copy of row 0 in row 3.
void LayOutHeadsOnScratch(ScoreData data, int chord, int stem);

// Makes the chord (and stem, 0 for none) the current ones of the row.
void SetRowChord(ScoreData data, int row, int chord, int stem);

// True when the page point's x lies in row 0's system, left edge included.
bool PointInSystem(ScoreData data, std::int32_t point);

// Where a note entered at a page point goes on row 0's staff: the point
// relative to the staff and, for a note (not a rest), its staff step.
struct NotePlace {
    int x = 0;
    int y = 0;
    std::int32_t staffPoint = 0;
    int step = 0;
};
// Nothing when row 0 holds no staff or the point has no step on it.
std::optional<NotePlace> NotePlaceAt(ScoreData data, std::int32_t point, bool isNote);

}  // namespace lyr
