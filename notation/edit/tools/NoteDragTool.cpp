/*
 * Turns a mouse drag into vertical moves of notes and rests. Begin decides between a single drag
 * and a drag of the whole selection, Move writes the preview straight into the score's records,
 * and End finishes the drag. A single note gets its old step back, since the caller performs the
 * real move. A selection is first collected per staff, then previewed by a shared step delta, and
 * finally committed through the store inside the undo step that Begin opened. The collected
 * offsets stay usable only while no record is inserted or removed, which is why the preview
 * changes bytes in place.
 */
#include "notation/edit/tools/NoteDragTool.h"

#include <algorithm>
#include <cmath>

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "notation/edit/records/ChordLookups.h"
#include "notation/edit/records/DragModes.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/edit/records/StemWalks.h"
#include "notation/edit/operations/TieLinking.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/NotePlacement.h"
#include "platform/core/KeyState.h"
#include "platform/gfx/GdiGeometry.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/NotesAtPoint.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace ndrag {
// These two bits of a note's head byte say that the head is drawn on a neighbouring staff.
constexpr int kOnNextStaff = 0x10;
constexpr int kOnPreviousStaff = 0x20;
// The step that a height of zero below the staff top converts to. Subtracting it turns a converted
// distance into a number of steps.
constexpr int kTopStep = 136;
constexpr int kStemBytes = 36;
const int kNoteBytes = TypeSize(kTypeNote);
// Tested in byte 5 of a stem record, while kStaffSelected is tested in the flags of the staff
// level.
constexpr std::uint8_t kSelected = 0x01;
constexpr std::uint8_t kStaffSelected = 0x80;

// The high four bits tell notes from a rest: 0x30 has notes, 0x0F is a rest.
bool HasNotes(const std::uint8_t* stem) { return (stem[rec::stem::kStemBits.offset] & 0xF0) != 0; }
// A 16-bit id, low byte first: bytes 0x02 0x01 give 0x0102, or 258.
int TieId(const std::uint8_t* tie) { return tie[16] | tie[17] << 8; }

// The centre of a note's head, staff coordinates.
POINT HeadCentre(const std::uint8_t* note, const std::uint8_t* stem, const CStaffGeometry& geometry) {
    return NoteheadAnchor(RecordBytes(note, kNoteBytes), RecordBytes(stem, kStemBytes), geometry);
}

// Moves a record's box vertically by `dy`, keeping its extra word.
void MoveBoxBy(CScoreElement& record, int dy) {
    RECT box{};
    const int extra = record.GetRect(&box);
    box.top += dy;
    box.bottom += dy;
    record.SetRect(box, extra);
}
}  // namespace ndrag

// The area grows through the whole drag, so it covers the places the heads and rests have left as
// well as where they are now.
void NoteDragTool::Join(const RECT& area) { m_redraw = UnionRects(m_redraw, area); }

// Builds the head's rectangle around its centre, shifted from staff to page coordinates. With a
// spacing of 10 and a centre at page point (100, 50) it starts as 90 to 110 across and 45 to 55
// down, before the widening and the final inflation. An offset that no longer holds the expected
// record gives an empty rectangle. The geometry is passed in because a head may be measured on
// another staff than the one holding its record.
RECT NoteDragTool::HeadArea(const CStaffGeometry& geometry, int stem, int note, int row) const {
    const std::uint8_t* stemRecord = CScoreElement(m_score, row, stem).GetIf(tag::kStem, ndrag::kStemBytes);
    const std::uint8_t* noteRecord = CScoreElement(m_score, row, note).GetIf(tag::kNote, ndrag::kNoteBytes);
    if (!stemRecord || !noteRecord) return RECT{};
    const POINT centre = ndrag::HeadCentre(noteRecord, stemRecord, geometry);
    const int spacing = geometry.m_nSpacing;
    RECT head{geometry.m_nLeft + centre.x - spacing, geometry.m_nTop + centre.y - spacing / 2,
              geometry.m_nLeft + centre.x + spacing, geometry.m_nTop + centre.y + spacing / 2};
    if (noteRecord[rec::note::kAccidental.offset] > 3) head.left -= spacing;
    const int dots = stemRecord[rec::stem::kDots.offset] & 0x0F;
    // Each dot adds 16 percent of the staff height, rounded: a height of 40 gives 690 / 100 = 6,
    // so two dots add 12.
    if (dots) head.right += ((geometry.m_nHeight * 16 + 50) / 100) * dots;
    return InflatedBy(head, spacing);
}

