// The repeat sign, tempo word and dynamics tools in every edit mode.

#include <algorithm>
#include <vector>

#include "model/elements/RecordAccess.h"
#include "model/elements/StaffScans.h"
#include "model/vov/TagSets.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RecordOrder.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/tools/TempoWarning.h"
#include "notation/layout/SymbolMetrics.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kTempoWordFirstGlyph = 1000;  // "Lento" .. "Prestissimo"
// Dynamics kinds that InsertDynamic accepts only on a stem and shifts left of its chord.
constexpr int kSforzatoCode = 11, kSforzandoCode = 12;
constexpr int kLiftTries = 5;

// Looks the tool up in a symbol set for its store code and glyph. Null means the tool has no
// entry, and both callers then return 0 before opening an undo step.
const TagSetEntry* EntryOfTool(const CTagSet& set, int tool) {
    const int index = set.Contains(static_cast<std::uint16_t>(tool));
    return index < 0 ? nullptr : &set.Entry(index);
}

// Edit Shape: the dropped record of `tag` put into stream order.
int DropIntoOrder(CEMFEditScore& score, std::uint32_t tag, int result) {
    const int dragged = DraggedRecord(score);
    // Each mark tool completes drops of its own record kind; a dragged record with another tag
    // stays put and the tool answers 0.
    if (dragged < 0 || RowTag(score, 0, dragged) != tag) return repaint::kNothing;
    MoveRecordIntoOrder(score, 0, dragged, -1, 1);
    return result;
}

// Centres (staff x) of the barlines of row 0's staff, in stream order.
std::vector<int> BarlineCentres(CEMFEditScore& score) {
    // Centres are measured from the staff's left edge, so callers take m_nLeft off a page x before
    // comparing. A box from 100 to 104 gives 102. Without a stream the list is empty.
    std::vector<int> centres;
    const StaffStreamView view = RowStream(score, 0);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kBarl) continue;
        const CShortRect box = view.BoxAt(at);
        centres.push_back((box.left + box.right) / 2);
    }
    return centres;
}

// The sign's box: glyph sized, then lifted clear of the elements that hold
// its centre (at most five times).
void PlaceRepeatSign(CEMFEditScore& score, const CStaffGeometry& g, int offset, int centreX, SIZE glyph,
                     bool lastMeasure) {
    const int s = g.m_nSpacing;
    RECT box{centreX - glyph.cx / 2, 0, centreX - glyph.cx / 2 + glyph.cx, 0};
    // The last-measure sign is centred on the staff's height; other signs end three spacings above
    // its top line. With spacing 10 and a glyph 30 high, the box runs from -60 to -30.
    box.top = lastMeasure ? (g.m_nHeight - glyph.cy) / 2 : -3 * s - glyph.cy;
    box.bottom = box.top + glyph.cy;
    const StaffStreamView view = RowStream(score, 0);
    // Each lift starts a new scan of the whole stream, because the moved centre may now fall
    // inside an element that was passed over before. The limit ends the search on a crowded staff,
    // and the box then stays where the last lift put it.
    for (int tries = 0; tries < kLiftTries; ++tries) {
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        int blocker = -1;
        for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
            // The sign's own record would hold its own centre and is left out, as are records
            // shorter than 16 bytes, before their box is read.
            if (at == offset || view.LengthAt(at) < 16) continue;
            const CShortRect other = view.BoxAt(at);
            if (cx >= other.left && cx < other.right && cy >= other.top && cy < other.bottom) {
                blocker = other.top;
                break;
            }
        }
        if (blocker == -1) break;
        // Brings the bottom edge one spacing above the blocker's top. With spacing 10, a blocker
        // top of -50 and a bottom of -30, the shift is -30 and the new bottom -60.
        MoveRectY(box, blocker - s - box.bottom);
    }
    SetBox(RowRecord(score, 0, offset), box);
}

