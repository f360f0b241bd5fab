/*
 * Sets and clears selected bits in blocks and their records. One path walks every block in a scope
 * around row 0, whose position is saved first and put back afterwards. The other walks a single
 * staff stream, where each stem decides for the chord before it and the dependent records after
 * it, and then sets the staff's mark from the number of records counted.
 */
#include "store/clipboard/SelectionMarks.h"

#include "store/blocks/BlockFields.h"
#include "store/blocks/ScopeWalk.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

using namespace layout;

namespace {

void MarkByte(std::span<std::uint8_t> bytes, std::size_t at, std::uint8_t bit, bool on) {
    const std::uint8_t flags = fld::U8(bytes, at);
    fld::SetU8(bytes, at, static_cast<std::uint8_t>(on ? flags | bit : flags & ~bit));
}

// Masking with 3 keeps the index inside the four-entry mask; a field value of 5 would be looked up
// as voice 1.
bool TakesVoice(std::span<const std::uint8_t> record, const VoiceMask* mask) {
    if (!mask) return true;
    return (*mask)[static_cast<std::size_t>(GetField(record, rec::stem::kVoice) & 3)] != 0;
}

bool FollowsStem(std::uint32_t tag) {
    return tag == tag::kBeam || tag == tag::kBeaMember || tag == tag::kNote || tag == tag::kTupl ||
           tag == tag::kTupMember || tag == tag::kTieb || tag == tag::kTieEnd;
}

}  // namespace

int EmfSetSelectionBelow(ScoreData data, int level, int set) {
    const int depth = EmfCursorDepth(data, kEditRow);
    SavedCursor saved;
    EmfSaveCursor(data, kEditRow, saved);
    const bool on = set != 0;
    const bool walked = ForEachInScope(data, 0, level, [on](const ScopeBlock& block) {
        MarkByte(block.bytes, 0, kBlockSelected, on);
        if (block.level == kLevelStaff) EmfMarkStaffRecords(block.bytes, on);
    });
    if (!walked) return depth;
    return EmfRestoreCursor(data, kEditRow, saved);
}

int EmfSelectStaffRange(std::span<std::uint8_t> staffBlock, int from, int to, const VoiceMask* voiceMask,
                        int others, int set) {
    const StaffStreamView view(staffBlock);
    if (!view) return 0;
    auto stream = staffBlock.subspan(staff::kStream);
    const bool on = set != 0;
    const int last = view.SendOffset();
    int chord = -1;
    // Both start empty even when `from` lies behind a stem, so notes of a stem before the range
    // are not marked.
    bool stemTaken = false;
    int counted = 0;
    auto mark = [&](int at) {
        auto record = stream.subspan(static_cast<std::size_t>(at));
        MarkByte(record, 5, rec::hdr::kRecordSelected, on);
        ++counted;
    };
    for (int at = 0; at <= last && at <= to;) {
        const int length = view.LengthAt(at);
        if (length == 0) return 0;  // a broken stream: stop before walking in place
        if (at >= from) {
            const std::uint32_t t = view.TagAt(at);
            if (t == tag::kVrte || t == tag::kGrcn) {
                chord = at;
                // A new chord ends the hold of the previous stem, so dependent records wait for
                // the next taken stem.
                stemTaken = false;
            } else if (t == tag::kStem) {
                stemTaken = TakesVoice(view.Stream().subspan(static_cast<std::size_t>(at)), voiceMask);
                if (stemTaken) {
                    mark(at);
                    // The chord is marked directly, not through mark(), so it is not counted: a
                    // chord with one taken stem and two notes counts 3.
                    if (chord >= 0) MarkByte(stream.subspan(static_cast<std::size_t>(chord)), 5,
                                             rec::hdr::kRecordSelected, on);
                }
            } else if (FollowsStem(t)) {
                if (stemTaken) mark(at);
            } else if (others != 0) {
                mark(at);
            }
        }
        at += length;
    }
    MarkByte(staffBlock, staff::kFlags, kBlockSelected, on && counted > 0);
    return counted;
}

}  // namespace lyr
