/*
 * Adds the end barlines of a staff, lays out barlines and signature columns again, and applies the
 * clicks of the two ending tools. Relayout first collects the offsets of a tag and then lays the
 * records out, which relies on layout leaving the records in place. Barline walks move row 0 and
 * hold a CScorePos meanwhile, whereas signature columns are walked on a scratch row synchronised
 * from row 0. An ending click puts its changes in one undo step and then rebuilds the MIDI link.
 */
#include "notation/edit/operations/BarlineOperations.h"

#include <algorithm>

#include "model/score/EMFScore.h"
#include "model/score/EditModeBits.h"
#include "model/score/ScorePos.h"
#include "notation/edit/layout/BarlineLayout.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/records/EditOperationHooks.h"
#include "notation/edit/records/HitTesting.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/records/StemWalks.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/core/MessageSink.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/MeasureNumbers.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kSingleBarline = 129;

// Offsets of the records of `tag` in row 0's staff, in stream order.
std::vector<int> OffsetsOfTag(CEMFScore& score, int row, std::uint32_t tag) {
    // Works on whichever row the caller names: the barline routines pass 0, RelayoutColumn passes
    // 3.
    score.SelectContext();
    const StaffStreamView view = RowStream(score, row);
    std::vector<int> found;
    for (int at = 0; at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
        if (view.TagAt(at) == tag) found.push_back(at);
    }
    return found;
}

int InsertEndBarline(CEMFScore& score, int x, int y) {
    score.SelectContext();
    const int offset = EmfInsertBarlineAtPoint(score.GetData(), PackStaffPoint(x, y), kSingleBarline);
    // Only the low 16 bits are the record's offset, so 0xFFFF there counts as a failure just like
    // a negative result.
    if (offset < 0 || (offset & 0xFFFF) == 0xFFFF) return -1;
    if (RowTag(score, 0, offset & 0xFFFF) == tag::kBarl) LayoutBarline(score, offset & 0xFFFF);
    return offset & 0xFFFF;
}

}  // namespace

int AddStaffEndBarlines(CEMFScore& score) {
    CScorePos keep(&score, 0, 0);
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr)) return 1;
    InsertEndBarline(score, geometry.m_nLeft, geometry.m_nTop);
    // The right barline is placed one drawing unit inside the staff: left 100, width 600 and unit
    // 2 give x 698.
    InsertEndBarline(score, geometry.m_nLeft + geometry.m_nWidth - geometry.m_nUnit, geometry.m_nTop);
    return 1;
}

int RelayoutStaffBarlines(CEMFScore& score) {
    // Laying out a barline does not move records, so the offsets stay good.
    for (const int offset : OffsetsOfTag(score, 0, tag::kBarl)) LayoutBarline(score, offset);
    return 1;
}

int RelayoutBarlinesInLevel(CEMFScore& score, int level) {
    CScorePos keep(&score, 0, 0);
    // Levels above 64 cover just the current staff, 16 covers every part, and the remaining values
    // cover the systems of the current part.
    if (level > 64) return RelayoutStaffBarlines(score);
    // The first staff of every system (a system without staves has no barlines).
    auto systemsOfPart = [&] {
        ForEachSystemOfPart(score, [&] {
            if (score.SeekStaff(0, 0)) RelayoutStaffBarlines(score);
        });
    };
    if (level == 16) {
        const int parts = score.GetPartCount(0);
        for (int part = 0; part < parts; ++part) {
            score.ReleaseLevel(0, 16);
            if (!score.SeekPart(0, part)) break;
            systemsOfPart();
        }
    } else {
        systemsOfPart();
    }
    return 1;
}

