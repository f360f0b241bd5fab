/*
 * Swings a measure in two passes. The first walks each lane, pairs up neighbouring notes and
 * records by position how far the second note would move; the second applies the pairs whose
 * position still holds an agreed shift. The lanes share a position's start, so no pair may be
 * applied before all lanes have been read.
 */
#include "midi/playback/render/Swing.h"

#include <vector>

#include "midi/playback/render/LaneStems.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "store/records/RecordLayouts.h"

namespace lyr {
namespace {

constexpr int kEighthCode = 5;
constexpr int kSixteenthCode = 6;

struct SwingNote {
    int position = 0;
    int code = 0;
    int dots = 0;
};

struct SwingPair {
    int lane = 0;
    int first = 0;   // positions
    int second = 0;
    std::int32_t shift = 0;
};

// An offset without a record gives code 0, which matches neither swing pattern, so the note stays
// in the run but never pairs.
SwingNote NoteOf(std::span<const std::uint8_t> staffBlock, const WorkSlot& slot, int position) {
    const std::span<const std::uint8_t> stem = StaffRecordBytes(staffBlock, slot.stem);
    if (stem.empty()) return {position, 0, 0};
    return {position, GetField(stem, rec::stem::kDuration) & rec::stem::kValueMask,
            GetField(stem, rec::stem::kDots) & 0x0F};
}

bool Swings(const WorkSlot& a, const WorkSlot& b, const SwingNote& x, const SwingNote& y) {
    if (a.beamGroup == 0 || a.beamGroup != b.beamGroup) return false;
    if (a.tupletCount != 0 || b.tupletCount != 0) return false;
    const bool eighths = x.code == kEighthCode && x.dots == 0 && y.code == kEighthCode && y.dots == 0;
    const bool dotted = x.code == kEighthCode && x.dots == 1 && y.code == kSixteenthCode && y.dots == 0;
    return eighths || dotted;
}

// Two notes of 48 give 96 * 3 / 4 - 48 = 24. A dotted eighth and a sixteenth, 72 and 24, give 0:
// they already have the swung lengths.
std::int32_t ShiftOf(const WorkSlot& a, const WorkSlot& b) {
    const std::int32_t first = TimeValue(a.duration);
    return (first + TimeValue(b.duration)) * 3 / 4 - first;
}

}  // namespace

void ScoreMidi_Swing(std::span<const std::uint8_t> staffBlock, ScoreMidiWork& work) {
    const int count = work.positionCount;
    // The shift each position receives (set / conflicting), first pass.
    std::vector<std::int32_t> shift(static_cast<std::size_t>(count), 0);
    std::vector<bool> shifted(static_cast<std::size_t>(count), false);
    // Once set, a conflict stays for the rest of the pass, whatever later lanes record.
    std::vector<bool> conflict(static_cast<std::size_t>(count), false);
    std::vector<SwingPair> pairs;

    for (int lane = 0; lane < kWorkLanes; ++lane) {
        // The lane's notes in order; a rest ends any pair.
        std::vector<SwingNote> run;
        const auto walkRun = [&] {
            // Written as i + 1 < size because the size is unsigned and an empty run must end at
            // once. A swung pair advances by two, so no note of a lane is in two pairs.
            for (std::size_t i = 0; i + 1 < run.size();) {
                const WorkSlot& a = work.positions[run[i].position].slots[lane];
                const WorkSlot& b = work.positions[run[i + 1].position].slots[lane];
                if (Swings(a, b, run[i], run[i + 1])) {
                    const std::int32_t s = ShiftOf(a, b);
                    const auto at = static_cast<std::size_t>(run[i + 1].position);
                    if (shifted[at] && shift[at] != s) conflict[at] = true;
                    shift[at] = s;
                    shifted[at] = true;
                    pairs.push_back({lane, run[i].position, run[i + 1].position, s});
                    i += 2;
                    continue;
                }
                // A group with a pair that does not swing is played straight.
                if (a.beamGroup != 0) {
                    for (std::size_t k = 0; k < i; ++k) {
                        const WorkSlot& earlier = work.positions[run[k].position].slots[lane];
                        // The mark belongs to the position, so taking it away also holds back
                        // another lane's pair ending there, unless a later lane marks it again.
                        if (earlier.beamGroup == a.beamGroup) shifted[static_cast<std::size_t>(run[k].position)] = false;
                    }
                }
                ++i;
            }
            run.clear();
        };
        for (int p = work.firstPosition; p < count; ++p) {
            const WorkPosition& position = work.positions[p];
            if (lanes::IsGrace(position)) continue;
            const WorkSlot& slot = position.slots[lane];
            // An empty slot does not end the run, so the two notes of a pair may have positions of
            // other lanes between them.
            if (!lanes::HasStem(slot)) continue;
            if (!lanes::HasNotes(slot)) {
                walkRun();
                continue;
            }
            run.push_back(NoteOf(staffBlock, slot, p));
        }
        walkRun();
    }

    std::vector<bool> moved(static_cast<std::size_t>(count), false);
    for (const SwingPair& pair : pairs) {
        const auto at = static_cast<std::size_t>(pair.second);
        // The shift is compared as well because a mark that was cleared and set again can carry
        // another lane's value without counting as a conflict.
        if (!shifted[at] || conflict[at] || shift[at] != pair.shift || pair.shift == 0) continue;
        WorkSlot& a = work.positions[pair.first].slots[pair.lane];
        WorkSlot& b = work.positions[pair.second].slots[pair.lane];
        a.duration = WithValue(a.duration, TimeValue(a.duration) + pair.shift);
        b.duration = WithValue(b.duration, TimeValue(b.duration) - pair.shift);
        // Each lane's pair changes its own two durations, their sum staying the same, but the
        // shared start may move only once.
        if (!moved[at]) {
            work.positions[pair.second].start += pair.shift;
            moved[at] = true;
        }
    }
}

}  // namespace lyr
