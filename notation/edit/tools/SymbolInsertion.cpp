/*
 * Takes a palette click to the routine that edits the score and returns the area to repaint.
 * ClickInsert switches MIDI sync off, calls InsertByTool, then renders the staff and repairs the
 * beams. InsertByTool looks at the edit mode first and at the tool second; DispatchPaletteTool
 * sends the tool to the installed InsertionTools object or to a free function. The answers are
 * repaint codes, which RepaintArea turns into a page rectangle. Articulations and accidentals are
 * edited here, each in an undo step that also holds the new layout of the chord.
 */
#include "notation/edit/tools/SymbolInsertion.h"

#include <algorithm>
#include <initializer_list>

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/elements/StaffScans.h"
#include "model/score/EditScore.h"
#include "model/vov/TagSets.h"
#include "notation/edit/records/AccidentalNearPoint.h"
#include "notation/edit/layout/BarlineLayout.h"
#include "notation/edit/records/ChordLookups.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/Hiding.h"
#include "notation/edit/records/HitTesting.h"
#include "notation/edit/tools/InsertionTools.h"
#include "notation/edit/tools/NoteEditing.h"
#include "notation/edit/tools/NoteInsertion.h"
#include "notation/edit/operations/ScoreNotes.h"
#include "notation/edit/operations/StemOperations.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/records/SymbolStyles.h"
#include "notation/edit/text/TextEntry.h"
#include "notation/edit/tools/TieTool.h"
#include "notation/edit/layout/TupletLayout.h"
#include "notation/edit/tools/TupletTool.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/core/KeyState.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordMarks.h"
#include "store/edits/CrossMeasureBeamNotes.h"
#include "store/edits/NoteAccidentals.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

// The slot starts out with a plain InsertionTools object, so there is one to call even before
// another is installed. Both objects are created on the first call, and the default comes first
// because the slot is built with its address.
HookSlot<InsertionTools>& InsertionToolsSlot() {
    static InsertionTools none;
    static HookSlot<InsertionTools> slot(&none);
    return slot;
}

