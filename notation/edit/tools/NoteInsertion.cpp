/*
 * Turns a click with a note or rest tool into one undoable edit on cursor row 0's staff.
 * InsertNoteOrRest reads the tools into a NoteToolSetup, picks the undo level, begins the step and
 * hands the setup to the routine for the edit mode. That routine calls the store, which answers
 * with a chord offset in the low word or a failure code, and lays the chord out. The row's current
 * stem is shared state, read straight after a put or hit test. MIDI sync stays off during the
 * edit; the staff is rendered and its beams repaired before the step ends.
 */
#include "notation/edit/tools/NoteInsertion.h"

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/RowKeeper.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EditScore.h"
#include "model/score/ViewSettings.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/Hiding.h"
#include "notation/edit/tools/InsertionTools.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/edit/operations/StemOperations.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/RowTies.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "platform/core/KeyState.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/ChordsAtPoint.h"
#include "store/edits/CrossMeasureBeamNotes.h"
#include "store/edits/GraceChords.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/hooks/ScoreObjectHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kHalfRestGlyph = 45;
constexpr int kMultiRestGlyph = 91;
// Steps rise with pitch, two to a line spacing, so a click counts from 19 steps below the top
// line's 136 up to 11 above it.
constexpr int kLowestStep = 117;
constexpr int kHighestStep = 147;
constexpr int kTopLineStep = 136;
constexpr int kPreviousSystemLevel = -256;


// A disabled left beam tool rules out beams altogether, even with another beam tool on. The right
// and middle tools are tested before the left one, so they win when it is checked too; the left
// tool alone gives 0xFF in Change mode and 0xF0 otherwise.
int BeamMaskOfTools(int editMode) {
    if (!(ToolState().ToolFlags(tool::kLeftBeam) & tool::kEnabled)) return 0;
    if (IsToolOn(tool::kRightBeam)) return 0x0F;
    if (IsToolOn(tool::kMiddleBeam)) return 0xFF;
    if (ToolState().ToolFlags(tool::kLeftBeam) & tool::kChecked) return editMode == editmode::kChange ? 0xFF : 0xF0;
    return 0;
}

// Only the low word is compared, because a change can return a second chord's offset in the high
// word. Both codes mean there is no chord to lay out.
bool IsDeleted(int result) { return (result & 0xFFFF) == kEditFailed || (result & 0xFFFF) == kChordFull; }

// A new chord's stem: the rest moved to its line, hidden in hide mode, under
// the chord's arpeggio, and placed where the head or rest glyph goes.
void SettleNewStem(CEMFEditScore& score, const NoteToolSetup& setup, int tool, int chord, int x, int y) {
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr)) return;
    // This takes the row's current stem for the one just put in, so nothing may move the cursor
    // between the store call and this function.
    const int stem = EmfCurStemOffset(score.GetData(), kEditRow);
    std::uint8_t* record = CScoreElement(&score, 0, stem).GetIf(tag::kStem, TypeSize(kTypeStem));
    if (!record) return;
    const SymbolMetrics metrics(&geometry);
    const SIZE glyph = metrics.GlyphSize(setup.glyph);
    if (!setup.note) {
        if (tool == tool::kWholeRest) {
            y = geometry.m_nTop + geometry.m_nSpacing;
        } else if (tool == tool::kHalfRest) {
            // The glyph's bottom comes to rest one unit below the point two spacings under the top
            // line. With top 100, spacing 10, unit 1 and a glyph 6 high, y is 115 and the bottom
            // is 121.
            y = geometry.m_nTop + geometry.m_nUnit + 2 * geometry.m_nSpacing - metrics.GlyphSize(kHalfRestGlyph).cy;
        } else if (!setup.multiRest) {
            // Other rests are centred on the click's height; a note keeps the y it was given.
            y -= glyph.cy / 2;
        }
    }
    if (ShowHiddenOn()) SetRecordHidden(score, 0, stem, 1);
    CVrteElement chordHandle(&score, 0, chord);
    // The search passes 0 first and 0x7FFF to go on, and ends at a negative offset. One other stem
    // under the arpeggio is enough to mark the new one.
    for (int other = chordHandle.NextVoiceStem(0); other >= 0; other = chordHandle.NextVoiceStem(0x7FFF)) {
        const std::uint8_t* otherRecord = CScoreElement(&score, 0, other).GetData();
        if (other != stem && otherRecord && (otherRecord[rec::stem::kArpeggio.offset] & rec::stem::kCoveredByArpeggio)) {
            record[rec::stem::kArpeggio.offset] |= rec::stem::kCoveredByArpeggio;
            break;
        }
    }
    // A multi-measure rest has its hidden and arpeggio marks by now, but is neither given a point
    // here nor laid out as a chord.
    if (setup.multiRest) return;
    // The anchor word keeps the stem at the click's x.
    InitRecordPoint(RecordSpan(record, TypeSize(kTypeStem)), x - glyph.cx / 2, y, geometry.m_nLeft, geometry.m_nTop,
                    glyph.cx / 2);
    LayoutChord(&score, chord, 1, 0, 0);
}

