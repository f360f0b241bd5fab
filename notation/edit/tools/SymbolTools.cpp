// The line-symbol and glyph-symbol tools in every edit mode, and the boxes
// of their records.

#include "notation/edit/tools/SymbolTools.h"

#include "model/elements/ElementGroups.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/elements/TaggedElements.h"
#include "model/vov/TagSets.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RecordOrder.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/tools/TempoWarning.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

// Reads the kind as a low-byte-first word, so bytes 0x02 0x01 give 0x0102, or 258. A record of
// fewer than 22 bytes gives -1, which keeps the read inside the record.
int LineKind(RecordBytes record) {
    return record.size() > kLineKindWord + 1 ? (record[kLineKindWord] | (record[kLineKindWord + 1] << 8)) : -1;
}

// Turns a palette tool into its tag and kind. Null means the tool is not in this set; the tool
// routines test for that before they begin an undo step.
const TagSetEntry* ToolEntry(const CTagSet& set, int tool) {
    const int index = set.Contains(static_cast<std::uint16_t>(tool));
    return index < 0 ? nullptr : &set.Entry(index);
}

}  // namespace

// All the checks come before the first write, so a record that fails them returns -1 with its box
// untouched.
int PlaceLineSymbol(CEMFScore& score, int offset, const RECT& rect) {
    const RecordSpan record = RowRecord(score, 0, offset);
    CStaffGeometry g;
    if (record.empty() || SpannerMarkSet().Find(RowTag(score, 0, offset), LineKind(record)) < 0 ||
        !g.Init(&score, 0, nullptr)) {
        return -1;
    }
    const int s = g.m_nSpacing;
    RECT box = BoxRect(record);
    // The direction is read from the corners as they were drawn, so the caller has to pass the
    // rectangle before normalising it. With a spacing of 8 an upward drag gives top 56 and bottom
    // 72, any other gives -40 and -24. DrawLineSymbol later takes the sign of the top to decide
    // which way the closing hook turns.
    const bool upwards = rect.top > rect.bottom;
    box.top = upwards ? 7 * s : -5 * s;
    box.bottom = upwards ? 9 * s : -3 * s;
    // Just top and bottom were replaced; left and right keep the extent that the insertion stored.
    SetBox(record, box);
    SetField(record, rec::hdr::kAnchor, 0);
    return offset;
}

// The symbol is looked up from the kind in byte 16, so that byte must already hold the new kind
// when this is called. The top-left corner stays put and the other two sides follow from the
// glyph's size. The 17-byte minimum covers the read of byte 16.
int PlaceGlyphSymbol(CEMFScore& score, int row, std::uint32_t tag, int offset) {
    const RecordSpan record = RowRecord(score, row, offset);
    if (record.size() < 17 || RowTag(score, row, offset) != tag) return -1;
    const int index = SingleByteMarkSet().Find(tag, record[16]);
    CStaffGeometry g;
    if (index < 0 || !g.Init(&score, row, nullptr)) return -1;
    const SIZE size = SymbolMetrics(&g).GlyphSize(SingleByteMarkSet().Entry(index).symbol);
    RECT box = BoxRect(record);
    box.right = box.left + size.cx;
    box.bottom = box.top + size.cy;
    SetBox(record, box);
    // Integer division: a glyph 13 wide stores 6.
    SetField(record, rec::hdr::kAnchor, size.cx / 2);
    return offset;
}

// Wraps the step so that the notice comes up after the edit has been finished. A nonzero result of
// any kind counts, so deleting or reshaping a ritenuto or accelerando warns just as inserting one
// does.
int EditingInsertionTools::LineSymbolTool(CEMFEditScore& score, int tool, const RECT& rect) {
    const int result = LineSymbolToolStep(score, tool, rect);
    const TagSetEntry* entry = ToolEntry(SpannerMarkSet(), tool);
    if (result != 0 && entry && (entry->tag == tag::kRitt || entry->tag == tag::kAcct)) WarnTempoControllerStale();
    return result;
}

