#pragma once
// Lists of 16-bit boxes that recognisers keep of the strokes and blobs they
// have seen: word 0 the end (4 + 4 × entries), word 3 the current entry's
// index, entries (left, top, right, bottom) from word 4, ordered by left.
// A stroke pair marks its two entries by negating top and bottom and
// storing width + kind × 256 as the right edge.

#include <cstdint>

#include "recognition/localizer/LocArithmetic.h"

namespace lyr {

struct AnalysisPage;
struct CShortRect;
struct PageStaveEntry;

// Drops the current entry; 0 when the index lies outside the entries.
int BoxListRemoveCurrent(std::int16_t* list);
// 1 when no entry meets the box; the walk ends after the first entry that
// starts right of the box.
int BoxListClearOfPlain(const CShortRect& box, const std::int16_t* list);
// The same with every entry shrunk by (d + 2) / 4 on each side.
int BoxListClearOf(const CShortRect& box, const std::int16_t* list, int d);
// The same with the box narrowed by L and heightened by L on each side.
int BoxListClearOfWide(const CShortRect& box, const std::int16_t* list);
// Cuts the box's top (or else its bottom) back to every entry it meets.
void BoxTrimAgainstList(CShortRect& box, const std::int16_t* list);
// Whether an entry a little left of the current one encloses it vertically.
int HasEnclosingEntryBefore(const std::int16_t* list, int tolerance, int d);
// Restores the marked pairs within 16c of d before the current entry,
// first clearing those of the listed kinds when asked.
void BoxListUnmarkPairs(std::int16_t* list, int c, int d, bool dropKinds, const std::int16_t* kindsA,
                        const std::int16_t* kindsB);

// Grows the box up (unless mode 1) and down (unless mode 2) by `step` while
// the band added holds a stroke no wider than the box, then trims it against
// both lists; `buffer` takes the column profiles.
void BoxGrowVertically(const AnalysisPage& runs, CShortRect& box, int step, int mode, const std::int16_t* list1,
                       const std::int16_t* list2, std::uint16_t* buffer);
// Cuts light rows off the box's ends and moves an end lying on a staff line
// of the stave off it (spacing the stave's line spacing).
void FitBoxToLines(const AnalysisPage& runs, CShortRect& box, std::uint16_t* buffer, const PageStaveEntry& stave);

// 1 when the value occurs before the first element that is 0 or less.
int InZeroEndedList(int value, const std::int16_t* list);

// The two tests of a pair of strokes, A the left and B the right one; on
// success `points` (left-top of A, right-bottom of B) and the flag word.
int StrokePairTestA(int* points, const CShortRect& a, const CShortRect& b, int& flags, int d);
int StrokePairTestB(int* points, const CShortRect& a, const CShortRect& b, int& flags, int d);

// Looks left of the current entry for the stroke that makes a two-stroke
// sign with the current stroke (`points`: its left-top and right-bottom).
// On success both entries are marked with the low seven bits of `kind`
// as their kind code, `points` receives the pair's corners and the answer
// is 1. Bit 0 of `kind` loosens the tests; `buffer` takes the profiles.
int PairStrokes(const AnalysisPage& runs, int* points, int& kind, std::int16_t* list, const PageStaveEntry& stave,
                std::uint16_t* buffer);

}  // namespace lyr
