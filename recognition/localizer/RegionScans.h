#pragma once
// Shape scans over a rectangular region of one staff, cut in tiles: bands
// of dark rows found in each tile, straight lines traced and fitted through
// them. The hairpin scan fits the two lines of a wedge and writes the
// hairpin; the tie scan runs over a zone of the chord zone tie pass.

#include <cstdint>

#include "platform/core/Geometry.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;
struct PageStaveTable;
struct RecPageContext;
struct RlePageImage;

// A count and up to kBoxListSize boxes; a box equal to one held is not added.
inline constexpr int kBoxListSize = 64;
struct BoxList {
    std::int16_t m_nCount = 0;
    CShortRect m_aBoxes[kBoxListSize] = {};
};
int BoxListAdd(BoxList& list, const CShortRect& box);
void BoxListClear(BoxList& list);
// Whether a box of the list meets the box.
bool BoxListMeets(const BoxList& list, const CShortRect& box);
// Whether a box of the list holds the box whole.
bool BoxListHolds(const BoxList& list, const CShortRect& box);

// A traced line's least-squares fit y = slope x + intercept over [x1, x2].
struct FittedLine {
    float m_fSlope = 0.0f;
    float m_fIntercept = 0.0f;
    int m_nX1 = 0;
    int m_nX2 = 0;
    int m_nTop = 0;     // the traced points' y range
    int m_nBottom = 0;
    int m_nPoints = 0;
    int YAt(int x) const;
    double Length() const;
};

// Traces the line through (x, y) column by column along the middle of the
// vertical black run, right and then left, until a white column (with
// `bridge` above 0: a white gap wider than `bridge`), a run taller than
// `tallest` or the region's edge; false without two points to fit.
bool TraceAndFitLine(const AnalysisPage& runs, int x, int y, const RECT& region, int tallest, FittedLine& line);
bool TraceAndFitLineBridging(const AnalysisPage& runs, int x, int y, const RECT& region, int tallest, int bridge,
                             FittedLine& line);

// 1 when the lines open to the right (a crescendo), 2 when they close to the
// right (a decrescendo), 0 for no wedge: their y ranges overlap, their ends
// on the narrow side lie within `tolerance` of each other, and their slopes
// lie within ±0.7002 with opposite signs. `above`: b was found above a.
int ClassifyWedge(const FittedLine& a, const FittedLine& b, int tolerance, bool above);

// Fits a wedge from the band's row inside the tile: 1 or 2 as ClassifyWedge
// with the wedge's box, 0 for none.
int FitWedge(const AnalysisPage& runs, const RECT& tile, const RECT& region, int bandTop, int bandBottom, int row,
             RECT& wedge);

// The index (0 to 4) of the first of the five lines within `tolerance` of
// [top, bottom], -1 when none.
int LineIndexNear(const int (&lines)[5], int top, int bottom, int tolerance);

// Writes a hairpin pair of the direction (1 crescendo, 2 decrescendo) over
// the page box on the staff it belongs to, near `staff` of the table: not
// between the staff's lines, nor above a staff nearer to the staff above;
// below a staff, the next staff's when its chords under the wedge are
// nearer by more than 16 U (distances up to 64 U), else when its line 1 is
// nearer than line 5.
// The cursor row is put back on `staff`. 1 when written.
int WriteHairpin(const RECT& box, int direction, ScoreData data, const PageStaveTable& staves, int staff, int row);

// The hairpin scan of a box on the table's current staff: tiles of the given
// size left to right, wedges written and their boxes added to `found`.
// Answers the hairpins written.
int ScanHairpinsInBox(const AnalysisPage& runs, const RECT& box, int tileWidth, int tileHeight, ScoreData data,
                      const PageStaveTable& staves, int row, BoxList& found);
// The first and third of a zones record's three boxes, each clipped to
// non-negative coordinates, scanned in one tile each.
int ScanHairpinZone(const AnalysisPage& runs, const CShortRect (&zones)[3], ScoreData data,
                    const PageStaveTable& staves, int row, BoxList& found);

// The tie scan of the older zone entry of the chord zone tie pass. Its
// staff check takes no tie for the staff being scanned or a neighbour, so
// it records nothing and leaves the score and both lists as they were;
// answers the region's right edge.
int ScanTiesInRegion(RecPageContext* page, const RlePageImage& image, const RECT& region, int tileWidth,
                     int tileHeight, int minimumArc, int bandHeight, BoxList& found, BoxList& excluded, ScoreData data,
                     const PageStaveTable& staves, int row);

}  // namespace lyr
