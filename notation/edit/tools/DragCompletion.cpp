/*
 * Finishes a drag by running the dragged record's insertion or layout again at its new place.
 * ToolDragEnd picks the work by the drag tool, then forgets the dragged record and closes the undo
 * step. The chord case, FinishChordDrag, walks the staff stream once, laying out the moved chord
 * and noting the slurs and ties that touch it. It then reshapes those curves and last moves the
 * chord's bytes into x order. That sequence matters, because the noted offsets hold only until the
 * bytes move.
 */
#include "notation/edit/tools/DragCompletion.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/elements/ElementGroups.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/elements/StaffScans.h"
#include "model/score/EditScore.h"
#include "model/vov/TagSets.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/edit/operations/ScoreNotes.h"
#include "notation/edit/records/Selection.h"
#include "notation/edit/operations/SlurShaping.h"
#include "notation/edit/tools/SymbolInsertion.h"
#include "notation/edit/operations/Ties.h"
#include "notation/edit/layout/TupletLayout.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kDragLayoutMode = 4;
constexpr int kCurveSize = 42;
constexpr int kTupletReach = 92;  // bytes between a beam member and a tuplet record on its stem

bool IsChord(std::uint32_t tag) { return tag == tag::kVrte || tag == tag::kGrcn; }

// Records that travel with their chord: its stems, notes and what stands behind them.
bool BelongsToChord(std::uint32_t tag) {
    // The first record of another type ends the chord's block, for shifting as well as for moving.
    return tag == tag::kStem || tag == tag::kNote || tag == tag::kTieb || tag == tag::kTieEnd ||
           tag == tag::kBeam || tag == tag::kBeaMember || tag == tag::kTupl || tag == tag::kTupMember;
}

// Records a moved chord may be put in front of.
bool IsOrderPlace(std::uint32_t tag) {
    return IsChord(tag) || tag == tag::kBarl || tag == tag::kClef || tag == tag::kKysg || tag == tag::kTmsg;
}

// The anchor counts from the box's left edge: a box at 120 with an anchor of 15 gives x 135.
// Moving the box alone therefore moves this x too.
int ChordX(const std::uint8_t* record) {
    return GetField(RecordBytes(record, 16), rec::hdr::kAnchor) + RecordBoxRect(record).left;
}

// A slur begun on this staff. `number` pairs its two records, the offsets stay -1 until met, `box`
// is the union of the chord boxes between them, and `direction` is 1 for bending down and -1
// otherwise.
struct TrackedSlur {
    int number = 0;
    int start = -1, end = -1;
    RECT box{};
    bool firstBox = true;
    bool touched = false;
    int direction = 0;
};

// A tie with either end possibly on another staff: the note and record offsets of an end not found
// here stay -1. Unlike a slur's direction, `below` is 1 or 0.
struct TrackedTie {
    int number = 0;
    int startNote = -1, endNote = -1;
    int startRecord = -1, endRecord = -1;
    bool touched = false;
    int below = 0;
};

int CurveWord(const std::uint8_t* record, int point, bool y) {
    const RecordBytes bytes(record, kCurveSize);
    return GetField(bytes, y ? CurvePointY(point) : CurvePointX(point));
}

// The moved chord, with what belongs to it, shifted right by dx.
void ShiftChordBlock(CEMFScore& score, int chord, int dx) {
    CScoreElement walk(&score, 0, chord);
    for (int at = chord; at >= 0; at = walk.Next()) {
        walk.SetOffset(at);
        std::uint8_t* record = walk.GetData();
        if (!record || (at != chord && !BelongsToChord(RecordTag(record)))) break;
        // Records without a box are passed over without ending the block. The byte at 4 serves as
        // the record's length.
        if (RecordHasBox(RecordBytes(record, record[4]))) {
            const RECT box = RecordBoxRect(record);
            SetRecordBoxValues(RecordSpan(record, record[4]), box.left + dx, box.top, box.right + dx, box.bottom);
        }
    }
}

// The end of the chord's block in the stream.
int ChordBlockEnd(CEMFScore& score, int chord) {
    // The answer is negative when the stream runs out before a foreign record; MoveChordBlock then
    // refuses and OrderTarget finds no place to the right.
    CScoreElement walk(&score, 0, chord);
    int at = walk.Next();
    for (; at >= 0; at = walk.Next()) {
        if (!BelongsToChord(RecordTag(walk.GetData()))) break;
    }
    return at;
}

