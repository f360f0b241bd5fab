/*
 * Puts a record at its place in x order by swapping neighbouring byte ranges inside the staff
 * stream. MoveRecordIntoOrder works out the record's x key, walks the stream for the first record
 * lying further right, and leaves the move to MoveRecordBlock, which checks the offsets and calls
 * RotateBlock. The stream keeps its length, but the offsets of the records in the swapped ranges
 * change, so offsets held from before a move must be found again.
 */
#include "notation/edit/records/RecordOrder.h"

#include <numeric>

#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "store/blocks/BlockLayouts.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

int RotateBlock(std::uint8_t* bytes, int p, int q) {
    if (p <= 0 || q <= 0 || bytes == nullptr) return 0;
    // Byte i goes to (i + q) mod n; each cycle starts at one of the first gcd(p, q) bytes.
    const int n = p + q;
    // With p = 2 and q = 3, ABCDE becomes CDEAB in one cycle, 0, 3, 1, 4, 2 and back to 0. With p
    // = 4 and q = 2 the gcd is 2, and the cycles 0, 2, 4 and 1, 3, 5 are needed to reach all six
    // bytes.
    const int cycles = std::gcd(p, q);
    for (int start = 0; start < cycles; ++start) {
        std::uint8_t carried = bytes[start];
        int at = start;
        for (;;) {
            const int next = (at + q) % n;
            const std::uint8_t displaced = bytes[next];
            bytes[next] = carried;
            carried = displaced;
            at = next;
            if (at == start) break;
        }
    }
    return 1;
}

int MoveRecordBlock(CEMFScore& score, int row, int offset, int count, int target) {
    score.SelectContext();
    const auto block = EmfCurrentStaffBlock(score.GetData(), row);
    const StaffStreamView view(block);
    if (!view || offset < 0 || target < 0 || !view.IsKnownAt(offset)) return -1;
    int end = offset;
    for (int i = 0; i < count && end >= 0; ++i) end = view.NextRecord(end);
    // When the stream runs out before count records are passed, the block ends at the send offset.
    if (end < 0) end = view.SendOffset();
    if (target != view.SendOffset() && !view.IsKnownAt(target)) return -1;
    std::uint8_t* stream = block.data() + layout::staff::kStream;
    // Records at 100 to 130 with target 200 swap 30 bytes with the 70 behind them and land at 170,
    // not at 200, because the bytes they passed moved down. A target from offset up to end moves
    // nothing.
    if (target > end) {
        RotateBlock(stream + offset, end - offset, target - end);
        return target - (end - offset);
    }
    if (target < offset) {
        RotateBlock(stream + target, offset - target, end - offset);
        return target;
    }
    return offset;
}

namespace {

// The fourth character of a tag is in its top byte. The slur's end is left out, so it is ordered
// by its left edge and anchor.
bool IsSpannerEnd(std::uint32_t tag) { return static_cast<char>(tag >> 24) == '-' && tag != tag::kSluEnd; }

// Records that belong to the chord before them.
bool FollowsItsChord(std::uint32_t tag) {
    return tag == tag::kStem || tag == tag::kNote || tag == tag::kBeam || tag == tag::kBeaMember ||
           tag == tag::kTupl || tag == tag::kTupMember || tag == tag::kTieb || tag == tag::kTieEnd ||
           tag == tag::kArpg;
}

// The x a record is ordered by; false for a record the order passes over.
bool OrderX(const StaffStreamView& view, int offset, bool byRight, int& x) {
    const std::uint32_t tag = view.TagAt(offset);
    const auto last = static_cast<char>(tag >> 24);
    if (last == '~') return false;
    if (last == '^') {
        x = view.PositionAt(offset);
        return x >= 0;
    }
    // A box with left edge 50 and anchor 6 gives x 56, unless the right edge is asked for.
    const CShortRect box = view.BoxAt(offset);
    x = byRight ? box.right : box.left + GetField(view.Stream().subspan(static_cast<std::size_t>(offset)), rec::hdr::kAnchor);
    return true;
}

}  // namespace