int InsertAt(CEMFEditScore& score, const NoteToolSetup& setup, int tool, int x, int y, int level) {
    const ScoreData data = score.GetData();
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr)) return 0;
    // The step is measured from the staff's own corner, while the store calls below take the page
    // point.
    const int step = EmfStaffStep(data, kEditRow, PackStaffPoint(x - geometry.m_nLeft, y - geometry.m_nTop));
    if (step < kLowestStep || step > kHighestStep) return 0;
    if (geometry.m_bOneLine) {
        // Only the lines themselves take a note here, so the distance from the top must be even
        // and within the staff. With m_nLines 1 only step 136 passes; with 2, steps 136 and 134
        // do.
        const int fromTop = kTopLineStep - step;
        if (fromTop % 2 != 0 || fromTop < 0 || fromTop > 2 * (geometry.m_nLines - 1)) return 0;
    }
    const std::int32_t point = PackStaffPoint(x, y);
    // For a multi-measure rest the dots argument carries half the glyph's width instead of a dot
    // count.
    const int dots = setup.multiRest ? SymbolMetrics(&geometry).GlyphSize(kMultiRestGlyph).cx / 2 : setup.dots;
    // The two store calls order their last arguments differently: the grace call takes the beam
    // mask before the note flag, the other call after it.
    const int result = setup.grace ? EmfPutGraceNoteAtPoint(data, point, setup.code, dots, setup.stemFlags,
                                                            setup.beamMask, setup.note ? 1 : 0)
                                   : EmfPutNoteAtPoint(data, point, setup.code, dots, setup.stemFlags,
                                                       setup.note ? 1 : 0, setup.beamMask, kPlaceByPitch, 1);
    if (IsDeleted(result)) return 0;
    const int chord = result & 0xFFFF;
    const std::uint8_t* chordRecord = CScoreElement(&score, 0, chord).GetData();
    // Only a chord whose stem count, the low nibble, is 1 counts as new. A note that joined other
    // stems keeps the place the store gave it.
    if (chordRecord && (chordRecord[rec::vrte::kStemCount.offset] & 0x0F) == 1) SettleNewStem(score, setup, tool, chord, x, y);
    return level == undo::kTwoSystems || level == undo::kScore || setup.multiRest ? repaint::kAll : repaint::kSystem;
}

void LayOutIfChord(CEMFEditScore& score, int chord) {
    const std::uint8_t* record = CScoreElement(&score, 0, chord).GetData();
    // The offset comes from a store edit that may have taken the chord away, so the tag is checked
    // before the record is treated as a chord.
    if (record && (RecordTag(record) == tag::kVrte || RecordTag(record) == tag::kGrcn)) {
        LayoutChord(&score, chord, 1, 0, 0);
    }
}

int ChangeAt(CEMFEditScore& score, const NoteToolSetup& setup, int x, int y) {
    const int buttons = IsKeyDown(kVkRButton) ? kRightButton : 0;
    const int result = EmfChangeStemAtPoint(score.GetData(), PackStaffPoint(x, y), setup.code, setup.dots,
                                            setup.stemFlags, setup.note ? 1 : 0, setup.beamMask, setup.grace ? 1 : 0,
                                            buttons);
    if (result <= 0 || IsDeleted(result)) return 0;
    LayOutIfChord(score, result & 0xFFFF);
    // A change can touch two chords: 0x01200040 means the chord at 0x40 and a second at 0x120. A
    // high word of 0 or kEditFailed means there is no second one.
    const int second = static_cast<std::uint32_t>(result) >> 16;
    if (second != 0 && second != kEditFailed) LayOutIfChord(score, second);
    return setup.multiRest ? repaint::kAll : repaint::kSystem;
}