// Moves the chord's block in front of the record at `target`; the chord's new offset, -1.
int MoveChordBlock(CEMFScore& score, int chord, int target) {
    const int end = ChordBlockEnd(score, chord);
    // A target within the block, or directly behind it, would leave the chord where it is or tear
    // its records apart.
    if (end < 0 || target < 0 || (target >= chord && target <= end)) return -1;
    const auto stream = EmfCurrentStaffBlock(score.GetData(), kEditRow).subspan(layout::staff::kStream);
    const auto at = [&](int offset) { return stream.begin() + offset; };
    // Rotating swaps two neighbouring byte ranges, so the stream keeps its length. With the chord
    // at 300, its end at 380 and the target at 200, the block lands at 200 and the bytes from 200
    // to 299 follow at 280.
    if (target < chord) {
        std::rotate(at(target), at(chord), at(end));
        return target;
    }
    // To the right, the bytes behind the chord close up first: with the chord at 300, its end at
    // 380 and the target at 500, the chord lands at 420, which is 500 less its own 80 bytes.
    std::rotate(at(chord), at(end), at(target));
    return target - (end - chord);
}

// The place the chord at x belongs before: the first chord, barline or
// signature right of it, looked for before the chord when it moved left and
// after it when it moved right; -1 when it stands where it belongs.
int OrderTarget(CEMFScore& score, int chord, int x) {
    const int end = ChordBlockEnd(score, chord);
    CScoreElement walk(&score, 0, 0);
    int after = -1;
    for (int at = 0; at >= 0; at = walk.Next()) {
        walk.SetOffset(at);
        const std::uint8_t* record = walk.GetData();
        if (!record || at == chord || !IsOrderPlace(RecordTag(record))) continue;
        const int placeX = IsChord(RecordTag(record)) ? ChordX(record) : RecordBoxRect(record).left;
        // The first place right of x before the chord settles it at once. The comparison is
        // strict, so a place at the same x does not make the chord move.
        if (at < chord && placeX > x) return at;
        if (at >= end && after < 0 && placeX > x) after = at;
    }
    // Moved right: behind the last place left of it.
    if (after < 0) {
        CScoreElement scan(&score, 0, end);
        int last = -1;
        for (int at = end; at >= 0; at = scan.Next()) {
            scan.SetOffset(at);
            const std::uint8_t* record = scan.GetData();
            // With nothing right of x, the chord goes in front of the staff's end record, but only
            // if some chord, barline or signature stands behind it; otherwise it is the last one
            // already.
            if (record && RecordTag(record) == tag::kSend) return last >= 0 ? at : -1;
            if (record && IsOrderPlace(RecordTag(record))) last = at;
        }
        return -1;
    }
    // A target directly behind the block means the chord already stands in front of it.
    return after == end ? -1 : after;
}

// Points the edit row at the chord's stem and note as they are found now; a chord without a note
// gives its stem offset for both. Needed before the chord is laid out and again after its bytes
// have moved.
void ReseatRow(CEMFScore& score, int chord) {
    const CStemScan scan(&score, 0, chord);
    EmfSetChordNote(score.GetData(), kEditRow, chord, scan.m_nStem, scan.m_nNote >= 0 ? scan.m_nNote : scan.m_nStem);
}

POINT NotePoint(CEMFScore& score, int note) {
    const CStemScan scan(&score, 0, note);
    return {scan.m_nX, scan.m_nY};
}

// Runs the tool's insertion on the rectangle in Edit Shape mode, the edit mode put back afterwards.
void InsertInEditShape(CEMFEditScore& score, int tool, RECT* rect, const ZoomRatio* zoom) {
    // The call hands back the former tool bits. Only the class bits are restored below, so other
    // bits that the insertion changes stay changed.
    const int saved = ToolState().ReplaceToolBits(editmode::kClassMask, editmode::kEditShape);
    ClickInsert(score, tool, rect, zoom);
    ToolState().ReplaceToolBits(editmode::kClassMask, saved & editmode::kClassMask);
}

// Record boxes count from the staff's corner, while the insertion wants page units: a box left of
// 40 on a staff at 100 becomes 140. Without a record the result is an empty box at the staff's
// corner.
RECT DraggedBox(CEMFEditScore& score) {
    const std::uint8_t* record = CScoreElement(&score, 0, score.m_nDragRecord).GetData();
    RECT box = record ? RecordBoxRect(record) : RECT{};
    RECT staff{};
    score.GetStaffRect(0, &staff);
    box.left += staff.left;
    box.right += staff.left;
    box.top += staff.top;
    box.bottom += staff.top;
    return box;
}

