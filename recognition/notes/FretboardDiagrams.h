#pragma once
// Guitar chord diagrams above a system's first staff: clusters of tall
// vertical strokes (the strings) grouped by their spacing, each candidate
// grid read for its fret lines, finger dots, crosses above the nut and a
// barre arc, and written into the staff as a "guch" record. The boxes of
// accepted diagrams become symbol zones so that no other test reads them.

#include <array>
#include <cstdint>

#include "recognition/analysis/ShortPoint.h"
#include "recognition/localizer/PageDriverTypes.h"
#include "recognition/localizer/StaveParams.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

class CLocalizer;
struct RlePageImage;

// The caller's work lists: the segment list (x, width, top, height per
// entry once measured), two profile buffers and the diagram rectangle list;
// the staves around the one under test.
struct FretboardWork {
    std::uint16_t* segments = nullptr;
    std::uint16_t* columns = nullptr;
    std::uint16_t* rows = nullptr;
    std::uint16_t* diagrams = nullptr;
    const StaveContext* context = nullptr;
};

// The work lists the page driver lends: segments in buffer 0, diagrams in
// buffer 1, profiles in buffers 4 and 5.
FretboardWork FretboardWorkFrom(TransferBuffers& buffers, const StaveContext& context);

// Grid lines of one diagram, rows (fret lines, the nut first) or columns
// (strings): (start, end) pairs, end exclusive. Room for the 18 lines found
// and one more.
struct GridLine {
    int start = 0;
    int end = 0;
};
inline constexpr int kGridLinesFound = 18;
inline constexpr int kGridLineRoom = kGridLinesFound + 1;
struct GridLineList {
    std::array<GridLine, kGridLineRoom> lines{};
    int count = 0;
    bool Full() const { return count >= kGridLineRoom; }
};

// The entry: the zone above the context's current staff (the system's first).
void RecognizeFretboardDiagrams(CLocalizer& localizer, ScoreData data, int row, StaveContext& context,
                                TransferBuffers& buffers, MeasureZoneSet& zones);
// Groups the segment list from its cursor into candidate grids, reads each
// and appends every accepted diagram's box to the diagram list.
void GroupStringSegments(ScoreData data, int row, const CShortRect& zone, int lineDistance, FretboardWork& work);
// Reads one candidate (page box, in and out); 0 when rejected, else the
// record is written, `box` becomes the diagram's page box and the answer is
// 2 with a barre, 1 without.
int ReadFretboardGrid(ScoreData data, int row, CShortRect& box, int spacing, FretboardWork& work);
// The most frequent centre distance among up to 20 segments from `first`
// (an entry index), or 0.
int MostCommonSegmentSpacing(const std::uint16_t* segments, int lineDistance, int first);
// Splits the segments from entry `first` on at the steep steps of the
// zone's column profile (`profile[0]` is the zone's left column).
void SplitSegmentsAtEdges(int lineDistance, int first, const CShortRect& zone, std::uint16_t* segments,
                          const std::uint16_t* profile);
// Merges, removes and inserts lines so that the gaps follow the most common
// one; a full list takes no insertion.
void RegulariseLineList(GridLineList& list, int spacing);
// 1 with the arc's box in `area`, -1 when the area holds no barre arc.
int FindBarreArc(const RlePageImage& rows, CShortRect& area, int spacing);
// Traces the mark whose bottom row `area` is upward; `rowSet` (top to
// bottom) and `columnSet` (left to right) are strictly increasing for a
// proper cross. 0 when the area holds no short line to start from.
int TraceCrossAboveNut(const RlePageImage& rows, const CShortRect& area, int spacing, std::array<int, 4>& rowSet,
                       std::array<int, 4>& columnSet);

// The record's string words: a dot in fret space k, a crossed string, a barre.
inline constexpr std::uint16_t kFretStringMarked = 0x10;
inline constexpr std::uint16_t kFretBarre = 0x80;
inline constexpr int kFretBarreEndShift = 12;

}  // namespace lyr
