/*
 * Decides whether a dragged record may stay where it is and, if not, how far it must move back.
 * CheckDragLimits sorts by tag: signatures and chords are held between their neighbours in the
 * stream, other records within the staff's width, and an arpeggio by its own check. The other
 * functions rotate runs of records within a staff, widen chord boxes, convert a box to page units
 * and find the x at which a slur's surroundings begin and end. Boxes are in staff units unless a
 * function adds the staff's corner.
 */
#include "notation/edit/tools/DragLimits.h"

#include <algorithm>
#include <vector>

#include "model/elements/ArpeggioElement.h"
#include "model/elements/RecordAccess.h"
#include "model/score/EditScore.h"
#include "notation/edit/records/RecordOrder.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/StaffGeometry.h"
#include "store/blocks/BlockLayouts.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

bool IsChordTag(std::uint32_t tag) { return tag == tag::kVrte || tag == tag::kGrcn; }

// Records that stand between their neighbours when dragged.
bool KeepsNeighbours(std::uint32_t tag) {
    return tag == tag::kClef || tag == tag::kTmsg || tag == tag::kKysg || IsChordTag(tag);
}
// A barline limits its neighbours but is not itself held between them when dragged.
bool IsNeighbour(std::uint32_t tag) { return KeepsNeighbours(tag) || tag == tag::kBarl; }

// The records a chord owns, passed over behind the dragged chord.
bool IsChordMember(std::uint32_t tag) {
    return tag == tag::kStem || tag == tag::kNote || tag == tag::kBeam || tag == tag::kBeaMember ||
           tag == tag::kTupl || tag == tag::kTupMember || tag == tag::kTieb || tag == tag::kTieEnd ||
           tag == tag::kArpg;
}

// Within [0, width): 1; else the correction back inside and 0.
int StaffBounds(int edge, int width, POINT* correction) {
    if (edge >= 0 && edge < width) return 1;
    if (correction) correction->x = edge < 0 ? -edge : width - 1 - edge;
    return 0;
}

// The width of a one-staff arpeggio standing in front of the chord at
// `chord` (its extra word), 0 when there is none.
int ArpeggioWidth(const StaffStreamView& view, RecordBytes chordRecord, int chord) {
    for (int at = view.NextRecord(chord); at >= 0 && IsChordMember(view.TagAt(at)); at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kArpg) continue;
        const auto record = view.Stream().subspan(static_cast<std::size_t>(at));
        // Equal bytes mean that the arpeggio starts and ends on the same staff; one across two
        // staves is passed over and takes no room here.
        if (record[18] == record[19]) return GetField(record, rec::hdr::kAnchor);
    }
    (void)chordRecord;
    return 0;
}

int NeighbourTest(const StaffStreamView& view, int dragged, int width, int left, int right, int savedLeft,
                  int savedRight, int w, POINT* correction) {
    bool corrected = false;
    int shift = 0;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (at == dragged) {
            // A clash on the left is settled before anything on the right is looked at.
            if (corrected) break;
            if (IsChordTag(view.TagAt(at))) {
                // The chord's own records are skipped, so that the next record seen is a real
                // neighbour.
                while (view.NextRecord(at) >= 0 && IsChordMember(view.TagAt(view.NextRecord(at)))) {
                    at = view.NextRecord(at);
                }
            }
            continue;
        }
        const std::uint32_t tag = view.TagAt(at);
        if (!IsNeighbour(tag)) continue;
        const CShortRect box = view.BoxAt(at);
        if (at < dragged) {
            const int h = box.right;
            if (h < left - w) continue;
            // The neighbour reached this far even at the place the drag began, so the record goes
            // back there instead of being pushed off it.
            if (h >= savedLeft - w) {
                if (correction) correction->x = savedLeft - left;
                return 0;
            }
            // The widest push wins. With the left edge at 100, an arpeggio 10 wide and a neighbour
            // ending at 95, the shift is 6: the arpeggio then starts at 96, just clear.
            shift = std::max(shift, h + w - left + 1);
            corrected = true;
            if (!correction) return 0;
        } else {
            const int h = box.left;
            if (right < h) break;
            // A neighbour starting at 200 and a right edge at 205 give -6, so the record ends at
            // 199. If it overlapped at the start of the drag as well, it returns to its old right
            // edge.
            if (correction) correction->x = savedRight < h ? h - right - 1 : savedRight - right;
            return 0;
        }
    }
    if (corrected) {
        if (correction) correction->x = shift;
        return 0;
    }
    return StaffBounds(left, width, correction);
}

}  // namespace