void EndBeamDrag(CEMFEditScore& score, int tool) {
    const std::uint8_t* dragged = CScoreElement(&score, 0, score.m_nDragRecord).GetData();
    if (!dragged) return;
    const std::uint32_t groupTag = RecordTag(dragged) == tag::kTupl ? tag::kTupl : tag::kBeam;
    CBeamGroup group(&score, 0, score.m_nDragRecord, groupTag);
    group.FlipStems();
    group.RelayoutChords(kDragLayoutMode);
    if (tool != tool::kLeftBeam || groupTag != tag::kBeam) return;
    // Tuplets on the beam's stems lose their own bracket ends.
    dragged = CScoreElement(&score, 0, score.m_nDragRecord).GetData();
    if (!dragged) return;
    const int id = GetField(RecordBytes(dragged, TypeSize(kTypeBeam)), rec::beam::kBeamId);
    std::vector<int> members;
    // The beam's own record and its member records carry the same id, and together they mark where
    // its stems lie in the stream.
    ForEachStaffRecord(score, 0, [&](int at, const std::uint8_t* record) {
        const std::uint32_t here = RecordTag(record);
        if ((here == tag::kBeam && GetField(RecordBytes(record, TypeSize(kTypeBeam)), rec::beam::kBeamId) == id) ||
            (here == tag::kBeaMember &&
             GetField(RecordBytes(record, TypeSize(kTypeBeaMember)), rec::beaMember::kBeamId) == id)) {
            members.push_back(at);
        }
    });
    std::vector<int> tuplets;
    ForEachStaffRecord(score, 0, [&](int at, const std::uint8_t* record) {
        // Nearness is counted in bytes in either direction: with a member at 500, a tuplet record
        // from 408 to 592 is taken.
        const bool near = std::any_of(members.begin(), members.end(),
                                      [at](int member) { return std::abs(member - at) <= kTupletReach; });
        if (RecordTag(record) == tag::kTupl && near) tuplets.push_back(at);
    });
    const bool any = !tuplets.empty();
    for (const int at : tuplets) {
        std::uint8_t* record = CScoreElement(&score, 0, at).GetIf(tag::kTupl, TypeSize(kTypeTupl));
        if (!record) continue;
        std::fill(record + 20, record + 24, std::uint8_t{0});
        LayoutTuplet(score, at, 0);
    }
    // Once the tuplets on this beam have been done one by one, the whole row's tuplets are laid
    // out together.
    if (any) LayoutRowTuplets(score, 0);
}

}  // namespace

