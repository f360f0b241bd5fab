/*
 * Changes stems where they stand in a staff's record stream: their boxes, their order within a
 * chord, their voice byte and their selection mark. The stem swap and the voice changes walk the
 * staves of row 0's score part, count what changed and render a changed staff into MIDI once,
 * after its last change. Swapping rewrites boxes and leaves the records in place, while sorting
 * moves the bytes, so stem offsets taken before a sort no longer hold. The drag helpers at the end
 * work on boxes and selection marks and render nothing.
 */
#include "notation/edit/operations/StemPasses.h"

#include <vector>

#include "model/elements/ScoreElement.h"
#include "model/score/EditScore.h"
#include "notation/edit/records/RecordOrder.h"
#include "notation/edit/records/StemWalks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

bool StemChosen(CEMFScore& score, int offset, bool whole) { return whole || IsRecordSelected(RowRecord(score, 0, offset)); }

// Keeps the width and the vertical extent; the right edge follows the new left one.
void MoveBoxTo(RecordSpan record, int left) {
    RECT box = BoxRect(record);
    const int width = box.right - box.left;
    box.left = left;
    box.right = left + width;
    SetRecordBox(record, box);
}

}  // namespace

int SwapChordStems(CEMFScore& score, int row, int all, int chord) {
    const RecordSpan chordRecord = RowRecord(score, row, chord);
    if (chordRecord.empty()) return 0;
    // The stem count is the low four bits of the field, so the upper bits are masked off before
    // the comparison.
    if (!all && (GetField(chordRecord, rec::vrte::kStemCount) & 0x0F) != 2) return 0;
    std::vector<int> stems;
    const StaffStreamView view = RowStream(score, row);
    // The walk ends at the next normal or grace chord, so a stem of a neighbour is never taken.
    // With `all` set, a chord of three stems still has its first two swapped.
    for (int at = view.NextRecord(chord); at >= 0 && at != view.SendOffset() && stems.size() < 2; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        if (tag == tag::kVrte || tag == tag::kGrcn) break;
        if (tag == tag::kStem) stems.push_back(at);
    }
    if (stems.size() < 2) return 0;
    RecordSpan a = RowRecord(score, row, stems[0]);
    RecordSpan b = RowRecord(score, row, stems[1]);
    const RECT boxA = BoxRect(a);
    const RECT boxB = BoxRect(b);
    // The one further right is moved; the other makes room.
    const bool bRight = boxB.left > boxA.left;
    RecordSpan moved = bRight ? b : a;
    RecordSpan other = bRight ? a : b;
    // Both boxes are copies from before the first move, so the second move still works from the
    // old positions.
    const RECT movedBox = bRight ? boxB : boxA;
    const RECT otherBox = bRight ? boxA : boxB;
    MoveBoxTo(moved, otherBox.left);
    // With a moved box from 100 to 140, an edge of the other box counts as overlapping from 105 to
    // 135. Say the other stem was at left 10 and the moved one at left 30 with width 8: the moved
    // one goes to 10, the other to 10 + 8 = 18 on overlap and to 30 otherwise.
    const auto inside = [&](int y) { return y > movedBox.top + 4 && y < movedBox.bottom - 4; };
    if (inside(otherBox.top) || inside(otherBox.bottom)) {
        MoveBoxTo(other, otherBox.left + (movedBox.right - movedBox.left));
    } else {
        MoveBoxTo(other, movedBox.left);
    }
    return 1;
}

int SwapStems(CEMFScore& score) {
    int total = 0;
    const bool partMarked = score.IsPartSelected(0) != 0;
    ForEachStaffOfPart(score, [&](const StaffMarks& marks) {
        const bool whole = partMarked || marks.systemSelected;
        if (!whole && !marks.staffMarked) return;
        int changed = 0;
        for (const int chord : RowChords(score)) {
            // Grace chords are passed over. The offsets stay good through the loop because a swap
            // changes boxes, not record lengths.
            if (RowTag(score, 0, chord) != tag::kVrte || !StemChosen(score, chord, whole)) continue;
            changed += SwapChordStems(score, 0, 0, chord);
        }
        if (changed == 0) return;
        RenderRowStaff(score);
        total += changed;
    });
    return total;
}