namespace {

bool IsOneOf(int tool, std::initializer_list<int> tools) {
    return std::find(tools.begin(), tools.end(), tool) != tools.end();
}
bool InRange(int tool, int first, int last) { return tool >= first && tool <= last; }

// The clefs are 16447 to 16455 and, outside that run, 16553.
bool IsClefTool(int tool) { return IsOneOf(tool, {16447, 16448, 16454, 16452, 16455, 16453, 16450, 16449, 16451, 16553}); }
bool IsNoteOrRestTool(int tool) { return InRange(tool, tool::kFirstNote, tool::kLastNote) || InRange(tool, tool::kFirstRest, tool::kMultiRest); }
// The septuplet's number lies outside the run of the other tuplets and is tested by itself.
bool IsTupletTool(int tool) { return InRange(tool, tool::kDuplet, tool::kCustomRhythmicGroup) || tool == tool::kSeptuplet; }

// Ties a palette tool to the store's mark code. The value tells variants of one mark apart, as
// with 16443 to 16446, which are tremolos with 1 to 4, and stays 0 where the mark has none.
struct Articulation {
    int tool, code, value;
};
constexpr Articulation kArticulations[] = {
    {16434, kMarkStaccato, 0}, {16435, kMarkTenuto, 0},      {16437, kMarkAccent, 0}, {16438, kMarkSoftAccent, 0},
    {16441, kMarkMordent, 0},  {16442, kMarkInvertedMordent, 0}, {16443, kMarkTremolo, 1}, {16444, kMarkTremolo, 2},
    {16445, kMarkTremolo, 3},  {16446, kMarkTremolo, 4},     {16432, kMarkDots, 1},   {16433, kMarkDots, 2},
    {16439, kMarkFermata, 0},  {16548, kMarkTurn, 0},        {16549, kMarkDownBow, 0}, {16550, kMarkUpBow, 0},
};
// The result points into the constant table and stays valid; null means the tool is no
// articulation. DispatchPaletteTool uses the same lookup as its test, so a new row is enough to
// route a tool unless an earlier test there claims its number.
const Articulation* ArticulationOf(int tool) {
    for (const Articulation& a : kArticulations) {
        if (a.tool == tool) return &a;
    }
    return nullptr;
}

// 0 stands for a tool that is no accidental, and both callers test for it. The value 4 is free in
// each of these codes, which lets InsertAccidental add it for parentheses.
int AccidentalCode(int tool) {
    switch (tool) {
        case 16416: return 128;
        case 16417: return 192;
        case 16418: return 32;
        case 16419: return 48;
        case 16420: return 8;
        default: return 0;
    }
}

// A store edit of the chord at a point (1 when done) in an undo step of the
// staff; the chord it leaves current is laid out again.
template <typename Edit>
int RunChordEdit(CEMFEditScore& score, Edit edit) {
    score.SelectContext();
    score.BeginUndoStep(undo::kStaff);
    // Only an answer of exactly 1 counts as done. The layout then runs before EndUndoStep, so the
    // edit and its layout are undone together; otherwise the step is closed as unchanged.
    const bool done = edit(score.GetData(), EditMode()) == 1;
    if (done) LayoutChord(&score, EmfCurChordOffset(score.GetData(), kEditRow), 1, 0, 0);
    score.EndUndoStep(done ? 1 : 0);
    return done ? repaint::kStaff : repaint::kNothing;
}

// A page rectangle in the coordinates of row 0's staff.
RECT OnStaff(CEMFEditScore& score, const RECT& page) {
    POINT origin{};
    score.GetStaffOrigin(&origin, 0);
    // With the staff's origin at (200, 1500), the page point (350, 1520) becomes (150, 20).
    return RECT{page.left - origin.x, page.top - origin.y, page.right - origin.x, page.bottom - origin.y};
}

// The palette tools with a routine of their own, in the order they are tried.
int DispatchPaletteTool(CEMFEditScore& score, int tool, RECT* rect, const ZoomRatio* zoom) {
    // The first test that matches wins, so a tool number that falls in two groups goes to the
    // earlier one. rect must not be null; InsertByTool has checked it.
    InsertionTools& routines = InsertionCalls();
    const int x = rect->left, y = rect->top;
    if (IsClefTool(tool)) return routines.InsertClef(score, tool, *rect);
    if (InRange(tool, 16456, 16461)) return routines.InsertBarline(score, tool, *rect);
    if (tool == tool::kEndingStart || tool == tool::kEndingEnd) return routines.EndingToolClick(score, tool, *rect);
    // Contains answers with a position, and 0 is a hit too, hence the comparison with 0 instead of
    // a plain truth test.
    if (RepeatSignSet().Contains(static_cast<std::uint16_t>(tool)) >= 0) {
        return routines.InsertRepeatSign(score, tool, *rect);
    }
    if (IsNoteOrRestTool(tool)) return InsertNoteOrRest(score, tool, x, y);
    if (InRange(tool, tool::kTimeSignature, tool::kTimeSignature + 7) || tool == tool::kUserTimeSignature) return routines.InsertTimeSignature(score, tool, *rect);
    if (InRange(tool, tool::kKeySignature, tool::kLastFlatKey)) return routines.InsertKeySignature(score, tool, *rect);
    if (ArticulationOf(tool)) return InsertArticulation(score, tool, x, y);
    if (AccidentalCode(tool)) return InsertAccidental(score, tool, x, y);
    if (tool == tool::kTie || tool == tool::kMultipleTie) return TieToolClick(score, tool, x, y);
    if (InRange(tool, 16518, 16525)) return routines.InsertTempo(score, tool, *rect);
    if (IsTupletTool(tool)) return TupletToolClick(score, tool, *rect);
    if (tool == tool::kCrescendo || tool == tool::kDecrescendo) return routines.InsertHairpin(score, tool, *rect);
    switch (tool) {
        case tool::kLegato: return routines.InsertSlur(score, tool, *rect);
        case tool::kTrill: return routines.InsertTrill(score, tool, *rect);
        // Text and lyrics work in staff coordinates; the click is a page point.
        case tool::kText: {
            const RECT onStaff = OnStaff(score, *rect);
            return TextToolClick(score, onStaff, zoom);
        }
        case tool::kLyric: {
            const RECT onStaff = OnStaff(score, *rect);
            return LyricToolClick(score, POINT{onStaff.left, onStaff.top}, zoom);
        }
        case tool::kGuitarChord: return routines.InsertGuitarChord(score, tool, *rect);
        case 16534:
        case 16535: return routines.InsertPedal(score, tool, *rect);
        case tool::kArpeggio: return routines.ArpeggioTool(score, tool, *rect);
        case tool::kGlissando: return routines.InsertGlissando(score, tool, *rect);
        default: break;
    }
    // These sets are asked last, so a tool with a case of its own above never reaches them.
    const auto in = [tool](const CTagSet& set) { return set.Contains(static_cast<std::uint16_t>(tool)) >= 0; };
    if (in(SingleByteMarkSet())) return routines.GlyphSymbolTool(score, tool, *rect);
    if (in(SpannerMarkSet())) return routines.LineSymbolTool(score, tool, *rect);
    if (in(DynamicsSet())) return routines.InsertDynamic(score, tool, *rect);
    if (tool == tool::kMetronomeMark) return routines.MetronomeMarkTool(score, tool, *rect);
    // Tool 0 means that no palette tool is chosen; the click then lays out the record under it
    // again.
    if (tool == 0) return RelayoutRecordAt(score, x, y);
    return repaint::kNotHandled;
}

void Inflate(RECT& r, int by) {
    r.left -= by;
    r.top -= by;
    r.right += by;
    r.bottom += by;
}

// The area a repaint code asks for, in page units; false for no repaint.
bool RepaintArea(CEMFEditScore& score, int result, RECT& area) {
    RECT staff{};
    score.GetStaffRect(0, &staff);
    const int staffHeight = staff.bottom - staff.top;
    CStaffGeometry geometry;
    // If the geometry cannot be set up, the spacing is 0 and a record's area simply gets no
    // margin.
    const int spacing = geometry.Init(&score, 0, nullptr) ? geometry.m_nSpacing : 0;
    const int current = CursorRow(score.GetData(), kEditRow).CurEntry(layout::cursor::kCurRecord);
    switch (result) {
        case repaint::kRecord:
            if (current > 0) {
                const std::uint8_t* record = CScoreElement(&score, 0, current).GetData();
                if (record) {
                    // The record's box is relative to the staff, so the staff's page position is
                    // added. With the staff at (200, 1000) and a spacing of 10, a box of (50, -10,
                    // 70, 30) becomes (250, 990, 270, 1030) and, with the margin, (240, 980, 280,
                    // 1040).
                    area = RecordBoxRect(record);
                    area.left += staff.left;
                    area.right += staff.left;
                    area.top += staff.top;
                    area.bottom += staff.top;
                    Inflate(area, spacing);
                    return true;
                }
            }
            // Without a current record, and offset 0 counts as none, the whole staff is repainted
            // instead.
            [[fallthrough]];
        case repaint::kStaff:
            area = staff;
            // Two staff heights are added on every side, for symbols that reach beyond the staff:
            // a staff 80 high gets a margin of 160.
            Inflate(area, 2 * staffHeight);
            return true;
        case repaint::kSystem:
            score.GetSystemRect(0, &area);
            Inflate(area, 2 * staffHeight);
            return true;
        // The empty rectangle goes with true, so it is a request to repaint and not the absence of
        // one; false is left to codes that ask for nothing.
        case repaint::kAll: area = RECT{}; return true;
        default: return false;
    }
}

}  // namespace

