/*
 * Shifts a chord by editing the boxes of its records in the staff stream. The walk starts at the
 * chord's own record and runs on through its stems, arpeggio and beam records until a record of
 * another kind, such as the next chord, ends it. Beams are stretched at one end rather than moved,
 * because their other end belongs to another chord. Old and new areas are gathered in page units
 * for the repaint. A second entry point also moves the chord linked by an arpeggio.
 */
#include "notation/edit/tools/ChordMove.h"

#include <algorithm>

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/RowKeeper.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "platform/gfx/GdiGeometry.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {


// A staff rectangle in page units, grown into `redraw`.
struct RedrawArea {
    RECT* redraw;
    POINT origin;
    void Join(RECT box) const {
        if (!redraw) return;
        // The corners are put in order first, as a box may be stored with its ends swapped.
        box = RECT{std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
                   std::max(box.top, box.bottom)};
        // A flat tie still needs its strip repainted.
        if (box.right == box.left) ++box.right;
        if (box.bottom == box.top) ++box.bottom;
        *redraw = UnionRects(*redraw, OffsetRectBy(box, origin.x, origin.y));
    }
};

void MoveBox(RecordSpan record, int dx, int dy, const RedrawArea& area) {
    const RECT before = BoxRect(record);
    const RECT after = OffsetRectBy(before, dx, dy);
    SetBox(record, after);
    // Both places need repainting: the old one to clear the chord, the new one to draw it.
    area.Join(before);
    area.Join(after);
}

// The beam record of a member, -1 when the staff holds none.
int BeamOfMember(const StaffStreamView& view, RecordBytes member) {
    // Members refer to their beam by id, so the staff is searched from its start; the first beam
    // with that id is taken.
    const int id = GetField(member, rec::beaMember::kBeamId);
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kBeam) continue;
        if (GetField(view.Stream().subspan(static_cast<std::size_t>(at)), rec::beam::kBeamId) == id) return at;
    }
    return -1;
}

// A stem holding one tied note: the tie's area.
void JoinTie(CEMFScore& score, int row, int stem, RecordBytes record, const RedrawArea& area) {
    // Byte 28 of the stem record holds the tie mark. A stem with several notes adds no tie area
    // here.
    if (record[28] != kTieStartMark && record[28] != kTieEndMark) return;
    CStemElement handle(&score, row, stem);
    if (!handle.IsSingleNote()) return;
    RECT tie{};
    if (handle.GetTieRect(&tie)) area.Join(tie);
}

}  // namespace

std::uint32_t MoveChord(CEMFScore& score, int row, int offset, int dx, int dy, RECT* redraw) {
    score.SelectContext();
    RECT staff{};
    score.GetStaffRect(row, &staff);
    const RedrawArea area{redraw, POINT{staff.left, staff.top}};
    const StaffStreamView view = RowStream(score, row);
    // An offset that is not a known record gives 0 with nothing moved, the same answer as reaching
    // the end of the stream.
    if (!view || !view.IsKnownAt(offset)) return 0;
    for (int at = offset; at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        // Only the record at `offset` may be moved as a chord; a later chord record falls through
        // to the last branch and ends the walk.
        const bool first = at == offset;
        if (tag == tag::kTieEnd || tag == tag::kTieb || tag == tag::kNote) continue;
        const RecordSpan record = RowRecord(score, row, at);
        if (record.empty()) return tag;
        if ((first && (tag == tag::kVrte || tag == tag::kGrcn)) || tag == tag::kArpg) {
            MoveBox(record, dx, dy, area);
        } else if (tag == tag::kStem) {
            // The tie's area is taken before the stem's box changes, so it is the area at the old
            // position.
            JoinTie(score, row, at, record, area);
            MoveBox(record, dx, dy, area);
        } else if (tag == tag::kBeam) {
            const RECT before = BoxRect(record);
            // A beam record met in the walk has its left end at this chord, so only that edge
            // follows: 100 to 180 with dx 5 becomes 105 to 180. dy is not applied to beams.
            SetBox(record, RECT{before.left + dx, before.top, before.right, before.bottom});
            area.Join(before);
            area.Join(BoxRect(record));
        } else if (tag == tag::kBeaMember) {
            // The beam's last member carries the beam's right end along.
            if (GetField(record, rec::beaMember::kMemberCount) > GetField(record, rec::beaMember::kPosition) + 1) {
                continue;
            }
            const int beam = BeamOfMember(view, record);
            if (beam < 0) continue;
            const RecordSpan beamRecord = RowRecord(score, row, beam);
            const RECT before = BoxRect(beamRecord);
            SetBox(beamRecord, RECT{before.left, before.top, before.right + dx, before.bottom});
            area.Join(before);
            area.Join(BoxRect(beamRecord));
        } else {
            // The tag that stopped the walk is the result, and what was moved before it stays
            // moved.
            return tag;
        }
    }
    return 0;
}

void MoveChordWithPartner(CEMFScore& score, int offset, int dx, RECT* redraw) {
    MoveChord(score, 0, offset, dx, 0, redraw);
    CVrteElement chord(&score, 0, offset);
    // A grace chord, or one whose record cannot be read, has no partner looked up and moves alone.
    if (!chord.GetChordRecord() || chord.IsGrace()) return;
    // The keeper lives until the partner has been moved, so it covers both the lookup and the
    // second MoveChord.
    const RowKeeper keep(&score, kScratchRow);
    CScoreElement partner;
    if (chord.FindLinkedArpeggioChord(&partner)) MoveChord(score, partner.Row(), partner.Offset(), dx, 0, redraw);
}

}  // namespace lyr
