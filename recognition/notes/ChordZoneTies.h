#pragma once
// Ties found by their ends: a zone is opened around every chord written
// into a staff, thin curves entering it at its left or right edge are
// followed towards the chord's heads, and a tie leaving a head is paired
// with one arriving at a head of the same step in one of the next chords.
// Paired starts, and starts at the system's last chord, are tied through
// the score interface. The page driver finds ties with the curve finder;
// this pass is a complete operation of its own.

#include <array>
#include <cstdint>

#include "platform/core/Geometry.h"
#include "recognition/localizer/RegionScans.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

struct PageStaveEntry;
struct PageStaveTable;
struct RecPageContext;
struct RlePageImage;

// Per chord 8 words, one per note (its step + 1 in bits 0-7 and the flags
// below); a 0 word ends a chord's notes, a chord whose first word is 0 the table.
inline constexpr int kTieChordSlots = 48;
inline constexpr int kTieNotesPerChord = 8;
using ChordTieTable = std::array<std::uint16_t, kTieChordSlots * kTieNotesPerChord>;
inline constexpr std::uint16_t kTieAttached = 0x100;
inline constexpr std::uint16_t kTieEndedLow = 0x200;
inline constexpr std::uint16_t kTieLeaves = 0x1000;
inline constexpr std::uint16_t kTieArrives = 0x2000;
inline constexpr std::uint16_t kTiePaired = 0x4000;
inline constexpr std::uint16_t kTieToNextSystem = 0x8000;

// A list of the boxes of written ties: word 0 the end index (4 when empty),
// then four words (left, top, right, bottom, page pixels) per tie. Boxes
// are appended only while they fit within `capacity` words.
struct TieBoxList {
    std::uint16_t* words = nullptr;
    int capacity = 0;
};

// The older zone entry's context: the two tie lists of 500 words, picked by
// the lowest bit of the stave table's current index, and the lists of the
// tie scan.
inline constexpr int kTieListWords = 500;
struct ChordZoneTieScan {
    RecPageContext* page = nullptr;
    std::array<std::array<std::uint16_t, kTieListWords>, 2> lists{};
    BoxList found;
    BoxList excluded;
};

// The zone (clipped to non-negative coordinates) through the pass and then
// the region's tie scan over the page's row image; -1 for an empty zone,
// else 0.
int RunChordZoneTiePass(const RlePageImage& image, const RECT& area, ChordZoneTieScan& scan, ScoreData data,
                        PageStaveTable& staves, int row, const PageStaveEntry& stave);
// The pass over the staff the cursor row has locked (cursor row 3 is
// scratch); the cursor row ends at the end of the staff stream.
void FindChordTieStubs(const RlePageImage& rows, const CShortRect& zone, ScoreData data, int row, TieBoxList& ties);
// The curve search at the two edges of one chord's zone.
void FindTieStubsAtChord(const RlePageImage& rows, std::uint16_t* words, const CShortRect& zone);
// Follows one curve from the zone's edge (`side` +1 the left edge, -1 the
// right) from row y along its upper (`sense` 1) or lower (-1) edge; the
// stub code, or 0 when the curve runs out of the zone.
int TraceTieStub(const RlePageImage& rows, const CShortRect& zone, int y, int side, int sense, int n);
// True when the black (or white) at (x, y) belongs to a staff line rather
// than to a curve touching it.
bool IsStaffLineAt(const RlePageImage& rows, const CShortRect& zone, int x, int y, int n);
// ORs the code's upper byte into the word of the note nearest its step.
void AttachTieStub(std::uint16_t* words, int code);
void PairTieStubs(ChordTieTable& table);
void WriteTieStarts(const ChordTieTable& table, ScoreData data, int row, TieBoxList& ties);
// Black rows through (x, y), and from (x, y) down, within the zone.
int VerticalBlackExtent(const RlePageImage& rows, const CShortRect& zone, int x, int y);
int BlackLengthBelow(const RlePageImage& rows, const CShortRect& zone, int x, int y);
// The step + 1 of a note centred at (x, y) on the current stave.
int StaffStepCodeAt(int x, int y);

}  // namespace lyr