namespace {

// Gives the signature's counterparts in the other staves the same x. The answer is -1 only for a
// negative offset; a record of another tag returns the offset with nothing laid out.
int RelayoutColumn(CEMFScore& score, int offset, std::uint32_t tag,
                   int (*layout)(CEMFScore&, int, int, int)) {
    if (offset < 0) return -1;
    const RecordSpan record = RowRecord(score, 0, offset);
    if (record.empty() || RecordTag(record.data()) != tag) return offset;
    // Records of one column are recognised by this shared id, and the x of the given record is the
    // one all of them receive.
    const int id = GetField(record, rec::U16(16));
    const int x = GetField(record, rec::hdr::kBoxLeft);
    // Staves are then sought on the scratch row, so row 0 stays on the staff being edited.
    score.SyncRow(kScratchRow, kEditRow, 128);
    const int staves = score.GetStaffCount(3);
    for (int staff = 0; staff < staves; ++staff) {
        if (!score.SeekStaff(3, staff)) break;
        for (const int at : OffsetsOfTag(score, 3, tag)) {
            // The first record with the id ends the search in this staff; the break leaves the
            // inner loop only, and the next staff follows.
            if (GetField(RowRecord(score, 3, at), rec::U16(16)) != id) continue;
            layout(score, at, x, 3);
            break;
        }
    }
    return offset;
}

}  // namespace

int RelayoutKeySignatureColumn(CEMFScore& score, int offset) {
    return RelayoutColumn(score, offset, tag::kKysg, &LayoutKeySignature);
}

int RelayoutTimeSignatureColumn(CEMFScore& score, int offset) {
    return RelayoutColumn(score, offset, tag::kTmsg, &LayoutTimeSignature);
}

int EndingToolClick(CEMFScore& score, int tool, int x, int y) {
    if (tool != tool::kEndingStart && tool != tool::kEndingEnd) return 0;
    const int offset = BarlineAcrossSystem(score, x, y);
    if (offset < 0) return 0;
    // The low four bits belong to the start of an ending and the high four to its end, so one
    // barline can carry both.
    const int mask = tool == tool::kEndingStart ? 0x0F : 0xF0;
    score.BeginUndoStep(128);
    int result = 0;
    const RecordSpan barline = RowRecord(score, 0, offset);
    // Fetched before any change, because the store edits below address the barline by this key and
    // not by its offset.
    const int key = EmfBarlineKey(score.GetData(), kEditRow, barline);
    const int endings = GetField(barline, rec::barl::kEndings);
    const int mode = ToolState().ToolState() & editmode::kClassMask;
    if (mode == editmode::kInsert || mode == editmode::kChange) {
        CStaffGeometry geometry;
        geometry.Init(&score, 0, nullptr);
        const RECT box = BoxRect(barline);
        // Too close to the right end means within one staff height: with width 600 and height 32,
        // a barline whose right edge is at 570 leaves 30 and is refused.
        if (tool == tool::kEndingStart && geometry.m_nWidth - box.right <= geometry.m_nHeight) {
            EngineMessageBox("This is the last barline in system.\nTry the first barline in next system.",
                             kCaptionWarning, MsgIcon::Exclamation);
        } else {
            int count = std::max(1, GetField(barline, rec::barl::kEndingCount));
            // A cancelled dialog leaves result at 0, so the undo step is closed as one without
            // changes.
            if (EditOperations().RepeatsDialog(count)) {
                SetBarlineEndings(score, key, endings | mask, count);
                RenumberEndings(score);
                // The endings are read from the record again, since renumbering may have altered
                // what was written just before.
                SetBarlineKind(score, key, GetField(RowRecord(score, 0, offset), rec::barl::kEndings));
                LayoutBarline(score, offset);
                result = kRepaintAll;
                // Here endings is still the value from before the click, so the palette switches
                // to the partner tool only if the low half was empty then.
                if ((endings & 0x0F) == 0)
                    EditOperations().SelectPaletteTool(tool == tool::kEndingStart ? tool::kEndingEnd : tool::kEndingStart);
            }
        }
    } else if (mode == editmode::kDeleteGroup) {
        // Clears only the half of the clicked tool: 0x35 becomes 0x30 with the start tool and 0x05
        // with the end tool.
        SetBarlineEndings(score, key, endings & ~mask, 0);
        RenumberEndings(score);
        SetBarlineKind(score, key, GetField(RowRecord(score, 0, offset), rec::barl::kEndings));
        result = kRepaintAll;
    }
    // Every path after BeginUndoStep must come through here, including a refused click or a mode
    // that changes nothing.
    score.EndUndoStep(result != 0 ? 1 : 0);
    score.SelectContext();
    ScoreMidiCalls().RebuildLink(score.GetHeader(), score.GetData());
    return result;
}

}  // namespace lyr