int MoveRecordIntoOrder(CEMFScore& score, int row, int offset, int partner, int refresh) {
    if (offset == -1) return -1;
    score.SelectContext();
    const auto block = EmfCurrentStaffBlock(score.GetData(), row);
    const StaffStreamView view(block);
    if (!view || !view.IsKnownAt(offset)) return -1;
    const std::uint32_t tag = view.TagAt(offset);
    // Chords and what belongs to them keep the places note input gave them:
    // moving one record of a chord alone would tear the chord apart.
    if (tag == tag::kArpg || tag == tag::kVrte || tag == tag::kGrcn || FollowsItsChord(tag)) return -1;

    int key = 0;
    const auto last = static_cast<char>(tag >> 24);
    if (last == '~' || last == '^') {
        // Of the box-less records only a pedal change mark has a place.
        if (tag != tag::kPedEnd) return -1;
        // A partner that is given is only checked for being a pedal; the key comes from the mark's
        // own position.
        if (partner >= 0 && view.TagAt(partner) != tag::kPedd) return -1;
        key = view.PositionAt(offset);
        if (key < 0) return -1;
    } else {
        // The result can be ignored: the tags for which OrderX may fail were dealt with in the
        // branch above.
        OrderX(view, offset, IsSpannerEnd(tag), key);
    }

    int phase = 0;
    int target = -1;
    for (int at = 0; at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
        const std::uint32_t other = view.TagAt(at);
        if (other == tag::kSbeg || other == tag::kSend) continue;
        // The opening signatures are skipped only in rising order, clef, key, time. In clef, key,
        // clef the third record has 1 against phase 2, so the opening ends there and that record
        // is already compared. A barline before the first signature is skipped too.
        if (phase < 10) {
            const int signature = other == tag::kClef ? 1 : other == tag::kKysg ? 2 : other == tag::kTmsg ? 3 : 0;
            if (signature > phase) {
                phase = signature;
                continue;
            }
            if (other == tag::kBarl && phase == 0) continue;
            phase = 10;
        }
        if (at == offset) continue;
        // For a slur a chord counts by its right edge: a slur at x 108 goes in front of a chord
        // whose box runs from 100 to 112.
        const bool byRight = IsSpannerEnd(other) || (tag == tag::kSlur && (other == tag::kVrte || other == tag::kGrcn));
        int x = 0;
        if (!OrderX(view, at, byRight, x)) continue;
        if (other == tag::kVrte || other == tag::kGrcn) {
            if (x <= key) {
                // The chord is passed over whole.
                int next = view.NextRecord(at);
                while (next >= 0 && next != view.SendOffset() && FollowsItsChord(view.TagAt(next)) && next != offset) {
                    at = next;
                    next = view.NextRecord(at);
                }
                continue;
            }
        } else if (FollowsItsChord(other)) {
            // A member of a chord is no target, since a record put in front of it would part it
            // from its chord.
            continue;
        }
        // Equal x is passed over: with key 120 and records at 100, 120 and 140, the target is the
        // one at 140.
        if (x > key) {
            target = at;
            break;
        }
    }
    if (target < 0) return 0;
    // Already in front of its target: in order.
    if (view.NextRecord(offset) == target) return 0;
    const int moved = MoveRecordBlock(score, row, offset, 1, target);
    if (moved < 0 || moved == offset) return moved < 0 ? -1 : 0;
    if (refresh) {
        // Rendering comes after the move, so that playback is built from the new record order.
        ScoreMidiCalls().RenderStaff(score.GetData(), row, score.GetCurStaff(row), score.GetCurSystem(row),
                                     score.GetCurPage(row), score.GetCurPart(row));
    }
    return moved;
}

}  // namespace lyr