// Once the tool is known, the cases leave by break and not by return, so that control always
// reaches step.Finish with the repaint code. The result stays 0 until an edit has succeeded.
int EditingInsertionTools::LineSymbolToolStep(CEMFEditScore& score, int tool, const RECT& rect) {
    const TagSetEntry* entry = ToolEntry(SpannerMarkSet(), tool);
    if (!entry) return 0;
    InsertionStep step(score);
    step.Begin(undo::kStaff);
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert:
        case editmode::kChange: {
            // A click on a symbol with the same tag inserts nothing, which avoids stacking a
            // duplicate on it.
            CSpannerGroup existing = CSpannerGroup::CSpannerGroupForScore(&score, 0);
            if (existing.FindAtPoint(rect.left, rect.top, entry->tag) >= 0) break;
            // The insertion gets ordered corners, while PlaceLineSymbol below gets the raw
            // rectangle, whose corner order tells above from below.
            const RECT drawn = Normalised(rect);
            const int offset = CSpannerGroup::CSpannerGroupForScore(&score, 0).Insert(entry->tag, entry->kind, -1, &drawn);
            if (offset < 0) break;
            step.Wrote();
            if (HideModeOn()) SetRecordHidden(score, 0, offset, 1);
            PlaceLineSymbol(score, offset, rect);
            result = repaint::kStaff;
            break;
        }
        case editmode::kDeleteGroup: {
            CSpannerGroup group = CSpannerGroup::CSpannerGroupForScore(&score, 0);
            if (!group.DeleteAt(entry->tag, rect.left, rect.top)) break;
            result = repaint::kStaff;
            break;
        }
        case editmode::kEditShape: {
            const int dragged = DraggedRecord(score);
            if (dragged < 0) break;
            // The group is built from the dragged record's own tag, not from the tool's entry, so
            // the selected line-symbol tool need not match what is dragged.
            CSpannerGroup group(RowTag(score, 0, dragged), &score, 0, dragged);
            if (group.IsEmpty()) break;
            if (group.MoveTo(group.BeginTag(), Normalised(rect)) < 0) break;
            result = repaint::kSystem;
            break;
        }
        default: break;
    }
    // The staff is rendered again before the step is finished, and skipped when nothing changed.
    if (result != 0) RenderRowStaff(score);
    return step.Finish(result);
}

int EditingInsertionTools::GlyphSymbolTool(CEMFEditScore& score, int tool, const RECT& rect) {
    const TagSetEntry* entry = ToolEntry(SingleByteMarkSet(), tool);
    if (!entry) return 0;
    InsertionStep step(score);
    step.Begin(undo::kStaff);
    CTaggedElement handle(entry->tag, &score, 0, -1);
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert: {
            // The record starts with an empty box at the click; PlaceGlyphSymbol then widens it
            // from that corner to the glyph's size. Unlike the searches below, an offset of 0
            // counts as failure here.
            const int offset = handle.Insert(RECT{rect.left, rect.top, rect.left, rect.top}, entry->kind);
            if (offset <= 0) break;
            step.Wrote();
            if (HideModeOn()) SetRecordHidden(score, 0, offset, 1);
            PlaceGlyphSymbol(score, 0, entry->tag, offset);
            result = repaint::kRecord;
            break;
        }
        case editmode::kChange: {
            const int offset = handle.FindAtPoint(rect.left, rect.top);
            if (offset < 0) break;
            // The kind has to be written before PlaceGlyphSymbol runs, because that looks up the
            // glyph, and so the box size, from this byte.
            RowRecord(score, 0, offset)[16] = static_cast<std::uint8_t>(entry->kind);
            // The repaint code returned here stands for the current record, so the changed record
            // must be made current or another one would be repainted.
            CursorRow(score.GetData(), kEditRow).SetCurrentRecord(offset);
            PlaceGlyphSymbol(score, 0, entry->tag, offset);
            result = repaint::kRecord;
            break;
        }
        case editmode::kDeleteGroup: {
            const int offset = handle.FindAtPoint(rect.left, rect.top);
            if (offset < 0) break;
            // The search returns an offset, and the handle is set to it so that Delete works on
            // the record that was hit.
            handle.SetPosition(&score, 0, offset);
            if (handle.Delete() < 0) break;
            result = repaint::kStaff;
            break;
        }
        case editmode::kEditShape: {
            const int dragged = DraggedRecord(score);
            // In contrast to the line symbols, the dragged record must carry the tool's own tag;
            // otherwise nothing is moved.
            if (dragged < 0 || RowTag(score, 0, dragged) != entry->tag) break;
            MoveRecordIntoOrder(score, 0, dragged, -1, 1);
            result = repaint::kSystem;
            break;
        }
        default: break;
    }
    if (result != 0) RenderRowStaff(score);
    return step.Finish(result);
}

}  // namespace lyr