POINT NoteDragTool::StartHeadPoint() const {
    if (!DraggingNote()) return PressPoint();
    const std::uint8_t* stem = CScoreElement(m_score, 0, m_stem).GetIf(tag::kStem, ndrag::kStemBytes);
    const std::uint8_t* note = CScoreElement(m_score, 0, m_note).GetIf(tag::kNote, ndrag::kNoteBytes);
    if (!stem || !note) return PressPoint();
    const POINT centre = ndrag::HeadCentre(note, stem, m_geometry);
    // The height comes from m_start because the preview has already overwritten the step in the
    // record.
    return POINT{m_geometry.m_nLeft + centre.x, m_geometry.m_nTop + m_geometry.StepY(m_start, 0)};
}

// Starts a drag only in Change mode with the left button down, on a staff with more than one line,
// and with a stem under the point. An unselected stem leads to a single drag and a selected one to
// a drag of the selection. The drag exists only once m_active is set, which happens last on each
// path that succeeds.
int NoteDragTool::Begin(CEMFScore& score, int x, int y) {
    const int state = ToolState().ToolState();
    if (!(state & editmode::kChange) || !IsKeyDown(kVkLButton)) return 0;
    score.SelectContext();
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr) || geometry.m_nLines <= 1 || geometry.m_bOneLine) return 0;
    CStemScan hit;
    if (!hit.BeginAt(&score, 0, x, y) || hit.m_nStem < 0) return 0;
    const std::uint8_t* stem = CScoreElement(&score, 0, hit.m_nStem).GetIf(tag::kStem, ndrag::kStemBytes);
    if (!stem) return 0;
    m_score = &score;
    m_pressX = x;
    m_pressY = y;
    m_multi = false;
    m_stem = hit.m_nStem;
    m_note = hit.m_nNote;
    m_geometry = geometry;
    const bool moveMode = ShiftMoveModeOn(state);
    if (!(stem[5] & ndrag::kSelected)) {
        // A rest has no step, so m_start holds the top of its box instead and m_note stays -1.
        // Move and End tell the two kinds of single drag apart by that.
        if (!ndrag::HasNotes(stem) && moveMode) {
            m_note = -1;
            m_start = BoxOf(stem).top;
            RECT page{};
            CScoreElement(&score, 0, m_stem).GetPageRect(&page);
            m_redraw = page;
            m_active = true;
            return 1;
        }
        if (m_note >= 0 && (moveMode || IsToolOn(tool::kCluster))) {
            const std::uint8_t* note = CScoreElement(&score, 0, m_note).GetIf(tag::kNote, ndrag::kNoteBytes);
            if (!note) return 0;
            m_start = note[rec::note::kStep.offset];
            const int side = note[rec::note::kHead.offset];
            if (side & (ndrag::kOnNextStaff | ndrag::kOnPreviousStaff)) {
                // The head sits on the neighbouring staff: its steps are measured there.
                score.SyncRow(kScratchRow, kEditRow, layout::kDepthStaff);
                // If there is no such staff, the geometry of the edited staff stays in use. The
                // next staff wins when both bits are set.
                if (score.SeekStaff(kScratchRow, (side & ndrag::kOnNextStaff) ? kSeekNext : -1)) {
                    m_geometry.Init(&score, kScratchRow, nullptr);
                }
            }
            // The records are still read through row 0, which holds the note; only the geometry
            // may belong to the neighbour.
            m_redraw = HeadArea(m_geometry, m_stem, m_note, 0);
            m_active = true;
            return 1;
        }
        m_score = nullptr;
        return 0;
    }
    if (!moveMode) {
        m_score = nullptr;
        return 0;
    }
    m_start = BoxOf(stem).top;
    m_multi = true;
    // The staff pressed on sets the scale: its height turns the mouse distance into steps for all
    // the staves.
    m_pressStaff = score.GetCurStaff(0);
    // Collecting comes before the undo step, so an empty selection returns with no step left open.
    if (!CollectSelection()) {
        Clear();
        return 0;
    }
    // The step covers the system because the selection may lie on several of its staves.
    // CommitSelection closes it.
    score.BeginUndoStep(undo::kSystem);
    m_active = true;
    return 1;
}

