/*
 * Carries a selection from spanners to the records they cover, and from stems to their tuplet
 * records. Both selecting routines rely on the order of the staff stream, in which a note, stem or
 * curve belongs to the latest chord passed, so they go through it from offset 0 and remember what
 * came last. They write the selection bit directly into the records and adjust the score's
 * selection count to match. The staff, system and page marks are not set here; the tuplet pass
 * only reads the staff's.
 */
#include "notation/edit/records/SpannerSelection.h"

#include <algorithm>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// The length a slur record must have before its end points are read; a shorter one is measured by
// its box instead.
constexpr int kCurveBytes = 42;

bool IsCurve(std::uint32_t tag) {
    return tag == tag::kSlur || tag == tag::kSluEnd || tag == tag::kTieb || tag == tag::kTieEnd;
}

// Counts each record it is given, whether or not the bit was set before; null adds nothing.
void Select(std::uint8_t* record, int& count) {
    if (!record) return;
    record[5] |= rec::hdr::kRecordSelected;
    ++count;
}

// The first box replaces the zero rectangle instead of joining it. Otherwise a lone box from 40,10
// to 60,30 would grow to start at 0,0.
void Unite(RECT& all, bool& any, const RECT& box) {
    if (!any) {
        all = box;
        any = true;
        return;
    }
    all = {std::min(all.left, box.left), std::min(all.top, box.top), std::max(all.right, box.right),
           std::max(all.bottom, box.bottom)};
}

}  // namespace

int SelectSpannedNotes(CEMFScore& score, int row, int offset, RECT* rect) {
    score.SelectContext();
    const std::uint8_t* spanner = CScoreElement(&score, row, offset).GetData();
    // Without a record there is nothing to select: the answer 1 stands for zero items, and `rect`
    // stays as it was.
    if (!spanner) return 1;
    const std::uint32_t spannerTag = RecordTag(spanner);
    int count = 0;
    RECT all{};
    bool any = false;
    CScoreElement walk(&score, row, 0);
    if (spannerTag == tag::kTieb || spannerTag == tag::kTieEnd) {
        const int id = GetField(RecordBytes(spanner, kCurveBytes), rec::curve::kLinkId);
        int note = -1, chord = -1;
        for (int at = 0; at >= 0; at = walk.Next()) {
            walk.SetOffset(at);
            std::uint8_t* record = walk.GetData();
            if (!record) break;
            const std::uint32_t here = RecordTag(record);
            if (here == tag::kVrte || here == tag::kGrcn) chord = at;
            if (here == tag::kNote) note = at;
            if (here != tag::kTieb && here != tag::kTieEnd) continue;
            // The spanner asked about is accepted by its offset, the other tie records only by
            // sharing its link id.
            if (at != offset && GetField(RecordBytes(record, kCurveBytes), rec::curve::kLinkId) != id) continue;
            if (note >= 0) Select(CScoreElement(&score, row, note).GetData(), count);
            // For a tie the note is selected but the chord is not; the chord only lends its box to
            // the rectangle.
            if (const std::uint8_t* chordRecord = chord >= 0 ? CScoreElement(&score, row, chord).GetData() : nullptr) {
                Unite(all, any, RecordBoxRect(chordRecord));
            }
            // Only a tie end of this chain gets here, so ends of other ties crossing it do not
            // stop the walk.
            if (here == tag::kTieEnd) break;
        }
    } else {
        const RECT box = RecordBoxRect(spanner);
        const RecordBytes bytes(spanner, spanner[4]);
        const bool curve = IsCurve(spannerTag) && bytes.size() >= kCurveBytes;
        const int startX = curve ? GetField(bytes, CurvePointX(0)) : box.left;
        const int endX = curve ? GetField(bytes, CurvePointX(3)) : box.right;
        bool inChord = false;
        for (int at = 0; at >= 0; at = walk.Next()) {
            walk.SetOffset(at);
            std::uint8_t* record = walk.GetData();
            if (!record) break;
            const std::uint32_t here = RecordTag(record);
            if (here == tag::kVrte) {
                // A chord's position is its box's left edge plus its anchor: left 100 and anchor 6
                // give 106. Taking the smaller and larger end lets a spanner run either way, and
                // both ends are included.
                const int x = RecordBoxRect(record).left + GetField(RecordBytes(record, 16), rec::hdr::kAnchor);
                inChord = x >= std::min(startX, endX) && x <= std::max(startX, endX);
                if (inChord) {
                    Select(record, count);
                    Unite(all, any, RecordBoxRect(record));
                }
            } else if (here == tag::kStem) {
                if (inChord) Select(record, count);
            } else if (here != tag::kNote) {
                inChord = false;
            }
        }
    }
    score.m_nSelected += count;
    if (rect) {
        RECT staff{};
        // Chord boxes are relative to the staff: a left edge of 40 on a staff at 200 becomes 240.
        // When no chord was met the rectangle is empty.
        score.GetStaffRect(row, &staff);
        *rect = any ? RECT{all.left + staff.left, all.top + staff.top, all.right + staff.left, all.bottom + staff.top}
                    : RECT{};
    }
    return count + 1;
}