int InsertByTool(CEMFEditScore& score, int tool, RECT* rect, const ZoomRatio* zoom) {
    if (!rect) return repaint::kNotHandled;
    // Comes before the calls that follow, all of which work on the score's current context.
    score.SelectContext();
    const int editMode = EditMode();
    // Deleting anything and showing properties depend on the point alone, so these modes are
    // settled before the tool is looked at.
    if (editMode == editmode::kDeleteAny) return InsertionCalls().DeleteAnyAt(score, rect->left, rect->top);
    if (editMode == editmode::kProperties) return InsertionCalls().PropertiesAt(score, rect->left, rect->top);
    // The note-editing modes and the Cluster tool edit notes on existing stems.
    if ((editMode & editmode::kNoteEdit) || tool == tool::kCluster) return EditNoteAtPoint(score, rect->left, rect->top);
    return DispatchPaletteTool(score, tool, rect, zoom);
}

int ClickInsert(CEMFEditScore& score, int tool, RECT* rect, const ZoomRatio* zoom) {
    if (!rect) return 0;
    ScoreMidiHooks& midi = ScoreMidiCalls();
    // Stays off while the tool edits and must be switched on again below, so no return may be put
    // between the two calls.
    midi.EnableSync(0);
    const int result = InsertByTool(score, tool, rect, zoom);
    midi.EnableSync(1);

    // Context and data are taken again after the tool has run, so the work below starts from the
    // edited score. It is done whatever the result was, even when the tool changed nothing.
    score.SelectContext();
    const ScoreData data = score.GetData();
    EmfFindCrossMeasureBeamNote(data, kEditRow);
    midi.RenderStaff(data, 0, score.GetCurStaff(0), score.GetCurSystem(0), score.GetCurPage(0), score.GetCurPart(0));
    // The second update is needed only when the first one reports a change.
    if (midi.UpdateCrossMeasureBeams(data, 0) != 0) midi.UpdateCrossMeasureBeamsActive(data, 0);
    RepairRowBeams(score);
    // A tool that did nothing (or is not handled) leaves the score unchanged.
    if (result > 0) {
        // The position is remembered for deletions as well, but the header word is not set in the
        // delete-anything mode.
        score.m_dwLastInsertPos = score.GetPackedPos(0);
        if (EditMode() != editmode::kDeleteAny) EmfSetWord8(score.GetHeader(), 1);
    }
    RECT area{};
    // On a return of 0 the caller's rect still holds the click; it is overwritten only when there
    // is an area to repaint.
    if (result <= 0 || !RepaintArea(score, result, area)) return 0;
    *rect = area;
    return 1;
}

