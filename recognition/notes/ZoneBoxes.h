#pragma once
// Operations on the boxes of a measure zone for the tests that look at one
// symbol at a time: finding the bands of black rows a zone holds, telling
// staff lines from symbols, and the bookkeeping of the rectangle lists that
// collect them (lists as in ShortLists.h). U is the page's small unit
// (dpi/64); D and L come from the stave entry passed.

#include <cstdint>

namespace lyr {

struct AnalysisPage;
struct CShortRect;
struct PageStaveEntry;

// True when the box holds nothing but staff lines: a light column profile
// (maximum below 2U, mean at most U), or only bands of at most 2U rows that
// each lie on a staff line, or a last band and a profile maximum both
// shorter than a line distance. `buffer` takes the profiles.
bool IsOnlyStaffLines(const AnalysisPage& runs, const CShortRect& box, std::uint16_t* buffer,
                      const PageStaveEntry& stave);

// Takes the first band of black rows of the zone. A band of at most 2U rows
// is passed over (0). Otherwise the band's box (its black columns, widened
// by half a line distance above and below when `widen`) grows sideways by
// U/2 while ink reaches its edges, is cut to the rows with at least
// max(U/2, L/8) black and answered (1), unless it starts more than two line
// distances below the zone's top and below the staff. The zone's top moves
// past what was taken; an empty zone answers 0.
int NextSymbolBand(const AnalysisPage& runs, bool widen, CShortRect& zone, CShortRect& box, std::uint16_t* buffer,
                   const PageStaveEntry& stave);

// Joins every rectangle with the later ones that start within `reach` of
// its right end, overlap its rows and start less than (reach + 2)/4 below
// its top, unless either meets a rectangle of `exclusion`; rectangles that
// start right of the stop box are left alone. Answers the joins made.
int MergeNeighbourRects(std::uint16_t* list, std::uint16_t* exclusion, const CShortRect& stop, int reach);

// From row `at` of a row profile of `rows` values: past the rows of a staff
// line, those that hold two thirds of `width` around at least one that holds
// all of it. Without a full row the cursor stays.
int StepOverStaffLine(const std::int16_t* profile, int rows, int at, int width);

// For every box of `boxes` inside the zone: a box in the zone's lower half
// ends the zone an eighth of `reach` above it, and the part cut off goes
// into `cutOff` (capacity in words); one in the upper half starts the zone
// an eighth of `reach` below it. Answers 0 when the zone came out empty.
int CutZoneAroundBoxes(CShortRect& zone, int reach, const std::uint16_t* boxes, std::uint16_t* cutOff,
                       int cutOffCapacity);

// Clips the zone at the first listed box it meets: the zone ends above the
// box, or, when the box covers the zone's top, starts below it. Answers 1
// when the zone was clipped.
int ClipZoneAtBox(CShortRect& zone, const std::uint16_t* boxes);

// In at most 100 rounds of NextSymbolBand, inserts into the sorted list the
// boxes of the zone that are more than staff lines and taller than 1.5U.
// Answers the number of boxes inserted.
int CollectZoneBoxes(const AnalysisPage& runs, CShortRect zone, std::uint16_t* list, int capacityWords,
                     std::uint16_t* buffer, const PageStaveEntry& stave);

// Gives every rectangle of `list` the top `top`, then inserts the
// rectangles of `other` with the bottom `bottom`.
void SetRectsTopAndAdd(std::uint16_t* list, int capacityWords, int top, const std::uint16_t* other, int bottom);

// The box test that takes every box.
bool AcceptAnyBox(const CShortRect& box);

}  // namespace lyr