int SyncTupletSelection(CEMFScore& score, int row) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    SavedCursor saved{};
    EmfSaveCursor(data, row, saved);
    // The loops need no counts; each runs until a seek fails. The row moves with them and is
    // restored at the end.
    for (int system = 0; EmfSeekSystem(data, row, system); ++system) {
        for (int staff = 0; EmfSeekStaff(data, row, staff); ++staff) {
            const auto block = CursorRow(data, row).LevelBytes(layout::kLevelStaff);
            if (block.empty() || !(block[0] & 0x80)) continue;
            const StaffStreamView view(EmfCurrentStaffBlock(data, row));
            // The view finds the records and this span writes their flags, both over the same
            // block. Offsets hold throughout, as only flag bits change.
            const auto stream = EmfCurrentStaffBlock(data, row).subspan(layout::staff::kStream);
            const auto flags = [&](int at) -> std::uint8_t& { return stream[static_cast<std::size_t>(at) + 5]; };
            std::vector<int> ids;
            bool stemSelected = false;
            // The first pass settles which tuplets stay selected and collects their ids; a second
            // is needed because members are matched against the finished list.
            for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                const std::uint32_t here = view.TagAt(at);
                if (here == tag::kStem) stemSelected = (flags(at) & rec::hdr::kRecordSelected) != 0;
                if (here != tag::kTupl || !(flags(at) & rec::hdr::kRecordSelected)) continue;
                if (!stemSelected) {
                    flags(at) &= static_cast<std::uint8_t>(~rec::hdr::kRecordSelected);
                    --score.m_nSelected;
                } else {
                    ids.push_back(GetField(RecordBytes(&stream[static_cast<std::size_t>(at)], 18), rec::tupl::kTupletId));
                }
            }
            // With tuplets 3 and 5 collected, an unselected member with id 5 behind a selected
            // stem is selected, and one with id 4 is left alone. An empty list skips the pass.
            for (int at = 0; at >= 0 && !ids.empty(); at = view.NextRecord(at)) {
                const std::uint32_t here = view.TagAt(at);
                if (here == tag::kStem) stemSelected = (flags(at) & rec::hdr::kRecordSelected) != 0;
                if (here != tag::kTupMember || !stemSelected || (flags(at) & rec::hdr::kRecordSelected)) continue;
                const int id = GetField(RecordBytes(&stream[static_cast<std::size_t>(at)], 10), rec::tupMember::kTupletId);
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
                flags(at) |= rec::hdr::kRecordSelected;
                ++score.m_nSelected;
            }
        }
    }
    EmfRestoreCursor(data, row, saved);
    return 1;
}

// The stem handle does the work, and its answer is passed on unchanged.
int RemoveStemTie(CEMFScore& score, int row, int stem) {
    CStemElement handle(&score, row, stem);
    return handle.RemoveTie(1);
}

}  // namespace lyr