// Inserts at the page point but works out the final position in staff coordinates. The
// last-measure sign goes midway between the barlines around the click; every other sign is centred
// on a barline. Returns 0 with nothing stored when no barline fits or the store refuses.
int InsertRepeatSignAt(CEMFEditScore& score, const CStaffGeometry& g, int code, int symbol, POINT point,
                       InsertionStep& step) {
    const int s = g.m_nSpacing, h = g.m_nHeight;
    const bool lastMeasure = code == kRepeatLastMeasure;
    int x = point.x - g.m_nLeft;
    const std::vector<int> barlines = BarlineCentres(score);
    int onBarline = -1;
    if (!lastMeasure) {
        // Signs tied to a barline are accepted on staff 0 alone, and the click must lie within one
        // spacing of a barline's centre. If several qualify, the last in stream order wins.
        if (score.GetCurStaff(0) != 0) return 0;
        for (const int centre : barlines) {
            if (std::abs(centre - x) <= s) onBarline = centre;
        }
        if (onBarline < 0) return 0;
    }
    // Pulls a click near either end inside the staff before the measure is looked up. With height
    // 40 and width 1000, x = 5 becomes 20. The store call below still gets the unclamped point.
    x = std::clamp(x, h / 2, g.m_nWidth - h / 2);
    int before = 0, after = g.m_nWidth;
    // Finds the measure around x, with the staff's ends standing in for missing barlines. Barlines
    // at 300 and 600 with x = 400 give a centre of 450. Stopping at the first centre beyond x
    // relies on barlines standing in the stream from left to right.
    for (const int centre : barlines) {
        if (centre <= x) before = centre;
        if (centre > x) {
            after = centre;
            break;
        }
    }
    const int centreX = lastMeasure ? (before + after) / 2 : onBarline;
    const int offset = StoreOffset(EmfInsertRepeatSign(score.GetData(), PackStaffPoint(point.x, point.y), code));
    if (offset < 0) return 0;
    step.Wrote();
    const SIZE glyph = SymbolMetrics(&g).GlyphSize(symbol);
    InitRecordPoint(RowRecord(score, 0, offset), g.m_nLeft + centreX - glyph.cx / 2, point.y - glyph.cy / 2,
                    g.m_nLeft, g.m_nTop, glyph.cx / 2);
    if (HideModeOn()) SetRecordHidden(score, 0, offset, 1);
    // Comes last because it overwrites the record's box with the final, lifted one.
    PlaceRepeatSign(score, g, offset, centreX, glyph, lastMeasure);
    return repaint::kRecord;
}

}  // namespace

int EditingInsertionTools::InsertRepeatSign(CEMFEditScore& score, int tool, const RECT& rect) {
    InsertionStep step(score);
    // The entry supplies both the code the store keeps and the glyph that sizes the sign.
    const TagSetEntry* entry = EntryOfTool(RepeatSignSet(), tool);
    if (!entry || !step.HasStaff()) return 0;
    step.Begin(undo::kStaff);
    const std::int32_t packed = PackStaffPoint(rect.left, rect.top);
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert:
            result = InsertRepeatSignAt(score, step.geometry, entry->kind, entry->symbol, POINT{rect.left, rect.top},
                                        step);
            break;
        case editmode::kChange: {
            const int offset = StoreOffset(EmfSetRepeatSignAtPoint(score.GetData(), packed, entry->kind));
            // A negative offset means the store changed no sign at the point, so the step ends
            // with nothing to repaint.
            if (offset < 0) break;
            LayoutRepeatSign(score, offset);
            result = repaint::kSystem;
            break;
        }
        case editmode::kDeleteGroup:
            if (StoreOffset(EmfDeleteRepeatSignAtPoint(score.GetData(), packed)) >= 0) result = repaint::kStaff;
            break;
        case editmode::kEditShape: result = DropIntoOrder(score, tag::kRepe, repaint::kStaff); break;
        default: break;
    }
    return step.Finish(result);
}

int EditingInsertionTools::InsertTempo(CEMFEditScore& score, int tool, const RECT& rect) {
    InsertionStep step(score);
    // The tempo tools are numbered consecutively from kLento, so the code runs from 1 to 8. The
    // third tool gives code 3 and glyph 1000 + 3 - 1 = 1002.
    const int code = tool - tool::kLento + 1;
    if (code < 1 || code > 8 || !step.HasStaff()) return 0;
    step.Begin(undo::kStaff);
    const std::int32_t packed = PackStaffPoint(rect.left, rect.top);
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert: {
            const int offset = StoreOffset(EmfInsertTempo(score.GetData(), packed, code));
            if (offset < 0 || RowTag(score, 0, offset) != tag::kTemp) break;
            const SIZE glyph = SymbolMetrics(&step.geometry).GlyphSize(kTempoWordFirstGlyph + code - 1);
            // The click marks the word's left edge and its vertical middle, hence half the glyph's
            // height is taken off y and nothing off x.
            InitRecordPoint(RowRecord(score, 0, offset), rect.left, rect.top - glyph.cy / 2, step.geometry.m_nLeft,
                            step.geometry.m_nTop, 0);
            if (HideModeOn()) SetRecordHidden(score, 0, offset, 1);
            LayoutTempo(score, offset);
            result = repaint::kRecord;
            break;
        }
        case editmode::kChange: {
            const int offset = StoreOffset(EmfSetTempoAtPoint(score.GetData(), packed, code));
            if (offset < 0) break;
            LayoutTempo(score, offset);
            result = repaint::kStaff;
            break;
        }
        case editmode::kDeleteGroup:
            if (StoreOffset(EmfDeleteTempoAtPoint(score.GetData(), packed)) >= 0) result = repaint::kStaff;
            break;
        case editmode::kEditShape: result = DropIntoOrder(score, tag::kTemp, repaint::kStaff); break;
        default: break;
    }
    // Covers all four edit modes, dropping a dragged word included, and stays silent when nothing
    // was done.
    if (result != 0) WarnTempoControllerStale();
    return step.Finish(result);
}