int DeleteAt(CEMFEditScore& score, const NoteToolSetup& setup, int x, int y, int level) {
    const ScoreData data = score.GetData();
    const std::int32_t point = PackStaffPoint(x, y);
    // The hit test comes first because the stem read next is the row's current one. Its tie has to
    // go while the stem record still exists.
    if (EmfHitTestChord(data, kEditRow, point) != kChordWalkFailed) {
        CStemElement stem(&score, 0, EmfCurStemOffset(data, kEditRow));
        stem.RemoveTie(0);
    }
    // A note tool removes the single note at the point, while a rest tool removes the stem that
    // matches the setup.
    const int result = setup.note && !setup.multiRest
                           ? EmfDeleteNoteAtPoint(data, point)
                           : EmfDeleteStemAtPoint(data, point, setup.code, setup.dots, setup.stemFlags, 0,
                                                  setup.beamMask, setup.grace ? 1 : 0, 0);
    if (IsDeleted(result)) return 0;
    LayOutIfChord(score, result & 0xFFFF);
    return level == undo::kTwoSystems || level == undo::kScore || setup.multiRest ? repaint::kAll : repaint::kSystem;
}

}  // namespace

bool NoteToolSetupFor(int tool, int editMode, bool stemDown, NoteToolSetup& setup) {
    // Clearing the setup first means a tool that is refused leaves plain defaults rather than
    // values from an earlier call.
    setup = NoteToolSetup{};
    if (tool >= tool::kFirstNote && tool <= tool::kLastNote) {
        setup.note = true;
        setup.code = tool - tool::kFirstNote + 1;
        // Codes 1 to 3 have heads of their own, glyphs 10 to 12; every shorter value shares glyph
        // 13.
        setup.glyph = setup.code <= 3 ? 9 + setup.code : 13;
    } else if (tool >= tool::kFirstRest && tool <= tool::kLastRest) {
        setup.code = tool - tool::kFirstRest + 1;
        setup.glyph = 42 + setup.code;
    } else if (tool == tool::kMultiRest) {
        setup.multiRest = true;
        // The high bit marks a multi-measure rest and leaves seven bits for the count: 5 becomes
        // 0x85, and 130 would wrap to 0x82.
        setup.code = 0x80 | (ToolState().MultiRestCount() & 0x7F);
        setup.glyph = kMultiRestGlyph;
    } else {
        return false;
    }
    setup.grace = IsToolOn(tool::kGraceNote);
    setup.dots = IsToolOn(tool::kDot) ? 1 : IsToolOn(tool::kDoubleDot) ? 2 : 0;
    // Rests and the note tools numbered below the half note leave here with no stem flags and no
    // beam mask.
    if (!setup.note || tool < tool::kHalfNote) return true;

    int mask = BeamMaskOfTools(editMode);
    int flags = (stemDown ? rec::stem::kStemDown : rec::stem::kStemUp) |
                (mask != 0 ? rec::stem::kBeamFollows : rec::stem::kOwnFlags);
    // A note with its own flags fills the low nibble, which the trimming below cuts down to its
    // flag count.
    if (tool >= tool::kQuarterNote && (flags & rec::stem::kOwnFlags)) mask = 0x0F;
    // One beam to either side per flag of the value: none for a quarter or a half note.
    const int beams = tool >= tool::kQuarterNote ? tool - tool::kQuarterNote : 0;
    // The count is copied into both nibbles and the mask keeps the wanted side. Two steps past the
    // quarter note the count is 2, so 0xF0 gives 0x20 and 0xFF gives 0x22.
    mask &= beams | (beams << 4);
    // A value without beams takes no beam record.
    if (mask == 0 && (flags & rec::stem::kBeamFollows)) flags = (flags & ~rec::stem::kBeamFollows) | rec::stem::kOwnFlags;
    setup.beamMask = mask;
    setup.stemFlags = flags;
    return true;
}