// Walks the system's staves on the scratch row and notes the offsets of selected rests, of notes
// on selected stems, and of ties with both ends on such stems. It relies on stream order: a stem
// comes before its notes, and a tie record after the note it belongs to. Nothing in the score is
// changed.
int NoteDragTool::CollectSelection() {
    m_ties.clear();
    m_delta = 0;
    m_staves.clear();
    bool found = false;
    CScorePos keep(m_score, kScratchRow, 0);
    m_score->SyncRow(kScratchRow, kEditRow, layout::kDepthSystem);
    const int count = m_score->GetStaffCount(kScratchRow);
    for (int i = 0; i < count; ++i) {
        // An entry is added even for a staff with nothing to move, because the index in m_staves
        // serves as the staff number later.
        m_staves.emplace_back();
        if (!m_score->SeekStaff(kScratchRow, i)) break;
        StaffLists& lists = m_staves.back();
        lists.geometry.Init(m_score, kScratchRow, nullptr);
        if (!HasFlag(LevelFlags(*m_score, kScratchRow, layout::kLevelStaff), ndrag::kStaffSelected)) continue;
        int stem = -1;
        bool moving = false;
        const std::uint8_t* stemRecord = nullptr;
        int lastStep = -1;
        POINT lastAnchor{};
        ForEachStaffRecord(*m_score, kScratchRow, [&](int offset, const std::uint8_t* record) {
            const std::uint32_t tag = RecordTag(record);
            if (tag == tag::kStem) {
                stem = offset;
                stemRecord = record;
                moving = (record[5] & ndrag::kSelected) != 0;
                if (moving && !ndrag::HasNotes(record)) lists.rests.push_back(offset);
                // Without this reset, a tie record could be attached to a note of an earlier
                // selected stem.
                if (!moving) lastStep = -1;
            } else if (tag == tag::kNote && moving && stemRecord) {
                lists.notes.push_back({stem, offset});
                lastStep = record[rec::note::kStep.offset];
                lastAnchor = ndrag::HeadCentre(record, stemRecord, lists.geometry);
            } else if (tag == tag::kTieb && moving && lastStep >= 0) {
                m_ties.push_back({ndrag::TieId(record), lastAnchor, lastStep, i, false});
            } else if (tag == tag::kTieEnd && moving && lastStep >= 0) {
                // A tie counts as matched when its end carries the same id and follows a moved
                // note of the same staff. A tie whose end stays put remains unmatched, and
                // CommitSelection skips it.
                for (TieEntry& tie : m_ties) {
                    if (tie.id == ndrag::TieId(record) && tie.staff == i) tie.matched = true;
                }
            }
        });
        found |= !lists.rests.empty() || !lists.notes.empty();
    }
    return found ? 1 : 0;
}

int NoteDragTool::Move(int x, int y) {
    if (!m_active) return 0;
    m_score->SelectContext();
    if (m_multi) {
        MoveSelection(x, y);
        return 1;
    }
    if (m_note < 0) {
        if (y == m_pressY) return 0;
        CScoreElement rest(m_score, 0, m_stem);
        const std::uint8_t* record = rest.GetData();
        if (!record) return 0;
        // The target is reckoned from the press, not from the previous call, so repeated moves do
        // not add up errors. With a starting top of 40, a drag of 7 and the box now at 45, the
        // shift is 40 + 7 - 45 = 2.
        ndrag::MoveBoxBy(rest, m_start + (y - m_pressY) - BoxOf(record).top);
        RECT page{};
        rest.GetPageRect(&page);
        Join(InflatedBy(page, m_geometry.m_nSpacing));
        return 1;
    }
    std::uint8_t* note = CScoreElement(m_score, 0, m_note).GetIf(tag::kNote, ndrag::kNoteBytes);
    if (!note) return 0;
    const int step = StaffStepFromY(m_geometry.m_nHeight, y - m_geometry.m_nTop);
    // The step is stored in one byte, so values outside 0 to 255 are refused, as is a move that
    // stays on the same step.
    if (step == note[rec::note::kStep.offset] || step < 0 || step > 255) return 0;
    // The area is joined before and after the step changes, so both the old head and the new one
    // get repainted.
    Join(HeadArea(m_geometry, m_stem, m_note, 0));
    note[rec::note::kStep.offset] = static_cast<std::uint8_t>(step);
    Join(HeadArea(m_geometry, m_stem, m_note, 0));
    return 1;
}