int InsertArticulation(CEMFEditScore& score, int tool, int x, int y) {
    const Articulation* articulation = ArticulationOf(tool);
    if (!articulation) return repaint::kNotHandled;
    // The lambda may capture by reference because RunChordEdit calls it before returning. Edit
    // modes without a case answer 0, which closes the undo step as unchanged.
    return RunChordEdit(score, [&](ScoreData data, int editMode) {
        const std::int32_t point = PackStaffPoint(x, y);
        switch (editMode) {
            case editmode::kInsert: return EmfAddChordMarkAtPoint(data, point, articulation->code, articulation->value);
            case editmode::kChange:
                return EmfReplaceChordMarksAtPoint(data, point, articulation->code, articulation->value);
            case editmode::kDeleteGroup:
                return EmfRemoveChordMarkAtPoint(data, point, articulation->code, articulation->value);
            default: return 0;
        }
    });
}

int InsertAccidental(CEMFEditScore& score, int tool, int x, int y) {
    int code = AccidentalCode(tool);
    if (code == 0) return repaint::kNotHandled;
    // Parentheses are a flag on top of the sign: 128 becomes 132 and 32 becomes 36.
    if (IsToolOn(tool::kParenthesis)) code += 4;
    score.SelectContext();
    const ScoreData data = score.GetData();
    const int editMode = EditMode();
    const bool placing = editMode == editmode::kInsert || editMode == editmode::kChange;
    const std::int32_t point = PackStaffPoint(x, y);
    score.BeginUndoStep(undo::kStaff);
    int done = 0;
    if (placing) done = EmfSetNoteAccidentalAtPoint(data, point, kAccidentalField, code);
    // Deleting has no second attempt: the search for a trill or a near note below is for placing
    // only, so a click beside a note deletes nothing.
    if (editMode == editmode::kDeleteGroup) done = EmfClearNoteAccidentalAtPoint(data, point, kAccidentalField);
    bool changed = done == 1;
    // The store leaves the chord it edited current, and that is how its offset is found here.
    if (changed) LayoutChord(&score, EmfCurChordOffset(data, kEditRow), 1, 0, 0);
    if (!changed && placing) {
        // No note at the point: a trill there takes the accidental (its signs
        // have no bracketed form), else the note whose head lies nearest.
        const std::int32_t trill = SetTrillStyle(score, editMode, code & ~rec::note::kInParentheses, x, y);
        // SetTrillStyle answers -1 when there is no trill to change; any other value is the pair
        // of offsets that LayoutTrill needs.
        if (trill != -1) {
            LayoutTrill(score, trill);
            changed = true;
        } else if (const int note = PlaceAccidentalNearPoint(score, code, x, y); note >= 0) {
            // This note was found by nearness, not by the store's point search, so the cursor is
            // set on it first; otherwise EmfCurChordOffset could name another chord.
            SetCursorToRecord(score, 0, note);
            LayoutChord(&score, EmfCurChordOffset(data, kEditRow), 1, 0, 0);
            changed = true;
        }
    }
    score.EndUndoStep(changed ? 1 : 0);
    return changed ? repaint::kStaff : repaint::kNothing;
}