int NoteUndoLevel(CEMFEditScore& score, const NoteToolSetup& setup, int editMode, int x, int y, bool& withPrevious) {
    withPrevious = false;
    const ScoreData data = score.GetData();
    const int reach = MinTieReach(score, 0);
    // A reach of 1 to 255 needs the whole score in the step; 0, a negative reach or 256 and more
    // stays with the staff.
    int level = reach > 0 && reach < 256 ? undo::kScore : undo::kStaff;
    if (setup.multiRest) level = undo::kSystem;
    const std::int32_t point = PackStaffPoint(x, y);
    if (editMode == editmode::kDeleteGroup) {
        if (EmfHitTestChord(data, kEditRow, point) == kChordWalkFailed) return level;
        const int stem = EmfCurStemOffset(data, kEditRow);
        const int scope = EmfStemUndoScope(EmfCurrentStaffBlock(data, kEditRow), stem);
        // This scope value is a signal rather than a level, so it is turned into the two-system
        // level and the flag that makes the caller visit the previous system.
        if (scope == kPreviousSystemLevel) {
            withPrevious = true;
            return undo::kTwoSystems;
        }
        const std::uint8_t* record = CScoreElement(&score, 0, stem).GetData();
        // A staff step is widened to the system for a stem under an arpeggio; wider scopes are
        // returned as they are.
        if (scope == undo::kStaff && record && (record[rec::stem::kArpeggio.offset] & rec::stem::kCoveredByArpeggio)) {
            return undo::kSystem;
        }
        return scope;
    }
    if (editMode == editmode::kInsert && !setup.grace) {
        const int chord = EmfHitTestChord(data, kEditRow, point);
        if (chord != kChordWalkFailed && ScoreObjectCalls().ChordHasSpanningArpeggio(data, 0, chord & 0xFFFF)) {
            return undo::kSystem;
        }
    }
    return level;
}

int InsertNoteOrRest(CEMFEditScore& score, int tool, int x, int y) {
    score.SelectContext();
    const int editMode = EditMode();
    CStaffGeometry geometry;
    // Without geometry the stem direction falls back to up.
    const bool stemDown = geometry.Init(&score, 0, nullptr) && DefaultStemDown(geometry, y);
    NoteToolSetup setup;
    // Another tool is turned away before any undo step is open, so there is nothing to close.
    if (!NoteToolSetupFor(tool, editMode, stemDown, setup)) return repaint::kNotHandled;
    const NoteInsertionScope inserting;

    bool withPrevious = false;
    const int level = NoteUndoLevel(score, setup, editMode, x, y, withPrevious);
    // A step over the previous system is taken with the row there.
    const auto withRowOnPrevious = [&](auto step) {
        if (!withPrevious) return step();
        // The keeper has to live until the step has run, because the edit afterwards still works
        // on the clicked staff through row 0.
        const RowKeeper keep(&score, 0);
        EmfMoveToNeighbourSystem(score.GetData(), kEditRow, -1);
        return step();
    };
    withRowOnPrevious([&] { return score.BeginUndoStep(level); });
    // No case of the switch returns early, so sync is turned on again below even when the edit
    // fails.
    ScoreMidiCalls().EnableSync(0);

    int result = 0;
    switch (editMode) {
        case editmode::kInsert: result = InsertAt(score, setup, tool, x, y, level); break;
        case editmode::kChange: result = ChangeAt(score, setup, x, y); break;
        case editmode::kDeleteGroup: result = DeleteAt(score, setup, x, y, level); break;
        default: break;
    }

    ScoreMidiCalls().EnableSync(1);
    // The score data is fetched anew after the edit instead of being carried over from before it.
    const ScoreData data = score.GetData();
    EmfFindCrossMeasureBeamNote(data, kEditRow);
    ScoreMidiCalls().RenderStaff(data, 0, score.GetCurStaff(0), score.GetCurSystem(0), score.GetCurPage(0),
                                 score.GetCurPart(0));
    if (ScoreMidiCalls().UpdateCrossMeasureBeams(data, 0) != 0) ScoreMidiCalls().UpdateCrossMeasureBeamsActive(data, 0);
    RepairRowBeams(score);
    // Controller lanes that follow the notes (kind 0x10, display mode 1) are refreshed.
    const int controllers = ViewSettings().Byte(vovviewblock::kControllers);
    // The range and the low nibble together let through only the value 17.
    if (result > 0 && controllers >= 16 && controllers < 32 && (controllers & 0x0F) == 1) score.RefreshControllers(1);
    // The step ends through the same wrapper that began it, and is told 0 when nothing was
    // changed.
    withRowOnPrevious([&] { return score.EndUndoStep(result != 0 ? 1 : 0); });
    return result;
}

}  // namespace lyr