int EditingInsertionTools::InsertDynamic(CEMFEditScore& score, int tool, const RECT& rect) {
    InsertionStep step(score);
    const TagSetEntry* entry = EntryOfTool(DynamicsSet(), tool);
    if (!entry || !step.HasStaff()) return 0;
    const int code = entry->kind;
    step.Begin(undo::kStaff);
    // Not const, because inserting the two stem-bound kinds moves it. The other modes use the
    // click as it is.
    int x = rect.left;
    const int y = rect.top;
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert: {
            if (code == kSforzatoCode || code == kSforzandoCode) {
                CStaffScan scan;
                scan.Init(&score, 0);
                const int stem = scan.FindStemAt(x, y);
                // These two kinds need a stem under the click; without one nothing is stored.
                if (stem < 0) break;
                const int chord = scan.LastChordAtOrBefore(stem);
                if (chord < 0) {
                    // With no chord record to measure from, the sign moves one and a half spacings
                    // left, 15 units at spacing 10.
                    x -= 3 * step.geometry.m_nSpacing / 2;
                } else {
                    // The chord's box is in staff coordinates, so m_nLeft is added to compare it
                    // with the page x. The limit lies one unit left of the chord: staff left 100,
                    // box left 200 and unit 2 give 298.
                    const int limit = step.geometry.m_nLeft + BoxRect(RowRecord(score, 0, chord)).left -
                                      step.geometry.m_nUnit;
                    // A click at 310 moves to the limit, 298. A click already left of it, say at
                    // 290, still moves by the minimum of 1, to 289.
                    x -= std::max(1, x - limit);
                }
            }
            const int offset = StoreOffset(EmfInsertDynamic(score.GetData(), PackStaffPoint(x, y), code));
            if (offset < 0 || RowTag(score, 0, offset) != tag::kDyns) break;
            const SIZE glyph = SymbolMetrics(&step.geometry).GlyphSize(entry->symbol);
            // Uses the shifted x, the same one the store was given, so record and drawing position
            // agree.
            InitRecordPoint(RowRecord(score, 0, offset), x, y - glyph.cy / 2, step.geometry.m_nLeft,
                            step.geometry.m_nTop, -step.geometry.m_nSpacing);
            if (HideModeOn()) SetRecordHidden(score, 0, offset, 1);
            LayoutDynamic(score, offset);
            result = repaint::kRecord;
            break;
        }
        case editmode::kChange: {
            const int offset = StoreOffset(EmfSetDynamicAtPoint(score.GetData(), PackStaffPoint(x, y), code));
            if (offset < 0) break;
            LayoutDynamic(score, offset);
            result = repaint::kRecord;
            break;
        }
        case editmode::kDeleteGroup:
            if (StoreOffset(EmfDeleteDynamicAtPoint(score.GetData(), PackStaffPoint(x, y))) >= 0) {
                // Deleting a dynamic repaints everything, whereas inserting or changing one
                // repaints just its record.
                result = repaint::kAll;
            }
            break;
        case editmode::kEditShape: result = DropIntoOrder(score, tag::kDyns, repaint::kStaff); break;
        default: break;
    }
    // The velocity graphs follow the dynamics.
    if (result != 0) score.RefreshControllers(1);
    // The step is closed after the controllers are refreshed, so anything that refresh stores
    // belongs to the same undo step as the mark.
    return step.Finish(result);
}

}  // namespace lyr
