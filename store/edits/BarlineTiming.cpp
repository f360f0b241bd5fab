/*
 * Walks the record stream of a staff block forward and works out times for its boundaries and
 * chords. The walks keep their place only in the caller's `offset`, and the stream view finds the
 * records. A chord is timed in steps: find the boundary that owns it, get that boundary's time,
 * then pass this as `base` with the chord's record.
 */
#include "store/edits/BarlineTiming.h"

#include "store/blocks/BlockLayouts.h"
#include "store/hooks/StoreHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

bool IsBoundary(int type) { return type == kTypeBarl || type == kTypeSbeg || type == kTypeSend; }

const std::uint8_t* RecordPointer(const StaffStreamView& view, int offset) { return view.Stream().data() + offset; }

}  // namespace

// Scans from the start of the stream and keeps the latest boundary seen. The record at `offset`
// itself does not count: with boundaries at 0 and 40, an `offset` of 40 answers 0 and one of 60
// answers 40.
int EmfFindOwnerRecord(std::span<const std::uint8_t> staffBlock, int& offset) {
    const StaffStreamView view(staffBlock);
    int owner = -1;
    for (int at = 0; view && at >= 0 && at < offset; at = view.NextRecord(at)) {
        if (IsBoundary(view.TypeAt(at))) owner = at;
    }
    offset = owner;
    return owner;
}

std::int32_t EmfBoundaryTime(ScoreData data, std::span<const std::uint8_t> record, int part, int partNumber,
                             std::int32_t base) {
    const int type = record.size() >= 5 ? TypeOfTag(static_cast<std::uint32_t>(GetField(record, rec::hdr::kTag))) : -1;
    if (type == kTypeVrte || type == kTypeGrcn) {
        if (record.size() < static_cast<std::size_t>(rec::vrte::kTime.offset + 4)) return -1;
        // The chord's field is relative to its boundary: a base of 480 and a field of 240 give
        // 720.
        return base + static_cast<std::int32_t>(GetField(record, rec::vrte::kTime));
    }
    if (!IsBoundary(type)) return -1;
    // The event id is read through the "sbeg" layout for all three boundary types, so they must
    // keep it at the same place. Both 0 and 0xFFFF count as no anchor.
    const auto id = static_cast<std::uint16_t>(GetField(record, rec::sbeg::kEventId));
    if (id == 0 || id == 0xFFFF) return -1;
    return ScoreMidiCalls().AnchorTime(GetCurrentScore(), ResolveScoreData(data), part, partNumber, id);
}

const std::uint8_t* EmfStreamNextRecord(std::span<const std::uint8_t> staffBlock, int& offset) {
    const StaffStreamView view(staffBlock);
    if (!view) return nullptr;
    const int last = view.SendOffset();
    // A restart answers the first record itself, not the one after it, so a walk over the whole
    // stream can begin with an `offset` of -1.
    if (offset < 0 || offset > last || !view.IsKnownAt(offset)) {
        if (!view.IsKnownAt(0)) return nullptr;
        offset = 0;
        return RecordPointer(view, 0);
    }
    const int next = view.NextRecord(offset);
    if (next < 0) {
        offset = last;
        return nullptr;
    }
    offset = next;
    return RecordPointer(view, next);
}

const std::uint8_t* EmfStreamNextBoundary(std::span<const std::uint8_t> staffBlock, int& offset) {
    const StaffStreamView view(staffBlock);
    // When no boundary follows, `offset` has still moved on to the last record, and a further call
    // answers null again.
    const std::uint8_t* record = EmfStreamNextRecord(staffBlock, offset);
    while (record) {
        const int type = view.TypeAt(offset);
        if (type == kTypeArpg || IsBoundary(type)) return record;
        record = EmfStreamNextRecord(staffBlock, offset);
    }
    return nullptr;
}

const std::uint8_t* EmfNextBoundaryRecord(std::span<const std::uint8_t> staffBlock, int& offset) {
    const StaffStreamView view(staffBlock);
    if (!view.IsKnownAt(offset)) return nullptr;
    int type = -1;
    // Steps a local `at` and writes `offset` only on a match, which is what leaves the caller's
    // place unchanged when the walk finds nothing.
    for (int at = view.NextRecord(offset, type); at >= 0; at = view.NextRecord(at, type)) {
        if (type == kTypeArpg || IsBoundary(type)) {
            offset = at;
            return RecordPointer(view, at);
        }
    }
    return nullptr;
}

}  // namespace lyr
