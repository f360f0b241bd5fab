#pragma once
// Rendering a whole staff of a system: its old measure anchors go, every
// barline, system begin and end gets a new one in the part's track at the
// system's start, the running state of the system before is handed on, and
// measure by measure the staff is rendered in order.

#include <cstdint>
#include <span>

#include "midi/playback/render/MeasureAnchors.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Renders staff `staff` of (score part, page, system); with `byPart` the
// staff argument is a part number and the staff carrying it is rendered. The
// row is left on that staff. 1; 0 with synchronisation off, for a missing
// score part, page, system or staff, or when a measure failed. A score whose
// link is out of sync is brought back in sync instead: 1.
int ScoreMidi_RenderStaff(ScoreHeader header, ScoreData data, int row, int staff, int system, int page, int scorePart,
                          bool byPart);

// The measure anchor of a barline, "sbeg" or "send" record at `offset`:
// `place` with the record's offset and, for a barline, its repeat flags,
// repeat count and ending numbers.
BarlineAnchor ScoreMidi_BoundaryAnchor(std::span<const std::uint8_t> record, bool isBarline, int offset,
                                       const BarlineAnchor& place);

// The running state kept at anchor `before` (where the system before ended)
// becomes anchor `first`'s (where the next one begins); nothing without it.
void ScoreMidi_HandOnState(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t before,
                           std::uint16_t first);

}  // namespace lyr
