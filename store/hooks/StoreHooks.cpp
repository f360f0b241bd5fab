/*
 * Holds one slot per hook interface and the store's wrappers around the score-object calls. Each
 * slot starts with a plain instance of the interface as its fallback, so callers need no null
 * check before a layer is installed. The wrappers resolve the score data block, ask the installed
 * layer whether it holds that block, and either forward the call or answer a fixed value.
 */
#include "store/hooks/StoreHooks.h"

#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// A slot whose fallback is the interface itself: its virtuals answer as if
// the layer above were absent.
template <class Hooks>
HookSlot<Hooks>& SilentSlot() {
    // Both statics exist once per interface type and are built on the first call. The fallback
    // comes first because the slot keeps its address.
    static Hooks silent;
    static HookSlot<Hooks> slot(&silent);
    return slot;
}

// The installed score-object layer, when it knows the block's score.
ScoreObjectHooks* ScoreFor(ScoreData& data) {
    // The caller's handle is overwritten with the resolved block, so the hook call that follows
    // gets the same block HasScore was asked about.
    data = ResolveScoreData(data);
    ScoreObjectHooks& score = ScoreObjectCalls();
    return data && score.HasScore(data) ? &score : nullptr;
}

}  // namespace

// Voice groups without score playback: the stem alone gets its explicit voice.
std::int32_t ScoreMidiHooks::SetGroupVoice(ScoreData data, std::int32_t /*pagePoint*/, int stem, int voice) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, kEditRow);
    const StaffStreamView view(block);
    // The view is tested before TypeAt reads through it, and the offset must be that of a stem
    // record.
    if (!view || stem < 0 || voice < 1 || voice > 4 || view.TypeAt(stem) != kTypeStem) return kChordWalkFailed;
    // Voices 1 to 4 are stored as 0 to 3 beside the explicit bit: voice 3 is written as 2 with
    // that bit set.
    EmfSetStemVoice(block, block.data() + layout::staff::kStream + stem,
                    ((voice - 1) & rec::stem::kVoiceMask) | rec::stem::kExplicitVoice);
    return stem;
}

HookSlot<ScoreObjectHooks>& ScoreObjectSlot() { return SilentSlot<ScoreObjectHooks>(); }
HookSlot<ScoreMidiHooks>& ScoreMidiSlot() { return SilentSlot<ScoreMidiHooks>(); }
HookSlot<ScoreFileHooks>& ScoreFileSlot() { return SilentSlot<ScoreFileHooks>(); }
HookSlot<NotationLayoutHooks>& NotationLayoutSlot() { return SilentSlot<NotationLayoutHooks>(); }
HookSlot<ScoreApiHooks>& ScoreApiSlot() { return SilentSlot<ScoreApiHooks>(); }

void EmfRemoveStemTie(ScoreData data, int row, int offset) {
    if (auto* score = ScoreFor(data)) score->RemoveStemTieAt(data, row, offset);
}

int EmfValidateTies(ScoreData data, int level) {
    auto* score = ScoreFor(data);
    return score ? score->ValidateTiesInLevel(data, level) : 0;
}

int EmfStaffTieReach(ScoreData data, int row) {
    auto* score = ScoreFor(data);
    return score ? score->MinTieReach(data, row) : 0;
}

int EmfSystemTieReach(ScoreData data, int row) {
    auto* score = ScoreFor(data);
    return score ? score->SystemTieReach(data, row) : 0;
}

int EmfPageTieReach(ScoreData data, int row) {
    auto* score = ScoreFor(data);
    return score ? score->PageTieReach(data, row) : 0;
}

int EmfFindCrossSystemTies(ScoreData data, int row, int level, std::int32_t* startOut, std::int32_t* endOut) {
    auto* score = ScoreFor(data);
    // Only the low byte of the answer is passed on. Without a score the two outputs are not
    // written.
    return score ? (score->FindCrossSystemTies(data, row, level, startOut, endOut) & 0xFF) : 0;
}

std::int32_t EmfPackedPosition(ScoreData data, int row) {
    auto* score = ScoreFor(data);
    return score ? score->PackedPosition(data, row) : -1;
}

std::int32_t EmfNextSystemStaffPos(ScoreData data, int row) {
    auto* score = ScoreFor(data);
    return score ? score->NextSystemStaffPos(data, row) : -1;
}

int EmfPlaceHairpin(ScoreData data, int above, int startOffset, int endOffset) {
    auto* score = ScoreFor(data);
    return score ? score->PlaceHairpin(data, above, startOffset, endOffset) : 0;
}

std::int32_t ScoreHitTestNote(int row, std::int32_t point) {
    ScoreData data{};
    auto* score = ScoreFor(data);
    if (!score) return 0xFFFF;
    // The casts to 16 bits restore the sign of each half: 0xFFF60064 gives x 100 and y -10.
    const auto x = static_cast<std::int16_t>(point & 0xFFFF);
    const auto y = static_cast<std::int16_t>((static_cast<std::uint32_t>(point) >> 16) & 0xFFFF);
    const int offset = score->HitTestNote(data, row, x, y);
    // A miss becomes 0xFFFF, so callers must test for that value and not for a negative one.
    return offset < 0 ? 0xFFFF : (offset & 0xFFFF);
}

}  // namespace lyr
