#pragma once
// Lists of 16-bit words shared by the per-measure tests: word 0 is the end
// index (words in use, 4 when empty), word 1 a cursor (the first entry of the
// current pass, or the entry last inserted), entries of four words from word
// 4. A segment entry holds start, length, largest profile value and a word
// the caller sets (a middle row); a rectangle entry left, top, right, bottom.

#include <cstdint>

#include "store/records/Rect16.h"

namespace lyr {

inline constexpr int kShortListWords = 1000;

// A rectangle entry from its four edges.
inline CShortRect MakeShortRect(int left, int top, int right, int bottom) {
    CShortRect r{};
    r.Set(left, top, right, bottom);
    return r;
}
inline constexpr int kSortedRectWords = 3000;
inline constexpr int kListHeaderWords = 4;

// The words of a list buffer read as signed values.
inline std::int16_t* ListWords(std::uint16_t* list) { return reinterpret_cast<std::int16_t*>(list); }

// Appends every run of profile values at or above the threshold (start, run
// length, largest value) while the end index stays below 1000; answers the
// number of entries in the list. Columns start at box left, rows at box top.
int SegmentColumns(int threshold, const CShortRect& box, const std::int16_t* profile, std::uint16_t* list);
int SegmentRows(int threshold, const CShortRect& box, const std::int16_t* profile, std::uint16_t* list);

// Subtracts B's column profile from A's over their common columns; 0 when
// the boxes do not meet.
int SubtractProfile(const CShortRect& a, std::int16_t* profileA, const CShortRect& b, const std::int16_t* profileB);

// Merges three segment lists, each read from its cursor and ordered by
// start, onto the end of `merged`; segments closer than max(2, U/2) after
// widening by U/2 join. Answers the number of entries merged into.
int MergeSegmentLists(std::uint16_t* merged, std::uint16_t* list1, std::uint16_t* list2, std::uint16_t* list3,
                      int unit);

// Inserts by left, then top; 0 when the list is full: at 3000 words, or
// when the entry would pass `capacityWords` (the buffer that holds the list).
int InsertSortedRect(const CShortRect& rect, std::uint16_t* list, int capacityWords);
// Drops the empty rectangles and sorts again by left, then top.
void CompactSortedRects(std::uint16_t* list);
// True when the box meets a rectangle of the list.
bool RectHitsList(const CShortRect& box, std::uint16_t* list);

// Entry i (0 the first) of a list, as a rectangle.
CShortRect& ListRect(std::uint16_t* list, int i);
const CShortRect& ListRect(const std::uint16_t* list, int i);
int ListEntries(const std::uint16_t* list);

// Entry i of a segment list after band cutting (start, length, band height,
// band middle row) as the box it covers.
CShortRect BandBox(const std::uint16_t* list, int i);
// The band entries of `bands` as a rectangle list in `boxes` (same order),
// as many as `capacityWords` (the words `boxes` holds) take.
void BandBoxes(const std::uint16_t* bands, std::uint16_t* boxes, int capacityWords);

}  // namespace lyr
