/*
 * Marks changed stems in their own record bytes and counts them in the shared renderer state, so
 * that a later pass can find them and lay out their chord heads. That pass works through the edit
 * row, looking for one marked stem at a time until the count reaches zero or no mark is found.
 */
#include "midi/playback/render/RelayoutMarks.h"

#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/KeptRow.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

void ScoreMidi_MarkStemForRelayout(std::span<std::uint8_t> stem) {
    ScoreMidiState& state = ScoreMidi_State();
    if (!state.relayoutMarks || stem.size() <= 5) return;
    if (static_cast<std::uint32_t>(GetField(stem, rec::hdr::kTag)) != tag::kStem) return;
    // A stem already marked is not counted twice, so the count follows the number of marks set.
    if (stem[5] & kStemRelayoutMark) return;
    stem[5] |= kStemRelayoutMark;
    ++state.markedStems;
}

namespace {

// The first marked stem of row 0's staff; -1 when none.
int MarkedStem(ScoreData data) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, kEditRow);
    const StaffStreamView view(block);
    int type = view.TypeAt(0);
    for (int at = 0; at >= 0; at = view.NextRecord(at, type)) {
        if (type == kTypeStem && (StaffRecordBytes(block, at)[5] & kStemRelayoutMark)) return at;
    }
    return -1;
}

}  // namespace

int ScoreMidi_RelayoutMarkedStems(ScoreData data, int row) {
    ScoreMidiState& state = ScoreMidi_State();
    if (state.markedStems <= 0) return 0;
    const KeptRow keptEdit(data, kEditRow);
    const KeptRow keptRow(data, row);
    if (row != kEditRow) EmfCopyCursor(data, row, kEditRow);
    int laidOut = 0;
    while (state.markedStems > 0) {
        const int stem = MarkedStem(data);
        if (stem < 0) break;
        // The mark is cleared before the layout call; otherwise the next search, which starts
        // again at the first record, would find the same stem.
        StaffRecordBytes(EmfCurrentStaffBlock(data, kEditRow), stem)[5] &= static_cast<std::uint8_t>(~kStemRelayoutMark);
        --state.markedStems;
        NotationLayoutCalls().LayoutChordHeads(data, stem, 0);
        ++laidOut;
    }
    // When the search ran out of marks before the count did, the remainder is dropped here so that
    // it does not carry over to the next staff.
    state.markedStems = 0;
    keptRow.Restore();
    keptEdit.Restore();
    return laidOut;
}

}  // namespace lyr