int FinishChordDrag(CEMFEditScore& score, int& chordOffset) {
    if (chordOffset < 0) return 0;
    score.SelectContext();
    const std::uint8_t* moved = CScoreElement(&score, 0, chordOffset).GetData();
    if (!moved || !IsChord(RecordTag(moved))) return 0;
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr)) return 0;

    std::vector<TrackedSlur> slurs;
    std::vector<TrackedTie> ties;
    // Tie records stand behind their note, so the last note met is the one a tie record belongs
    // to. `inMoved` likewise holds from the moved chord up to the next chord.
    int note = -1;
    bool inMoved = false;
    bool atStaffStart = true;
    int lowestX = 0;
    int firstChordX = -1;
    CScoreElement walk(&score, 0, 0);
    for (int at = 0; at >= 0; at = walk.Next()) {
        walk.SetOffset(at);
        const std::uint8_t* record = walk.GetData();
        if (!record) break;
        const std::uint32_t here = RecordTag(record);
        if (here == tag::kTieb) {
            ties.push_back({GetField(RecordBytes(record, kCurveSize), rec::curve::kLinkId), note, -1, at, -1, inMoved,
                            CurveBendsDown(score, 0, at) == 1 ? 1 : 0});
        } else if (here == tag::kTieEnd) {
            const int number = GetField(RecordBytes(record, kCurveSize), rec::curve::kLinkId);
            // An end joins the first tie of its number that is still open. With none open, the tie
            // came from outside this staff and is kept with its start at -1.
            auto open = std::find_if(ties.begin(), ties.end(),
                                     [&](const TrackedTie& t) { return t.number == number && t.endRecord < 0; });
            if (open == ties.end()) {
                ties.push_back({number, -1, note, -1, at, inMoved, CurveBendsDown(score, 0, at) == 1 ? 1 : 0});
            } else {
                open->endNote = note;
                open->endRecord = at;
                open->touched = open->touched || inMoved;
            }
        } else if (here == tag::kSlur) {
            TrackedSlur slur;
            slur.number = GetField(RecordBytes(record, kCurveSize), rec::curve::kLinkId);
            slur.start = at;
            slur.direction = CurveBendsDown(score, 0, at) == 1 ? 1 : -1;
            slurs.push_back(slur);
        } else if (here == tag::kSluEnd) {
            const int number = GetField(RecordBytes(record, kCurveSize), rec::curve::kLinkId);
            for (TrackedSlur& slur : slurs) {
                if (slur.end < 0 && slur.number == number) {
                    slur.end = at;
                    slur.touched = slur.touched || inMoved;
                }
            }
        } else if (IsChord(here)) {
            atStaffStart = false;
            inMoved = at == chordOffset;
            if (inMoved) {
                // Never in front of the staff's leading clef, key and time signature.
                const int x = ChordX(record);
                // With the last leading signature ending at 64 and a spacing of 8, the lowest x is
                // 72; a chord dropped at 60 is pushed right by 12. Without signatures the limit is
                // 0, the staff's left edge.
                if (x < lowestX) ShiftChordBlock(score, at, lowestX - x);
                ReseatRow(score, at);
                if (LayoutChord(&score, at, kDragLayoutMode, 0, 0) < 0) return 0;
                // Fetched again so that the boxes gathered below are those of the new layout.
                record = CScoreElement(&score, 0, at).GetData();
            }
            if (firstChordX < 0) firstChordX = ChordX(record);
            const RECT box = RecordBoxRect(record);
            for (TrackedSlur& slur : slurs) {
                if (slur.end >= 0) continue;
                // The first chord replaces the zero box; joining it instead would stretch the
                // slur's box to the staff's corner.
                if (slur.firstBox) {
                    slur.box = box;
                    slur.firstBox = false;
                    slur.touched = slur.touched || inMoved;
                } else {
                    slur.box = {std::min(slur.box.left, box.left), std::min(slur.box.top, box.top),
                                std::max(slur.box.right, box.right), std::max(slur.box.bottom, box.bottom)};
                    slur.touched = slur.touched || inMoved;
                }
            }
        } else if (here == tag::kNote) {
            note = at;
        } else if (here == tag::kClef || here == tag::kKysg || here == tag::kTmsg) {
            // Each further signature overwrites the limit, so the last one before the first chord
            // or barline decides; later ones are changes within the staff and set no limit.
            if (atStaffStart) lowestX = RecordBoxRect(record).right + geometry.m_nSpacing;
        } else if (here == tag::kBarl) {
            atStaffStart = false;
        }
    }

    for (const TrackedSlur& slur : slurs) {
        // Shaping waits for the end of the walk, when the box covers every chord under the slur. A
        // slur whose end is not on this staff is left as it is.
        if (slur.touched && slur.end >= 0 && ShapeSlur(score, slur.start, slur.end, slur.box, slur.direction, nullptr,
                                                       nullptr) < 0) {
            return 0;
        }
    }
    for (const TrackedTie& tie : ties) {
        if (!tie.touched) continue;
        // A tie without a start note begins at the first chord's x, at the height of its end note;
        // one without an end note runs level to the staff's right edge.
        const POINT from = tie.startNote >= 0 ? NotePoint(score, tie.startNote)
                                              : POINT{geometry.m_nLeft + std::max(firstChordX, 0), 0};
        POINT to = tie.endNote >= 0 ? NotePoint(score, tie.endNote)
                                    : POINT{geometry.m_nLeft + geometry.m_nWidth, from.y};
        const POINT start = tie.startNote >= 0 ? from : POINT{from.x, to.y};
        if (ShapeTie(score, tie.startRecord, tie.endRecord, start.x, start.y, to.x, to.y, tie.below) < 0) return 0;
    }

    const std::uint8_t* chord = CScoreElement(&score, 0, chordOffset).GetData();
    const int target = OrderTarget(score, chordOffset, ChordX(chord));
    if (target >= 0) {
        const int placed = MoveChordBlock(score, chordOffset, target);
        if (placed >= 0) {
            score.SelectContext();
            ScoreMidiCalls().RenderStaff(score.GetData(), 0, score.GetCurStaff(0), score.GetCurSystem(0),
                                         score.GetCurPage(0), score.GetCurPart(0));
            // The caller's offset follows the chord, and the row is pointed at the new place, as
            // the old offsets now name other records.
            chordOffset = placed;
            ReseatRow(score, placed);
        }
    }
    // The touched slurs' records into x order.
    CScoreElement scan(&score, 0, 0);
    std::vector<int> curves;
    // The curves are looked up again by number, because moving the chord may have shifted the
    // offsets noted in the first walk.
    for (int at = 0; at >= 0; at = scan.Next()) {
        scan.SetOffset(at);
        const std::uint8_t* record = scan.GetData();
        if (!record || (RecordTag(record) != tag::kSlur && RecordTag(record) != tag::kSluEnd)) continue;
        const int number = GetField(RecordBytes(record, kCurveSize), rec::curve::kLinkId);
        const bool touched = std::any_of(slurs.begin(), slurs.end(),
                                         [&](const TrackedSlur& s) { return s.touched && s.number == number; });
        if (touched) curves.push_back(at);
    }
    // Going from the last to the first, a curve that moves towards the stream's end shifts only
    // bytes behind the offsets still waiting.
    for (auto it = curves.rbegin(); it != curves.rend(); ++it) ElementLayout().MoveRecordIntoOrder(&score, 0, *it, 1);
    return 1;
}