// A selection sort done on the stream itself: each round finds the highest remaining stem and
// rotates its whole group in front of the others. Centres 300, 100, 200 become 100, 300, 200 and
// then 100, 200, 300.
int SortChordStems(CEMFScore& score, int chord) {
    score.SelectContext();
    for (std::size_t placed = 0;; ++placed) {
        // Read again each round, since a rotation shifts the offsets of the stems it passes over.
        const auto stems = ChordStems(score, chord);
        // Written as a sum because the size is unsigned: size minus one would wrap for a chord
        // without stems.
        if (placed + 1 >= stems.size()) return 1;
        std::size_t best = placed;
        auto centre = [&](int stem) {
            const RECT box = BoxRect(RowRecord(score, 0, stem));
            return (box.top + box.bottom) / 2;
        };
        for (std::size_t i = placed + 1; i < stems.size(); ++i) {
            // The strict comparison keeps stems with equal centres in their present order.
            if (centre(stems[i]) < centre(stems[best])) best = i;
        }
        if (best == placed) continue;
        const auto block = EmfCurrentStaffBlock(score.GetData(), kEditRow);
        const StaffStreamView view(block);
        const int from = stems[placed];
        const int at = stems[best];
        const int length = EmfStemGroupLength(view.Stream(), at);
        if (length <= 0) return 1;
        // The bytes between the two stems change places with the group behind them. With `from`
        // 500, `at` 620 and length 90, the 120 bytes in front end up behind the 90.
        RotateBlock(block.data() + layout::staff::kStream + from, at - from, length);
    }
}

namespace {

// Runs `change` on every chosen stem of row 0's score part (true when it
// changed the stem); each staff with changes is rendered again. The stems changed.
template <class Change>
int ChangeChosenStems(CEMFScore& score, Change change) {
    int total = 0;
    ForEachStaffOfPart(score, [&](const StaffMarks& marks) {
        if (!marks.Chosen()) return;
        int changed = 0;
        for (const StemAt& stem : RowStems(score)) {
            // `change` runs on chosen stems alone, and its answer decides both the count and
            // whether the staff is rendered.
            if (StemChosen(score, stem.offset, marks.systemSelected) && change(RowRecord(score, 0, stem.offset))) ++changed;
        }
        if (changed == 0) return;
        RenderRowStaff(score);
        total += changed;
    });
    return total;
}

}  // namespace

int DefaultVoices(CEMFScore& score) {
    return ChangeChosenStems(score, [](RecordSpan record) {
        const int voice = StemVoiceByte(record);
        if ((voice & rec::stem::kExplicitVoice) == 0) return false;
        // Drops the explicit flag and leaves the voice number in the remaining bits as it was.
        SetField(record, rec::stem::kVoice, voice & ~rec::stem::kExplicitVoice);
        return true;
    });
}

int SetVoiceOfSelection(CEMFScore& score, int voice) {
    if (voice < 1 || voice > 4) return 0;
    // Voices 1 to 4 are stored from zero, so voice 3 goes in as 2 plus the explicit flag.
    const int stored = ((voice - 1) & rec::stem::kVoiceMask) | rec::stem::kExplicitVoice;
    return ChangeChosenStems(score, [&](RecordSpan record) {
        // The flag takes part in the comparison: a stem already in this voice without the flag is
        // still changed and counted.
        if (StemVoiceByte(record) == stored) return false;
        score.SelectContext();
        EmfSetStemVoice(EmfCurrentStaffBlock(score.GetData(), kEditRow), record.data(), stored);
        return true;
    });
}

int ClampChordDrag(CEMFEditScore& score, const CScoreElement& chord, const CScoreElement& neighbour, int* correction) {
    if (!chord.GetData() || neighbour.Offset() < 0 || !neighbour.GetData()) return 1;
    RECT now{};
    RECT other{};
    chord.GetRect(&now);
    neighbour.GetRect(&other);
    // An unmoved left edge counts as leftward.
    const bool rightward = now.left > score.m_dragSavedBox[0];
    int by = 0;
    // A chord reaching to 130 against a neighbour starting at 120 gives -10; moving left, a chord
    // at 80 against a neighbour ending at 95 gives +15. Edges that just touch give 0 and do not
    // block.
    if (rightward && now.right > other.left) by = other.left - now.right;
    if (!rightward && now.left < other.right) by = other.right - now.left;
    if (by == 0) return 1;
    if (correction) *correction = by;
    return 0;
}

int MarkStemsUnderTrill(CEMFScore& score, int row, const RECT& rect) {
    score.SelectContext();
    const StaffStreamView view = RowStream(score, row);
    bool found = false;
    int voice = -1;
    // The first trill that meets the rectangle decides the voice; later ones are not looked at.
    for (int at = 0; view && at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kTril) continue;
        const RecordSpan trill = RowRecord(score, row, at);
        if (!RectsMeet(BoxRect(trill), rect)) continue;
        found = true;
        voice = GetField(trill, rec::tril::kVoice);
        break;
    }
    for (int at = 0; view && at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kStem) continue;
        const RecordSpan stem = RowRecord(score, row, at);
        const RECT box = BoxRect(stem);
        const bool under = found && box.left > rect.left && box.left < rect.right &&
                           (voice < 0 || (StemVoiceByte(stem) & rec::stem::kVoiceMask) == voice);
        // Written for stems outside the rectangle too, so marks from an earlier, wider drag
        // position go away.
        SetRecordSelected(stem, under);
    }
    return 0;
}

}  // namespace lyr
