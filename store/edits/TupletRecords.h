#pragma once
// Tuplets over the stems of cursor row 0's staff: made over the stems inside
// a rectangle (the palette's rhythmic-group tools) and removed at a point.
// A tuplet is a "tupl" record behind its first stem (its box the tuplet's
// rectangle) and a "tup~" behind every further stem, sharing an id (see
// BeamRecords.h for the fields).

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

// The rhythmic groups of the palette and the numbers they give: the tuplet
// number played in the time of the normal number (a triplet: 3 in the time of 2).
enum class TupletTool { kDuplet, kTriplet, kQuadruplet, kQuintuplet, kSextuplet, kSeptuplet };
struct TupletRatio {
    int tuplet;
    int normal;
    friend bool operator==(const TupletRatio&, const TupletRatio&) = default;
};
TupletRatio TupletToolRatio(TupletTool tool);

// Makes a tuplet over the stems inside the page rectangle (corner to corner,
// edges included), at most one stem per chord and none of a grace chord,
// from the first such stem up to the first barline after it. Refused when an
// existing tuplet would be cut: one with stems inside and outside whose
// stems are interleaved with the inside ones. The "tupl" offset, or 0xFFFF
// when no stem lies inside, the rectangle is refused or the records cannot
// all be made (then none is left behind).
int EmfMakeTupletInRect(ScoreData data, const CShortRect& rect, int tuplet, int normal);

// Removes the tuplet whose "tupl" box holds the page point with all its
// records; the offset of the stem that carried the "tupl", or 0xFFFF when no
// tuplet holds the point.
int EmfRemoveTupletAtPoint(ScoreData data, std::int32_t point);

// A record of a beam or tuplet and the stem it stands behind.
struct StemRecordPair {
    int stem;
    int record;
};

// From `start` on, the records of `type` ("tupl" or "beam") with the id
// (after the first one, of its member type "tup~" or "bea~") and their
// stems, up to the capacity of `pairs`, a barline after the first one or the
// stream's end. The count.
int EmfCollectTupletMembers(std::span<const std::uint8_t> staffBlock, int start, int type, int id,
                            std::span<StemRecordPair> pairs);

}  // namespace lyr
