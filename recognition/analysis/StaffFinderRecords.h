#pragma once
// The records the staff, stave-end and system finders share for one page:
// the list of long horizontal lines, the stave candidate with its line slots
// and the table of candidates. All are plain arrays of signed 16-bit words in
// page pixels (y growing downward).

#include <cstdint>

namespace lyr {

struct RlePageImage;

// ---- Long horizontal lines ------------------------------------------------

struct LongRunLine {
    std::int16_t m_nLeftX = 0;
    std::int16_t m_nLeftY = 0;         // y at the left end
    std::int16_t m_nRightX = 0;
    std::int16_t m_nRightY = 0;        // y at the right end
    std::int16_t m_nLongestStart = 0;  // start x of the longest row of the band
    std::int16_t m_nLongestEnd = 0;    // end x of that row
    std::int16_t m_nCentreY = 0;       // row of the longest row
    std::int16_t m_nFirstRow = 0;      // first row of the band
    std::int16_t m_nSlope = 0;         // dy/dx × 1024
    std::int16_t m_nUnused = 0;
};

struct LongRunListHeader {
    std::int16_t m_nCount = 0;             // while collecting the last line's index, then lines + 1
    std::int16_t m_nMeanLength = 0;
    std::int16_t m_aUnused1[2] = {};
    std::int16_t m_nCollectedCount = 0;    // the count after collection
    std::int16_t m_nDominantDistance = 0;
    std::int16_t m_aUnused2[2] = {};
    std::int16_t m_nSmallerDistance = 0;
    std::int16_t m_nSpacingEstimate = 0;
};

inline constexpr int kMaxLongRunLines = 198;

// Entry 0 is the header; lines are entries 1 onward, in order of creation.
struct LongRunList {
    LongRunListHeader m_header;
    LongRunLine m_aLines[199] = {};

    LongRunLine& Line(int index) { return m_aLines[index - 1]; }
    const LongRunLine& Line(int index) const { return m_aLines[index - 1]; }
};
static_assert(sizeof(LongRunList) == 4000);

// Creates the next line (the count word becomes its index) and answers it, or
// null when the list already holds 198 lines.
LongRunLine* AddLongRunLine(LongRunList& list);

// ---- Where the staff pass looks --------------------------------------------

// The x about which the long-run scan, the search for missing lines and the
// guide lines of a candidate look: the middle (W / 2) of the page whose row
// image is given, or the middle of a side window while the pass looks for
// staves that do not cross the page middle (StaffSearchWindow).
int StaffSearchMiddle(const RlePageImage& rows);

// Sets the search middle for its lifetime.
class StaffSearchWindow {
public:
    explicit StaffSearchWindow(int middle);
    ~StaffSearchWindow();
    StaffSearchWindow(const StaffSearchWindow&) = delete;
    StaffSearchWindow& operator=(const StaffSearchWindow&) = delete;

private:
    int m_nPrevious;
};

// ---- Stave candidates -----------------------------------------------------

inline constexpr int kStaveSlotWords = 40;

// An 80-byte slot of a candidate: the header (slot 0) or a StaveLine.
struct StaveSlot {
    std::int16_t m_aWords[kStaveSlotWords] = {};
};

// Header words.
inline constexpr int kCandFirstSlot = 0;     // first used slot
inline constexpr int kCandEndSlot = 1;       // slot after the last used one
inline constexpr int kCandSpacing = 2;       // line spacing M
inline constexpr int kCandLeftOuter = 4;     // outermost cluster of left ends: value, members, slot
inline constexpr int kCandLeftSecond = 8;    // second cluster of left ends
inline constexpr int kCandRightOuter = 12;   // outermost cluster of right ends
inline constexpr int kCandRightSecond = 16;  // second cluster of right ends

// StaveLine words: a polyline of (x, y) pairs inside words 4 … 39.
inline constexpr int kLineFirstPoint = 0;  // word index of the first point
inline constexpr int kLineEndPoint = 1;    // word index after the last point
inline constexpr int kLineSource = 2;      // index of the LongRunLine it came from
inline constexpr int kPlacedLineSource = -1;  // source of a line placed between two others, with no ink of its own
inline constexpr int kLineSlope = 3;       // that line's slope
inline constexpr int kLinePoints = 4;      // start of the point area

// Slot 0 the header, slots 1 … 14 the lines, top first.
struct StaveCandidate {
    StaveSlot m_aSlots[15];
};
static_assert(sizeof(StaveCandidate) == 1200);

// Slot 0 the header (its first two words: slots used + 1), slots 1 … 36 the
// accepted candidates in order.
struct StaveCandidateTable {
    StaveCandidate m_aSlots[37];
};
static_assert(sizeof(StaveCandidateTable) == 44400);

// A line of four points at words 18 … 25 from the long line e, with a = s
// (resolution / 6): its left end (moved a further left unless the longest row
// starts more than a / 2 right of it), the longest row's two ends at the
// centre y, and its right end (moved a further right unless the longest row
// ends more than a / 2 left of it). Word 0 becomes 18, word 1 26, word 3 e's slope.
void InitStaveLine(StaveSlot& line, const LongRunLine& e);

// The y of the line's polyline at x: the first point's y at or left of its x,
// the last point's y right of every point, else interpolated (truncating)
// between the two points whose x bracket x. 0 for a line without points.
std::int16_t PolylineYAtX(std::int16_t x, const StaveSlot& line);

}  // namespace lyr
