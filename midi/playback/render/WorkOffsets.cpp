// An inserted record pushes everything from its own offset on; a removed one
// pulls back only what lay behind it.

#include "midi/playback/render/WorkOffsets.h"

#include <algorithm>

#include "midi/playback/render/AnchorEdits.h"
#include "store/edits/BeamRecords.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// `delta` is the record's size, negative for a removal. For a record of 6 bytes at offset 100, an
// insertion turns a stored 100 into 106, while a removal leaves 100 alone and turns 106 back into
// 100.
struct Shift {
    int at = 0;
    int delta = 0;
    bool removed = false;

    // 0 stands for no record.
    bool Move(std::uint16_t& offset) const {
        if (offset == 0 || (removed ? offset <= at : offset < at)) return false;
        offset = static_cast<std::uint16_t>(offset + delta);
        return true;
    }
};

void ShiftArea(const ScoreMidiContext& ctx, ScoreMidiWork& work, int firstPosition, const Shift& shift) {
    for (int p = std::max(firstPosition, 0); p < work.positionCount && p < kWorkPositions; ++p) {
        WorkPosition& position = work.positions[static_cast<std::size_t>(p)];
        shift.Move(position.chord);
        for (WorkSlot& slot : position.slots) shift.Move(slot.stem);
    }
    // The closing offset is tested whatever `firstPosition` is. Its anchor is rewritten only when
    // the offset moved, so the two stay equal.
    if (shift.Move(work.closing)) {
        ScoreMidi_SetAnchorRecordOffset(ctx.header, ctx.data, work.closing, work.scorePart, work.part,
                                        work.closingAnchor);
    }
}

}  // namespace

void ScoreMidi_ShiftOffsets(const ScoreMidiContext& ctx, int row, ScoreMidiWork& work, ScoreMidiWork* neighbour,
                            int recordOffset, int firstPosition, bool removed) {
    // The type and size are read from the record itself, so the call has to come after an
    // insertion but before a removal.
    const int type = StaffStreamView(EmfCurrentStaffBlock(ctx.data, row)).TypeAt(recordOffset);
    if (!IsBeamOrTupletType(type)) return;
    const Shift shift{recordOffset, removed ? -TypeSize(type) : TypeSize(type), removed};
    ShiftArea(ctx, work, firstPosition, shift);
    // A neighbour that is the same object as `work` is left out, since its offsets would otherwise
    // move twice.
    if (neighbour && neighbour != &work && neighbour->staff == work.staff && neighbour->scorePart == work.scorePart) {
        ShiftArea(ctx, *neighbour, 0, shift);
    }
}

}  // namespace lyr
