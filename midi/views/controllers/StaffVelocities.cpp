/*
 * Turns the note velocities of one staff into curve points and carries edited points back into the
 * notes. ReadVelocityGroups walks the staff's records and gathers note offsets under each stem x.
 * ReadStaffVelocities averages each group into a point. WriteStaffVelocities gathers the groups
 * afresh, matches them to points by x and lets SpreadVelocity choose the new values before it
 * patches the bytes in place.
 */
#include "midi/views/controllers/StaffVelocities.h"

#include <algorithm>
#include <numeric>

#include "store/blocks/BlockLayouts.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kLowest = 0;
constexpr int kHighest = 127;

// The whole record at `offset` of a stream, or an empty span.
std::span<std::uint8_t> RecordAt(std::span<std::uint8_t> stream, const StaffStreamView& view, int offset) {
    const int length = view.LengthAt(offset);
    if (length <= 0 || offset + length > view.Used()) return {};
    return stream.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

// Rounds half up for sums that are not negative: 7 over 2 gives (7 + 1) / 2 = 4. The count must
// not be 0.
int RoundedMean(int sum, int count) { return (sum + count / 2) / count; }

}  // namespace

std::vector<VelocityGroup> ReadVelocityGroups(ScoreData data, int row) {
    std::vector<VelocityGroup> groups;
    const StaffStreamView view = EmfStaffStreamView(data, row);
    if (!view) return groups;
    bool inGroup = false;
    for (int at = 0, type = view.TypeAt(0); at >= 0; at = view.NextRecord(at, type)) {
        if (type == kTypeStem) {
            const int x = view.PositionAt(at);
            // A stem at the x of the one before joins its group. Notes met before the first stem
            // belong to no group and are passed over.
            if (!inGroup || x != groups.back().x) groups.push_back(VelocityGroup{x, {}});
            inGroup = true;
        } else if (type == kTypeNote && inGroup) {
            groups.back().notes.push_back(at);
        }
    }
    // Stems without notes go, since their mean would divide by zero.
    std::erase_if(groups, [](const VelocityGroup& group) { return group.notes.empty(); });
    return groups;
}

void ReadStaffVelocities(ScoreData data, int row, CGrCtCurve& curve) {
    curve.RemoveAll();
    const StaffStreamView view = EmfStaffStreamView(data, row);
    for (const VelocityGroup& group : ReadVelocityGroups(data, row)) {
        int sum = 0;
        for (const int note : group.notes) {
            sum += GetField(view.Stream().subspan(static_cast<std::size_t>(note)), rec::note::kVelocity);
        }
        curve.Put(group.x, RoundedMean(sum, static_cast<int>(group.notes.size())), 0);
    }
    // Put marks the curve modified when it inserts, so the mark is cleared last.
    curve.m_bModified = false;
}

std::vector<int> SpreadVelocity(const std::vector<int>& velocities, int target) {
    std::vector<int> result = velocities;
    std::vector<std::size_t> open(velocities.size());
    std::iota(open.begin(), open.end(), std::size_t{0});
    int aim = target;
    while (!open.empty()) {
        if (open.size() == 1) {
            result[open.front()] = std::clamp(aim, kLowest, kHighest);
            break;
        }
        const int count = static_cast<int>(open.size());
        int sum = 0;
        for (const std::size_t i : open) sum += result[i];
        const int shift = aim - RoundedMean(sum, count);
        const auto [low, high] = std::minmax_element(open.begin(), open.end(), [&result](std::size_t a, std::size_t b) {
            return result[a] < result[b];
        });
        if (result[*low] + shift >= kLowest && result[*high] + shift <= kHighest) {
            for (const std::size_t i : open) result[i] += shift;
            break;
        }
        // One note leaves the range: it stays at the end it would pass.
        const bool below = result[*low] + shift < kLowest;
        const auto pinned = below ? low : high;
        const int limit = below ? kLowest : kHighest;
        result[*pinned] = limit;
        open.erase(pinned);
        // The open notes must add up to count * aim; the pinned one supplies `limit` and the rest
        // share what remains, rounded. With {100, 120} and target 125 the shift of 15 would lift
        // 120 to 135, so it is pinned at 127 and the other aims for 250 - 127 = 123. One note
        // leaves the open list each pass, so the loop ends.
        aim = (count * aim - limit + (count - 1) / 2) / (count - 1);
    }
    return result;
}

bool WriteStaffVelocities(ScoreData data, int row, const CGrCtCurve& curve) {
    const std::vector<VelocityGroup> groups = ReadVelocityGroups(data, row);
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, row);
    if (groups.empty() || block.size() <= layout::staff::kStream) return false;
    const std::span<std::uint8_t> stream = block.subspan(layout::staff::kStream);
    const StaffStreamView view(block);
    bool changed = false;
    int cursor = 0;
    for (const VelocityGroup& group : groups) {
        // The curve's points and the groups both run left to right.
        while (cursor < curve.Count() && curve.XAt(cursor) < group.x - 0.5) ++cursor;
        // A point belongs to a group when its x lies from half a unit left of the group's up to,
        // but not including, half a unit right. A group without such a point keeps its velocities.
        if (cursor >= curve.Count() || curve.XAt(cursor) >= group.x + 0.5) continue;
        const int target = curve.PointAt(cursor)->m_nValue;
        std::vector<int> velocities;
        for (const int note : group.notes) velocities.push_back(GetField(RecordAt(stream, view, note), rec::note::kVelocity));
        const std::vector<int> moved = SpreadVelocity(velocities, target);
        for (std::size_t i = 0; i < moved.size(); ++i) {
            const std::span<std::uint8_t> note = RecordAt(stream, view, group.notes[i]);
            const int shift = moved[i] - velocities[i];
            if (shift == 0 || note.empty()) continue;
            SetField(note, rec::note::kVelocity, moved[i]);
            // Clamped separately from the first byte, so the distance between the two shrinks at
            // an end: a shift of 10 takes 120 to 127.
            SetField(note, rec::note::kVelocity2,
                     std::clamp(GetField(note, rec::note::kVelocity2) + shift, kLowest, kHighest));
            changed = true;
        }
    }
    return changed;
}

}  // namespace lyr
