/*
 * Turns one measure of a staff's record stream into a filled work area. The opening record is
 * found first, because its anchor gives the start time and the running state. A MeasureWalk then
 * takes the records behind it one by one until one closes the measure. The closing anchor's time,
 * the state handed on and the stem durations follow after that, when the positions are complete.
 * The work area is cleared at the start, so nothing of an earlier measure stays in it.
 */
#include "midi/playback/render/MeasureCollection.h"

#include <algorithm>
#include <cstdlib>

#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/MeasureWalk.h"
#include "midi/playback/render/RunningState.h"
#include "midi/playback/render/StemDuration.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/PartWalk.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

bool IsBoundary(int type) { return type == kTypeBarl || type == kTypeSbeg || type == kTypeSend; }

// The record that opens the measure holding |offset| (see ScoreMidi_CollectMeasure).
int OpeningRecord(const StaffStreamView& view, int offset) {
    // The sign chooses between two measures at a boundary. With boundaries at 0, 120 and 300,
    // offset 120 opens at 120, while -120 scans only the records before 120 and opens at 0; 200
    // opens at 120.
    if (offset >= 0 && IsBoundary(view.TypeAt(offset))) return offset;
    const int before = std::abs(offset);
    // Without a boundary before the offset the measure opens at the stream's first record.
    int opening = 0;
    for (int at = 0, type = view.TypeAt(0); at >= 0 && at < before; at = view.NextRecord(at, type)) {
        if (IsBoundary(type)) opening = at;
    }
    return opening;
}

// A value holding both sides also gives up.
constexpr std::uint32_t Opposite(std::uint32_t side) { return side == kSlotSideUp ? kSlotSideDown : kSlotSideUp; }

// Breve and whole notes and rests take the side away from the stemmed
// slots beside them in their chord; one between two sides has none.
void StemlessSides(WorkPosition& position) {
    auto& slots = position.slots;
    // An empty slot (stem 0) passes neither test, so it does not interrupt the search for a
    // neighbour.
    const auto stemless = [](const WorkSlot& s) { return s.stem != 0 && (s.flags & (kSlotStemless | kSlotRest)); };
    const auto stemmed = [](const WorkSlot& s) { return s.stem != 0 && (s.flags & (kSlotStemUp | kSlotStemDown)); };
    std::uint32_t side = 0;
    // The forward pass looks at the nearest stemmed slot before, the backward pass at the nearest
    // one after. A whole note between an up side and a down side gets down from the first pass and
    // up from the second; the last loop finds both bits and clears them.
    for (WorkSlot& s : slots) {
        if (stemmed(s)) side = s.flags & kSlotSides;
        else if (stemless(s) && side) s.flags |= Opposite(side);
    }
    side = 0;
    for (auto s = slots.rbegin(); s != slots.rend(); ++s) {
        if (stemmed(*s)) side = s->flags & kSlotSides;
        else if (stemless(*s) && side) s->flags |= Opposite(side);
    }
    for (WorkSlot& s : slots) {
        if (stemless(s) && (s.flags & kSlotSides) == kSlotSides) s.flags &= ~kSlotSides;
    }
}

}  // namespace

int ScoreMidi_PartNumberOfStaff(const ScoreMidiContext& ctx, int row) { return EmfPartOfStaff(ctx.data, row); }

int ScoreMidi_CollectMeasure(const ScoreMidiContext& ctx, int row, std::span<std::uint8_t> staffBlock,
                             ScoreMidiWork& work, int& offset) {
    static const ScoreMidiWork kEmpty{};
    work = kEmpty;
    work.row = static_cast<std::int16_t>(row);
    work.scorePart = static_cast<std::int16_t>(EmfCurPart(ctx.data, row));
    work.staff = static_cast<std::int16_t>(EmfCurStaff(ctx.data, row));
    work.part = static_cast<std::int16_t>(ScoreMidi_PartNumberOfStaff(ctx, row));

    const StaffStreamView view(staffBlock);
    if (!view || view.Used() == 0) return 0;
    // This is a window on the block's own bytes, so record offsets index it directly and what the
    // walk writes lands in the staff.
    const std::span<std::uint8_t> stream = staffBlock.subspan(layout::staff::kStream, static_cast<std::size_t>(view.Used()));
    const int opening = OpeningRecord(view, offset);
    offset = opening;
    work.opening = static_cast<std::uint16_t>(opening);
    work.startsSystem = view.TypeAt(opening) == kTypeSbeg;

    work.staffTableCount = static_cast<std::uint8_t>(EmfStaffTableEntryBytes(ctx.data, row, work.staffTable));
    work.openingAnchor = fld::U16(stream, static_cast<std::size_t>(opening) + 16);
    const std::int32_t tick = ScoreMidi_GetAnchorTick(ctx.header, ctx.data, work.scorePart, work.part, work.openingAnchor);
    // A negative tick counts as 0 before it is scaled to render units.
    work.measureStart = std::max(tick, 0) * kRenderUnit;
    work.graceAtStart = ctx.graceBeforeBeat &&
                        ScoreMidi_GetMark(ctx.header, ctx.data, work.scorePart, work.part, work.openingAnchor, false);
    // Needs the opening anchor, and must precede the walk, which copies the running clef, key and
    // spans into each chord's position.
    ReadOpeningState(ctx, work);

    MeasureWalk walk(ctx, row, stream, work);
    int type = -1;
    for (int at = view.NextRecord(opening, type); at >= 0 && !walk.Closed(); at = view.NextRecord(at, type)) {
        // The work area is left partly filled here.
        if (!walk.Take(at, type)) return 0;
    }
    // Grace notes at the end of a measure have no main note in it.
    while (work.positionCount > 0 && work.positions[static_cast<std::size_t>(work.positionCount - 1)].grace != 0) {
        --work.positionCount;
    }
    // The stream ran out before a barline or system end.
    if (!walk.Closed()) return 0;

    work.closingAnchor = fld::U16(stream, static_cast<std::size_t>(work.closing) + 16);
    const std::int32_t next = ScoreMidi_GetAnchorTick(ctx.header, ctx.data, work.scorePart, work.part, work.closingAnchor);
    work.nextStart = std::max(next, 0) * kRenderUnit;
    work.graceLeadIn = ctx.graceBeforeBeat &&
                       ScoreMidi_GetMark(ctx.header, ctx.data, work.scorePart, work.part, work.closingAnchor, true);
    HandClosingState(ctx, work);

    for (int p = 0; p < work.positionCount; ++p) {
        WorkPosition& position = work.positions[static_cast<std::size_t>(p)];
        StemlessSides(position);
        for (WorkSlot& slot : position.slots) {
            if (slot.stem == 0) continue;
            const std::int32_t d = ScoreMidi_StemDuration(position, staffBlock, slot);
            // Grace stems last a quarter of their value but at least 1: 480 becomes 120, and 3
            // becomes 1 instead of 0.
            slot.duration = position.grace != 0 ? std::max(d / 4, 1) : d;
        }
    }
    return 1;
}

}  // namespace lyr