// Previews the whole selection for the current mouse point. Rests move by a distance and notes by
// steps, and each is compared with what was last applied, so only the difference is written.
int NoteDragTool::MoveSelection(int x, int y) {
    const int pressHeight =
        m_pressStaff >= 0 && m_pressStaff < static_cast<int>(m_staves.size())
            ? m_staves[static_cast<std::size_t>(m_pressStaff)].geometry.m_nHeight
            : m_geometry.m_nHeight;
    // A distance that converts to step 138 gives a delta of 2. Positive values go up.
    const int delta = StaffStepFromY(pressHeight, y - m_pressY) - ndrag::kTopStep;
    CScorePos keep(m_score, kScratchRow, 0);
    m_score->SyncRow(kScratchRow, kEditRow, layout::kDepthSystem);
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        StaffLists& lists = m_staves[i];
        if (lists.rests.empty() && lists.notes.empty()) continue;
        if (!m_score->SeekStaff(kScratchRow, static_cast<int>(i))) break;
        // Rests move in proportion to their own staff: dragging 20 on a pressed staff 40 high
        // moves rests by 15 on a staff 30 high. The test avoids a division by zero.
        const int offset = pressHeight > 0 ? static_cast<int>(std::lround(static_cast<double>(y - m_pressY) *
                                                                          lists.geometry.m_nHeight / pressHeight))
                                           : 0;
        if (offset != lists.restOffset) {
            for (int rest : lists.rests) {
                CScoreElement record(m_score, kScratchRow, rest);
                if (!record.GetData()) continue;
                // Only the change since the last call is added: going from an offset of 10 to 15
                // moves the box by 5.
                ndrag::MoveBoxBy(record, offset - lists.restOffset);
                RECT page{};
                record.GetPageRect(&page);
                Join(InflatedBy(page, lists.geometry.m_nSpacing));
            }
            lists.restOffset = offset;
        }
        if (delta != m_delta) {
            for (const MovedNote& moved : lists.notes) {
                CScoreElement handle(m_score, kScratchRow, moved.note);
                std::uint8_t* note = handle.GetIf(tag::kNote, ndrag::kNoteBytes);
                if (!note) continue;
                note[rec::note::kStep.offset] =
                    static_cast<std::uint8_t>(note[rec::note::kStep.offset] - m_delta + delta);
                Join(HeadArea(lists.geometry, moved.stem, moved.note, kScratchRow));
            }
        }
    }
    // Stored only after the loop, because each staff still needs the old delta to undo its
    // previous preview.
    m_delta = delta;
    m_last = POINT{x, y};
    return delta;
}

// The previewed steps go back, and each note is moved through the store
// from the point of its old step to that of its new one, so that its
// pitch, accidentals and ties follow. Notes are found by their points, not
// their offsets, since a move may take a tie record out or put one in. In
// a stem the notes go furthest first, so that none moves onto a step that
// a neighbour still holds.
void NoteDragTool::MoveNotesThroughStore(const StaffLists& lists) {
    struct Head {
        int stem;
        int x;
        int oldStep;
    };
    // All the heads are gathered before the first store call, since the collected offsets hold
    // only until then.
    std::vector<Head> heads;
    heads.reserve(lists.notes.size());
    for (const MovedNote& moved : lists.notes) {
        std::uint8_t* note = CScoreElement(m_score, 0, moved.note).GetIf(tag::kNote, ndrag::kNoteBytes);
        const std::uint8_t* stem = CScoreElement(m_score, 0, moved.stem).GetIf(tag::kStem, ndrag::kStemBytes);
        if (!note || !stem) continue;
        const int oldStep = note[rec::note::kStep.offset] - m_delta;
        // The old step must be back in the record before the store is asked to move the note,
        // because the store looks for the head at its old height.
        note[rec::note::kStep.offset] = static_cast<std::uint8_t>(oldStep);
        const POINT anchor = ndrag::HeadCentre(note, stem, lists.geometry);
        heads.push_back({moved.stem, lists.geometry.m_nLeft + anchor.x, oldStep});
    }
    const bool upward = m_delta > 0;
    // Two notes at 100 and 102 going up by 2 are handled as 102 to 104, then 100 to 102. Going
    // down, the lower one is first.
    std::stable_sort(heads.begin(), heads.end(), [upward](const Head& a, const Head& b) {
        if (a.stem != b.stem) return a.stem < b.stem;
        return upward ? a.oldStep > b.oldStep : a.oldStep < b.oldStep;
    });
    const int top = lists.geometry.m_nTop;
    for (const Head& head : heads) {
        EmfMoveNoteToPoint(m_score->GetData(), PackStaffPoint(head.x, top + lists.geometry.StepY(head.oldStep, 0)),
                           PackStaffPoint(head.x, top + lists.geometry.StepY(head.oldStep + m_delta, 0)));
    }
}