int CheckDragLimits(CEMFEditScore& score, POINT* correction) {
    // Cleared first, so a caller that adds the correction moves nothing when the answer is 1 or
    // the test could not be made.
    if (correction) *correction = POINT{0, 0};
    const int dragged = score.m_nDragRecord;
    CStaffGeometry geometry;
    if (dragged < 0 || !geometry.Init(&score, 0, nullptr)) return 0;
    const StaffStreamView view = RowStream(score, 0);
    if (!view || !view.IsKnownAt(dragged)) return 0;
    const std::uint32_t tag = view.TagAt(dragged);
    const CShortRect box = view.BoxAt(dragged);
    const int width = geometry.m_nWidth;
    if (tag == tag::kText) return StaffBounds(box.left, width, correction);
    if (tag == tag::kArpg) {
        // The arpeggio keeps to the room left of its chord; the box it started from decides the shift.
        const auto& saved = score.m_dragSavedBox;
        return CArpeggioElement(&score, 0, dragged).CheckDrag(RECT{saved[0], saved[1], saved[2], saved[3]}, correction)
                   ? 1
                   : 0;
    }
    // A clef change within the staff is free to pass its neighbours and is held only to the
    // staff's width.
    const bool clefChange =
        tag == tag::kClef && (view.Stream()[static_cast<std::size_t>(dragged) + 16] & rec::clef::kNotAtStaffStart);
    if (KeepsNeighbours(tag) && !clefChange) {
        const RecordBytes record = view.Stream().subspan(static_cast<std::size_t>(dragged));
        const int w = tag == tag::kVrte ? ArpeggioWidth(view, record, dragged) : 0;
        return NeighbourTest(view, dragged, width, box.left, box.right, score.m_dragSavedBox[0],
                             score.m_dragSavedBox[2], w, correction);
    }
    if (clefChange) return StaffBounds(box.left, width, correction);
    int right = box.right;
    // A barline's right edge comes from its anchor word, counted from the box's left.
    if (tag == tag::kBarl) right = box.left + GetField(view.Stream().subspan(static_cast<std::size_t>(dragged)),
                                                       rec::hdr::kAnchor);
    return StaffBounds(right, width, correction);
}

int MoveRecordRun(CEMFScore& score, int row, int offset, int target, int count) {
    // Offset 0 is refused both as source and as target, so the stream's first record keeps its
    // place.
    if (count <= 0 || offset <= 0 || target <= 0) return 0;
    score.SelectContext();
    const auto block = EmfCurrentStaffBlock(score.GetData(), row);
    const StaffStreamView view(block);
    if (!view || !view.IsKnownAt(offset) || !view.IsKnownAt(target)) return 0;
    int end = offset;
    for (int i = 0; i < count; ++i) {
        end = view.NextRecord(end);
        // A run that reaches the end of the stream is refused, as a record has to follow it.
        if (end < 0) return 0;
    }
    // A target inside the run would rotate bytes across the run's own records.
    if (target > offset && target < end) return 0;
    std::uint8_t* stream = block.data() + layout::staff::kStream;
    // Both cases swap two neighbouring ranges. A target equal to the run's start or end moves
    // nothing and still answers 1.
    if (target < offset) {
        RotateBlock(stream + target, offset - target, end - offset);
    } else if (target > end) {
        RotateBlock(stream + offset, end - offset, target - end);
    }
    return 1;
}

bool GrowChordBox(std::uint8_t* record, const RECT& rect) {
    if (!record) return false;
    const RecordSpan span(record, rec::hdr::kBoxedPayload);
    const auto tag = static_cast<std::uint32_t>(GetField(span, rec::hdr::kTag));
    if (!IsChordTag(tag)) return false;
    RECT box = BoxRect(span);
    box = RECT{std::min(box.left, rect.left), std::min(box.top, rect.top), std::max(box.right, rect.right),
               std::max(box.bottom, rect.bottom)};
    SetBox(span, box);
    return true;
}

