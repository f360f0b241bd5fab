/*
 * Rewrites the head byte of each note of one stem in place, first the side of the stem and then,
 * for a dotted stem, the dot position. Both passes compare full steps and look for notes at most
 * one step apart, but the sides compare with a moving reference while the dots gather whole runs
 * and pass them on for adjustment. The spans point straight into the staff's stream, so nothing
 * may resize it while they are in use.
 */
#include "store/edits/NoteheadSides.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "store/edits/ChordRecords.h"
#include "store/edits/ChordStaffRow.h"
#include "store/edits/StaffEditRow.h"

namespace lyr {

using namespace layout;

namespace {

// No note is adjacent to it: the walks start without a reference.
constexpr int kNoStep = -2;

constexpr std::uint8_t kStepOffsetBits = rec::note::kOnStaffAbove | rec::note::kOnStaffBelow;

// The step compared between notes: the step byte moved by its step-offset bits.
int ComparisonStep(std::span<const std::uint8_t> note) {
    return NoteFullStep(static_cast<std::uint8_t>(GetField(note, rec::note::kStep)),
                        static_cast<std::uint8_t>(GetField(note, rec::note::kHead)));
}

// Equal steps count as adjacent too, so two notes on one step are also spread over both sides.
bool Adjacent(int a, int b) { return std::abs(a - b) <= 1; }

void SetDotOffset(std::span<std::uint8_t> note, int offset) {
    const int head = GetField(note, rec::note::kHead);
    SetField(note, rec::note::kHead, (head & ~rec::note::kDotPositionMask) | (offset & rec::note::kDotPositionMask));
}

// The move is relative to what the nibble holds and the sum is cut to the dot bits: 6 moved by -4
// gives 2.
void MoveDot(std::span<std::uint8_t> note, int delta) {
    SetDotOffset(note, (GetField(note, rec::note::kHead) & rec::note::kDotPositionMask) + delta);
}

// The "not~" records of the stem group at `stem`, in stream order.
std::vector<std::span<std::uint8_t>> NoteRecordsOf(const EditStaff& s, int stem) {
    std::vector<std::span<std::uint8_t>> notes;
    const ChordStaffRow walk{s.row, s.block, s.view};
    for (int note = walk.FirstNote(stem); s.TypeAt(note) == kTypeNote;) {
        notes.push_back(s.Record(note));
        const int length = EmfNoteLength(s.view.Stream(), note);
        // A zero length would keep the walk on the same note for good, so it ends the list.
        if (length == 0) break;
        note += length;
    }
    return notes;
}

void LayOutSides(int stemBits, const std::vector<std::span<std::uint8_t>>& notes) {
    const bool down = (stemBits & rec::stem::kStemDown) != 0;
    const bool up = (stemBits & rec::stem::kStemUp) != 0;
    const int first = down || !up ? rec::note::kHeadRight : rec::note::kHeadLeft;
    const int other = first ^ rec::note::kHeadSides;
    // A down stem's heads are walked from the top, every other stem's from the bottom.
    std::vector<std::span<std::uint8_t>> order(notes);
    if (!down) std::reverse(order.begin(), order.end());
    // The reference changes only when a head takes the first side. Steps 4, 5, 6 walked upward
    // give first, other, first, because 6 is compared with 4 and not with 5.
    int reference = kNoStep;
    for (std::span<std::uint8_t> note : order) {
        const int step = ComparisonStep(note);
        int side = other;
        if (!Adjacent(step, reference)) {
            side = first;
            reference = step;
        }
        // Everything but the step-offset bits is replaced, dot position included, so the sides
        // have to be laid out before the dots.
        SetField(note, rec::note::kHead, (GetField(note, rec::note::kHead) & kStepOffsetBits) | side);
    }
}

void LayOutDots(std::span<const std::uint8_t> stem, const std::vector<std::span<std::uint8_t>>& notes) {
    for (std::span<std::uint8_t> note : notes) SetDotOffset(note, rec::note::kDefaultDotPosition);
    int previous = kNoStep;
    // Counts the adjacent pairs in the open run. Steps 7, 6, 5, 2 reach the 2 with k = 2 and i =
    // 3, which hands over notes 0 to 2.
    int k = 0;
    const int count = static_cast<int>(notes.size());
    for (int i = 0; i < count; ++i) {
        const int step = ComparisonStep(notes[static_cast<std::size_t>(i)]);
        if (Adjacent(step, previous)) {
            ++k;
        } else if (k > 0) {
            EmfAdjustDotCluster(stem, notes, i, k);
            k = 0;
        }
        previous = step;
    }
    // A run that includes the last note meets no gap in the loop, so it is closed here.
    if (k > 0) EmfAdjustDotCluster(stem, notes, count, k);
}

}  // namespace

int EmfLayoutNoteheads(ScoreData data, int row) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s) return 0;
    const int stem = s.row.CurEntry(cursor::kCurStem) & 0xFFFF;
    if (s.TypeAt(stem) != kTypeStem) return 0;
    const std::span<std::uint8_t> stemRecord = s.Record(stem);
    const int bits = GetField(stemRecord, rec::stem::kStemBits);
    if ((bits >> 4) == 0) return 0;
    const std::vector<std::span<std::uint8_t>> notes = NoteRecordsOf(s, stem);
    if (notes.empty()) return 0;
    LayOutSides(bits, notes);
    if (GetField(stemRecord, rec::stem::kDots) & 0x0F) LayOutDots(stemRecord, notes);
    return 1;
}

void EmfAdjustDotCluster(std::span<const std::uint8_t> stem, std::span<const std::span<std::uint8_t>> notes, int end,
                         int k) {
    const int first = end - k - 1;
    if (k < 1 || first < 0 || end > static_cast<int>(notes.size())) return;
    const int last = end - 1;
    auto note = [&](int i) { return notes[static_cast<std::size_t>(i)]; };
    // `count` notes from `from` get a, b, a, b, ...
    auto alternate = [&](int from, int count, int a, int b) {
        for (int j = 0; j < count; ++j) MoveDot(note(from + j), j % 2 == 0 ? a : b);
    };

    const int bits = GetField(stem, rec::stem::kStemBits);
    const bool down = (bits & rec::stem::kStemDown) != 0;
    const bool up = !down && (bits & rec::stem::kStemUp) != 0;
    // An odd step puts the first note of the run on a line.
    const bool onLine = (GetField(note(first), rec::note::kStep) & 1) != 0;

    // In a pair only the second dot moves, and only when the first note is on a line: 6, 6 becomes
    // 6, 2.
    if (k == 1) {
        if (onLine) MoveDot(note(last), -4);
        return;
    }
    if (!onLine && !up && !down) return;
    // An odd number of notes. Starting from 6 with k = 2, a run on a line ends as 7, 5, 6, one
    // with an up stem as 6, 7, 5 and one with a down stem as 3, 5, 2.
    if (k % 2 == 0) {
        if (onLine) {
            alternate(first, k, 1, -1);
        } else if (up) {
            alternate(first + 1, k, 1, -1);
        } else {
            alternate(first, k, -3, -1);
            MoveDot(note(last), -4);
        }
    } else if (onLine) {
        // An even number of notes, four or more. Starting from 6 with k = 3, the results are 7, 5,
        // 7, 5 on a line, 6, 7, 5, 6 with an up stem and 3, 5, 3, 5 with a down stem.
        alternate(first, k + 1, 1, -1);
    } else if (up) {
        alternate(first + 1, k - 1, 1, -1);
    } else {
        alternate(first, k + 1, -3, -1);
    }
}

}  // namespace lyr
