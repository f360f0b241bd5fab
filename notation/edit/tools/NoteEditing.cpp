/*
 * Adds, changes or deletes a note at a clicked point within one undo step. The hit test on the
 * chord comes first because it places the edit row's cursor, which later calls use to find the
 * current chord, stem and note. Ties and spanning arpeggios at that chord decide how wide the undo
 * step must be, so they are examined before it opens. The edit itself goes through the store, the
 * chord is then laid out again, and the result tells the caller how much to repaint.
 */
#include "notation/edit/tools/NoteEditing.h"

#include "model/elements/ChordElements.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EditScore.h"
#include "model/score/ScoreCompanions.h"
#include "model/score/ViewSettings.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/Hiding.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/RowTies.h"
#include "notation/layout/StaffGeometry.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/StaffEditRow.h"
#include "store/cursor/CursorRow.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/ChordsAtPoint.h"
#include "store/edits/NotesAtPoint.h"
#include "store/hooks/ScoreObjectHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// The controller lanes show tempo points edited with the notes.
constexpr std::uint8_t kControllerPointsFollowNotes = 0x11;

// Only the low 16 bits hold the code, so the upper half is masked off before comparing.
bool IsFailed(int result) { return (result & 0xFFFF) == kEditFailed || (result & 0xFFFF) == kChordFull; }

// Works on the chord under the edit row's cursor, so a hit test or an edit must have placed that
// cursor first.
void LayOutCurrentChord(CEMFEditScore& score) {
    LayoutChord(&score, EmfCurChordOffset(score.GetData(), kEditRow), 1, 0, 0);
}

// The high four bits of the stem bits are zero for a rest. A record that is not a stem also gives
// false.
bool StemHasNotes(CEMFEditScore& score, int stem) {
    const std::uint8_t* record = CScoreElement(&score, 0, stem).GetIf(tag::kStem, 36);
    return record && (record[rec::stem::kStemBits.offset] >> 4) != 0;
}

// Lays the clicked chord out again. A rest takes the plain layout, while a chord with notes is
// laid out around the step under the pointer. It returns 0 when no chord is hit.
int ChangeChordAt(CEMFEditScore& score, int x, int y, std::int32_t point) {
    const ScoreData data = score.GetData();
    if (EmfHitTestChord(data, kEditRow, point) == kChordWalkFailed) return 0;
    const int chord = EmfCurChordOffset(data, kEditRow);
    const int stem = EmfCurStemOffset(data, kEditRow);
    if (!StemHasNotes(score, stem)) {
        LayoutChord(&score, chord, 1, 0, 0);
        return repaint::kStaff;
    }
    CStemElement stemHandle(&score, 0, stem);
    const int step = stemHandle.HitTestNoteStep(x, y);
    std::uint8_t* chordRecord = CScoreElement(&score, 0, chord).GetData();
    if (!chordRecord) return 0;
    // The chord is laid out as the selection, around the step clicked.
    const std::uint8_t wasFlags = chordRecord[5];
    chordRecord[5] |= rec::hdr::kRecordSelected;
    CursorRow(data, kEditRow).SetCurrentRecord(chord);
    RelayoutRowChords(&score, 0, 1, step);
    // The record is fetched again after the layout. Only the selected bit goes back to its earlier
    // state; the other flags stay as the layout left them.
    if (std::uint8_t* again = CScoreElement(&score, 0, chord).GetData()) {
        again[5] = static_cast<std::uint8_t>((again[5] & ~rec::hdr::kRecordSelected) |
                                             (wasFlags & rec::hdr::kRecordSelected));
    }
    return repaint::kStaff;
}

}  // namespace

int EditNoteAtPoint(CEMFEditScore& score, int x, int y) {
    score.SelectContext();
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr) || geometry.m_bOneLine) return 0;
    const ScoreData data = score.GetData();
    const int editMode = EditMode();
    const std::int32_t point = PackStaffPoint(x, y);
    // The mode is tested bit by bit. If several bits were set, inserting would win over changing,
    // and changing over deleting.
    const bool inserting = (editMode & editmode::kInsert) != 0;
    const bool deleting = (editMode & editmode::kDeleteGroup) != 0;

    int level = undo::kStaff;
    bool tiesRemoved = false;
    const bool chordThere = EmfHitTestChord(data, kEditRow, point) != kChordWalkFailed;
    if (deleting && chordThere &&
        ScoreObjectCalls().ChordHasSpanningArpeggio(data, 0, EmfCurChordOffset(data, kEditRow))) {
        // A spanning arpeggio also concerns other staves, so deleting at its chord needs a step
        // for the whole system.
        level = undo::kSystem;
    }
    if (inserting && chordThere) {
        CStemElement stem(&score, 0, EmfCurStemOffset(data, kEditRow));
        const int reach = stem.FindTiePartner();
        if (reach != 0) {
            if (reach < 256) level = undo::kScore;
            // The step opens here, ahead of the usual place, so that removing the tie falls inside
            // it. The flag then keeps a second step from being opened below.
            score.BeginUndoStep(level);
            stem.RemoveTie(1);
            tiesRemoved = true;
        }
    } else if (deleting && chordThere && RecordTag(CScoreElement(&score, 0, EmfCurStemOffset(data, kEditRow)).GetData()) ==
                                             tag::kStem) {
        const int reach = MinTieReach(score, 0);
        // A tie reach from 1 to 255 widens the step to the whole score, replacing even the system
        // level chosen for an arpeggio. A reach of 0 leaves the level as it was.
        if (reach > 0 && reach < 256) level = undo::kScore;
    }
    if (!tiesRemoved) score.BeginUndoStep(level);

    // The scope object lives until the function returns, so it covers the edit, the layout and the
    // end of the undo step.
    const NoteInsertionScope noteInsertion;
    int result = 0;
    if (inserting) {
        const int added = EmfAddNoteToChordAtPoint(data, point, 0);
        if (!IsFailed(added)) {
            if (ShowHiddenOn()) SetRecordHidden(score, 0, EmfCurNoteOffset(data, kEditRow), 1);
            LayOutCurrentChord(score);
            // With ties removed, the change may show beyond this staff, so everything is
            // repainted.
            result = tiesRemoved ? repaint::kAll : repaint::kStaff;
        }
    } else if (editMode & editmode::kChange) {
        result = ChangeChordAt(score, x, y, point);
    } else if (deleting) {
        if (!IsFailed(EmfDeleteNoteAtPoint(data, point))) {
            LayOutCurrentChord(score);
            // The repaint follows the undo level: staff for staff, system for system, and
            // everything for a score-wide step.
            result = level == undo::kSystem ? repaint::kSystem : level == undo::kStaff ? repaint::kStaff : repaint::kAll;
        }
    }
    // The controller lanes are refreshed only after a successful edit, and only under the setting
    // that ties their points to the notes.
    if (result != 0 && ViewSettings().Byte(vovviewblock::kControllers) == kControllerPointsFollowNotes) {
        score.ControllerManager().InvalidateStaff(score.GetPackedPos(0));
    }
    score.EndUndoStep(result != 0 ? 1 : 0);
    return result;
}

}  // namespace lyr