// Makes the preview final. The notes go through the store staff by staff, then the chords are laid
// out again, and only then are the ties made anew, when both ends stand at their new steps. Row 0
// does the work, and its position is put back on return.
void NoteDragTool::CommitSelection() {
    CScorePos keep(m_score, 0, 0);
    const int system = m_score->GetCurSystem(0);
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        StaffLists& lists = m_staves[i];
        if (lists.rests.empty() && lists.notes.empty()) continue;
        if (!m_score->SeekSystem(0, system) || !m_score->SeekStaff(0, static_cast<int>(i))) break;
        if (m_delta != 0 && !lists.notes.empty()) {
            // Playback syncing is switched off around the batch of note moves and must be switched
            // on again after it.
            ScoreMidiCalls().EnableSync(0);
            MoveNotesThroughStore(lists);
            ScoreMidiCalls().EnableSync(1);
        }
        RelayoutRowChords(m_score, 1, 1, 0);
        RenderRowStaff(*m_score);
    }
    if (m_delta != 0) {
        for (const TieEntry& tie : m_ties) {
            if (!tie.matched) continue;
            if (!m_score->SeekSystem(0, system) || !m_score->SeekStaff(0, tie.staff)) continue;
            const CStaffGeometry& geometry = m_staves[static_cast<std::size_t>(tie.staff)].geometry;
            // The start note is found by its point, using the x saved at the collection and its
            // old step plus the delta, because the moves may have shifted record offsets.
            CStemScan left;
            if (!left.BeginAt(m_score, 0, geometry.m_nLeft + tie.anchor.x,
                              geometry.m_nTop + geometry.StepY(tie.step + m_delta, 0)) ||
                left.m_nNote < 0) {
                continue;
            }
            CStemScan right;
            LinkStems(*m_score, left, right, 0, nullptr, 1);
        }
    }
    // Closes the step that Begin opened, passing 1 only when the notes changed step.
    m_score->EndUndoStep(m_delta != 0 ? 1 : 0);
}

// Finishes the drag and clears all its state. A caller that needs the redraw area or the starting
// head point must read them before this call.
int NoteDragTool::End() {
    if (!m_active) return -1;
    m_score->SelectContext();
    if (m_multi) {
        CommitSelection();
        Clear();
        return 0;
    }
    // The view moves the note from its starting point, so the record has to show the starting step
    // again.
    if (m_note >= 0) {
        if (std::uint8_t* note = CScoreElement(m_score, 0, m_note).GetIf(tag::kNote, ndrag::kNoteBytes)) {
            note[rec::note::kStep.offset] = static_cast<std::uint8_t>(m_start);
        }
    }
    SetCursorToRecord(*m_score, 0, m_stem);
    Clear();
    return 1;
}

// Resets everything except the press point, which can still be read after the drag. A second End
// then returns -1, since no drag is active.
void NoteDragTool::Clear() {
    m_score = nullptr;
    m_geometry = CStaffGeometry{};
    m_stem = m_note = -1;
    m_start = 0;
    m_multi = false;
    m_active = false;
    m_redraw = RECT{};
    m_pressStaff = 0;
    m_delta = 0;
    m_staves.clear();
    m_ties.clear();
    m_last = POINT{};
}

}  // namespace lyr