// The chord's new offset stays in the local copy; ToolDragEnd clears the dragged record right
// afterwards.
int FinishDraggedChord(CEMFEditScore& score) {
    int chord = score.m_nDragRecord;
    return FinishChordDrag(score, chord);
}

int ToolDragEnd(CEMFEditScore& score, RECT* rect, int keepUndoOpen, const ZoomRatio* zoom) {
    if (score.m_nDragRecord == -1) return 0;
    score.SelectContext();
    int tool = score.m_nDragTool;
    const auto in = [tool](const CTagSet& set) { return set.Contains(static_cast<std::uint16_t>(tool)) >= 0; };
    // Dragged single marks and line symbols share the branch of the pedal tool, and the insertion
    // gets that tool too.
    if (in(SingleByteMarkSet()) || in(SpannerMarkSet())) tool = tool::kPedal;
    RECT area = rect ? *rect : RECT{};
    bool done = true;
    switch (tool) {
        case tool::kFirstNote: {
            score.m_nDragState = 1;
            FinishDraggedChord(score);
            break;
        }
        case tool::kLeftBeam:
        case tool::kTriplet:
            EndBeamDrag(score, tool);
            score.m_nDragState = 1;
            break;
        case tool::kTie:
        case tool::kLegato: {
            const std::uint8_t* curve = CScoreElement(&score, 0, score.m_nDragRecord).GetData();
            if (curve) {
                RECT staff{};
                score.GetStaffRect(0, &staff);
                // These are the curve's first and last points in page units, not an ordered
                // rectangle: for a rising curve the top is greater than the bottom.
                area = {CurveWord(curve, 0, false) + staff.left, CurveWord(curve, 0, true) + staff.top,
                        CurveWord(curve, 3, false) + staff.left, CurveWord(curve, 3, true) + staff.top};
                ClickInsert(score, tool, &area, zoom);
            }
            score.m_nDragState = 1;
            ClearRowSelection(score, 0, nullptr);
            break;
        }
        case tool::kTrill:
        case tool::kTrebleClef:
        case tool::kRepeatSign:
        case tool::kTimeSignature:
        case tool::kKeySignature:
        case tool::kDuplet:
        case tool::kCrescendo:
        case tool::kDynamicPpp:
        case tool::kLento:
        case tool::kMetronomeMark:
        case tool::kText:
        case tool::kGuitarChord:
        case tool::kPedal:
            area = DraggedBox(score);
            InsertInEditShape(score, tool, &area, zoom);
            score.m_nDragState = 1;
            break;
        case tool::kBarline: {
            RECT staff{};
            score.GetStaffRect(0, &staff);
            const RECT box = DraggedBox(score);
            // The insertion gets a single point, the barline's left edge at the staff's top.
            area = {box.left, staff.top, box.left, staff.top};
            ClickInsert(score, tool, &area, zoom);
            score.m_nDragState = 1;
            break;
        }
        case tool::kArpeggio:
            UpdateArpeggioAt(score, score.m_nDragRecord);
            score.m_nDragState = 1;
            break;
        // An unlisted tool keeps its dragged record, yet the undo step is still handled below.
        default: done = false; break;
    }
    if (done) score.m_nDragRecord = -1;
    if (rect) *rect = area;
    // Only the low byte counts, so a value of 0x100 closes the step as 0 does.
    if ((keepUndoOpen & 0xFF) == 0) score.EndUndoStep(1);
    return 1;
}

}  // namespace lyr
