/*
 * Makes or removes ties for the clicked note or its whole chord, or pairs a dragged tie start with
 * its end. A click is first resolved to a note, then the affected note offsets are gathered, and
 * then they are edited one by one inside a single undo step. The offsets are taken before the
 * first edit, so the order in which they are worked through matters. The number of successful
 * edits decides both how the step ends and whether anything is repainted.
 */
#include "notation/edit/tools/TieTool.h"

#include <algorithm>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/RowKeeper.h"
#include "model/elements/ScoreElement.h"
#include "model/elements/StaffScans.h"
#include "model/score/EditScore.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/Hiding.h"
#include "notation/edit/operations/TieLinking.h"
#include "platform/core/KeyState.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {


// The note offsets of the chord, last first: ties put in behind a later note
// leave the earlier ones where they are.
std::vector<int> ChordNotesLastFirst(CEMFScore& score, int chord) {
    std::vector<int> notes;
    CVrteElement handle(&score, 0, chord);
    // The first call passes 0 to start the walk and the later ones 0x7FFF to go on; the notes of a
    // stem are walked the same way.
    for (int stem = handle.NextVoiceStem(0); stem >= 0; stem = handle.NextVoiceStem(0x7FFF)) {
        CStemElement stemHandle(&score, 0, stem);
        for (const std::uint8_t* note = stemHandle.NextNote(0); note; note = stemHandle.NextNote(0x7FFF)) {
            notes.push_back(stemHandle.m_nNoteOffset);
        }
    }
    // The walk goes stem by stem, which need not follow record order, hence the sort: 120, 340,
    // 200 becomes 340, 200, 120.
    std::sort(notes.rbegin(), notes.rend());
    return notes;
}

int TieNote(CEMFEditScore& score, int note, int direction) {
    const CStemScan left(&score, 0, note);
    CStemScan right;
    if (!LinkStems(score, left, right, direction, nullptr, 1)) return 0;
    if (ShowHiddenOn()) {
        // With hidden symbols on show, the new tie is itself marked hidden. If it is not found the
        // note still counts as tied.
        const int tie = FindNoteTie(score, 0, note, 1);
        if (tie >= 0) SetRecordHidden(score, 0, tie, 1);
    }
    return 1;
}

int UntieNote(CEMFEditScore& score, int note) {
    const std::uint8_t* record = CScoreElement(&score, 0, note).GetData();
    // Removing a tie that ends here may move the row to the previous system.
    const bool ends = record && (record[rec::note::kTies.offset] & 0x0F) != 0;
    if (!ends) return RemoveNoteTie(score, note);
    // This must stay a named local: it lives until RemoveNoteTie has returned, whereas a temporary
    // would be gone before the removal.
    const RowKeeper keep(&score, 0);
    return RemoveNoteTie(score, note);
}

// A dragged tie start takes its end along as the drag's partner.
void FindDraggedTieEnd(CEMFEditScore& score) {
    const std::uint8_t* start = CScoreElement(&score, 0, score.m_nDragRecord).GetIf(tag::kTieb, 42);
    if (!start) return;
    const int id = GetField(RecordBytes(start, 42), rec::curve::kLinkId);
    CScoreElement walk(&score, 0, score.m_nDragRecord);
    // Searches forward from the start for the first tie end with the same link id. Without a match
    // the drag partner is left as it was.
    for (int at = walk.Next(); at >= 0; at = walk.Next()) {
        const std::uint8_t* end = walk.GetIf(tag::kTieEnd, 42);
        if (end && GetField(RecordBytes(end, 42), rec::curve::kLinkId) == id) {
            score.m_nLastDragRecord = at;
            return;
        }
    }
}

}  // namespace

int TieToolClick(CEMFEditScore& score, int tool, int x, int y) {
    if (tool != tool::kTie && tool != tool::kMultipleTie) return 0;
    score.SelectContext();
    const int editMode = EditMode();
    const int direction = IsKeyDown(kVkRButton) ? -1 : 1;
    if (editMode == editmode::kEditShape) {
        score.BeginUndoStep(undo::kStaff);
        if (score.m_nDragRecord >= 0) FindDraggedTieEnd(score);
        return repaint::kStaff;
    }
    const bool making = editMode == editmode::kInsert || editMode == editmode::kChange;
    if (!making && editMode != editmode::kDeleteGroup) return 0;

    CStemScan scan;
    // A click that hits no note returns before the undo step is begun.
    if (!scan.BeginAt(&score, 0, x, y) || scan.m_nNote < 0) return 0;
    const std::vector<int> notes =
        tool == tool::kTie ? std::vector<int>{scan.m_nNote} : ChordNotesLastFirst(score, scan.m_nChord);
    score.BeginUndoStep(undo::kTwoSystems);
    int done = 0;
    // One success is enough: if two of three notes are tied, done is 2 and everything is
    // repainted.
    for (const int note : notes) done += making ? TieNote(score, note, direction) : (UntieNote(score, note) ? 1 : 0);
    score.EndUndoStep(done > 0 ? 1 : 0);
    return done > 0 ? repaint::kAll : 0;
}

}  // namespace lyr