int RecordPageRect(CEMFScore& score, int offset, RECT* out) {
    const RecordSpan record = RowRecord(score, 0, offset);
    CStaffGeometry geometry;
    if (record.empty() || !out || !geometry.Init(&score, 0, nullptr)) return 0;
    RECT box = BoxRect(record);
    box.left += geometry.m_nLeft;
    box.right += geometry.m_nLeft;
    box.top += geometry.m_nTop;
    box.bottom += geometry.m_nTop;
    *out = box;
    return 1;
}

namespace {

int SlurWord(RecordBytes record, int at) {
    // Two bytes, low one first, read as a signed word: FE FF gives -2.
    return static_cast<std::int16_t>(record[static_cast<std::size_t>(at)] |
                                     (record[static_cast<std::size_t>(at) + 1] << 8));
}

// d limited to 0 .. 4 spacings.
int SlurClearance(std::int64_t numerator, std::int64_t denominator, int spacing) {
    // A control point lying on the end point gives no direction, hence no clearance.
    if (denominator <= 0) return 0;
    const auto d = static_cast<int>(numerator / denominator);
    return std::clamp(d, 0, 4 * spacing);
}

std::vector<RECT> ChordBoxes(CEMFScore& score, int row) {
    std::vector<RECT> boxes;
    const StaffStreamView view = RowStream(score, row);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (IsChordTag(view.TagAt(at))) boxes.push_back(BoxRect(RowRecord(score, row, at)));
    }
    return boxes;
}

// The curve words of a slur record and the staff's line spacing.
struct SlurCurve {
    RecordSpan record;
    int spacing = 0;
    bool Open(CEMFScore& score, int row, int offset) {
        record = RowRecord(score, row, offset);
        CStaffGeometry geometry;
        // The last word read starts at byte 36, so 38 bytes are needed before the words may be
        // indexed.
        if (record.size() < 38 || !geometry.Init(&score, row, nullptr)) return false;
        spacing = geometry.m_nSpacing;
        return true;
    }
    int operator[](int at) const { return SlurWord(record, at); }
};

}  // namespace

int SlurStartX(CEMFScore& score, int row, int offset) {
    SlurCurve w;
    if (!w.Open(score, row, offset)) return 0;
    const int x = w[22];
    const std::int64_t dx = w[26] - x, dy = w[28] - w[24];
    // A fifth of the slur's width, less the steeper it starts. From 100 to 300 with a level first
    // handle of 40, d is 40, cut to 32 at a spacing of 8; with the handle also 40 high it is 20.
    const int d = x < w[26] ? SlurClearance((w[34] - x) * dx * dx, (dx * dx + dy * dy) * 5, w.spacing) : 0;
    int answer = x - d;
    for (const RECT& chord : ChordBoxes(score, row)) {
        // A chord over the slur's start decides at once; one merely within the clearance can still
        // be overruled by a later chord.
        if (chord.left <= x && x < chord.right) return chord.left - 1;
        if (chord.left <= x && x - d < chord.right) answer = chord.left - 1;
    }
    return answer;
}

int SlurEndX(CEMFScore& score, int row, int offset) {
    SlurCurve w;
    if (!w.Open(score, row, offset)) return 0;
    const int x = w[34];
    const std::int64_t dx = w[30] - x, dy = w[32] - w[36];
    const int d = w[30] < x ? SlurClearance((x - w[22]) * dx * dx, (dy * dy + dx * dx) * 5, w.spacing) : 0;
    const std::vector<RECT> chords = ChordBoxes(score, row);
    // A pass of its own, so that a chord covering the slur's end wins over one earlier in the
    // stream that only lies within the clearance.
    for (const RECT& chord : chords) {
        if (chord.left <= x && x < chord.right) return x;
    }
    for (const RECT& chord : chords) {
        if (chord.left <= x + d && x < chord.right) return chord.left;
    }
    return x + d;
}

}  // namespace lyr