int RelayoutRecordAt(CEMFEditScore& score, int x, int y) {
    // Works only while the left button is held; otherwise the call counts as not handled.
    if (!IsKeyDown(kVkLButton)) return repaint::kNotHandled;
    score.SelectContext();
    POINT point{x, y};
    const int offset = HitTestSymbol(score, 0, &point);
    const std::uint8_t* record = offset >= 0 ? CScoreElement(&score, 0, offset).GetData() : nullptr;
    if (!record) return repaint::kNothing;
    // With Show Hidden on, the click changes the record's hidden state and returns, so nothing is
    // laid out.
    if (ShowHiddenOn()) {
        SetRecordHidden(score, 0, offset, 2);
        return repaint::kAll;
    }
    // Read before any layout, so that clefs, keys and time signatures are given the x they already
    // have.
    const int recordX = RecordBoxRect(record).left;
    switch (RecordTag(record)) {
        case tag::kRepe: LayoutRepeatSign(score, offset); break;
        case tag::kVrte:
        case tag::kGrcn:
        case tag::kStem:
        case tag::kNote: {
            // A kVrte or kGrcn record is itself the chord to lay out; for a stem or a note, the
            // scan supplies the offset of the chord it belongs to.
            const CStemScan scan(&score, 0, offset);
            const int chord = RecordTag(record) == tag::kVrte || RecordTag(record) == tag::kGrcn ? offset : scan.m_nChord;
            score.BeginUndoStep(undo::kStaff);
            const int laid = LayoutChord(&score, chord, 1, 0, 0);
            // A negative answer from LayoutChord closes the undo step as unchanged.
            score.EndUndoStep(laid >= 0 ? 1 : 0);
            break;
        }
        case tag::kClef: LayoutClef(score, offset, recordX, 0); break;
        case tag::kKysg: LayoutKeySignature(score, offset, recordX, 0); break;
        case tag::kTmsg: LayoutTimeSignature(score, offset, recordX, 0); break;
        case tag::kArpg: UpdateArpeggioAt(score, offset); break;
        case tag::kTupl:
            LayoutTuplet(score, offset, 0);
            // Follows the clicked tuplet's own layout, so the row's tuplets are laid out with its
            // new shape in place.
            LayoutRowTuplets(score, 0);
            break;
        case tag::kBarl: LayoutBarline(score, offset); break;
        case tag::kTemp: LayoutTempo(score, offset); break;
        case tag::kDyns: LayoutDynamic(score, offset); break;
        // Other records have no layout here and ask for no repaint.
        default: return repaint::kNothing;
    }
    return repaint::kAll;
}

}  // namespace lyr
