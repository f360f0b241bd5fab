// Counts of the notes a staff writes on the staff above or below it.
//
// Each staff header keeps how many notes of its neighbours are written on it
// (notes from above, notes from below). The neighbours are reached through
// the system's staff table, so the cursor row never moves.

#include <algorithm>
#include <array>

#include "platform/core/MemBlock.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/edits/ChordRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

using namespace layout;

namespace {

// Looks at note records only. A block that gives no usable view counts as zero notes in both
// directions.
CrossStaffNotes CountIn(std::span<const std::uint8_t> staffBlock) {
    CrossStaffNotes counts;
    const StaffStreamView view(staffBlock);
    if (!view) return counts;
    int type = view.TypeAt(0);
    for (int at = 0; at >= 0; at = view.NextRecord(at, type)) {
        if (type == kTypeNote) counts.Count(view.Stream().subspan(static_cast<std::size_t>(at)));
    }
    return counts;
}

// Blocks too short to hold a full staff header are left alone. The value is held to 16 bits: 70000
// is stored as 65535 and -1 as 0.
void SetCount(std::span<std::uint8_t> staffBlock, std::size_t field, int value) {
    if (staffBlock.size() < staff::kStream) return;
    fld::SetU16(staffBlock, field, static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF)));
}

// The size is tested here as well because the old count is read before SetCount runs. Taking 1
// from a count of 0 leaves 0.
void AddToCount(std::span<std::uint8_t> staffBlock, std::size_t field, int delta) {
    if (staffBlock.size() < staff::kStream) return;
    SetCount(staffBlock, field, fld::U16(staffBlock, field) + delta);
}

// The staves of the row's system and the row's own staff index.
struct SystemStaves {
    // `current` stays -1 when the caller did not ask for a staff.
    ChildTable staves;
    int current = -1;

    explicit operator bool() const { return static_cast<bool>(staves); }
    int Count() const { return staves.Count(); }
    // Runs `change` on the bytes of staff `i` when it exists, locked meanwhile.
    template <typename Change>
    void With(int i, Change change) const {
        // Callers pass `current - 1` and `current + 1` untested and rely on this check: above
        // staff 0 the index is -1 and nothing happens.
        if (i < 0 || i >= Count()) return;
        const MemLock lock(staves.Child(i));
        if (lock) change(lock.Span());
    }
};

// Any failure gives an empty result that tests false. With `needStaff`, a result that tests true
// has `current` within the staff table.
SystemStaves OpenStaves(ScoreData data, int rowNumber, bool needStaff) {
    const CursorRow row(data, rowNumber);
    if (!row || !row.Reaches(kLevelSystem)) return {};
    if (needStaff && row.LevelBytes(kLevelStaff).empty()) return {};
    SystemStaves system{ChildrenOf(row, kLevelStaff), needStaff ? row.Index(kLevelStaff) : -1};
    if (needStaff && (system.current < 0 || system.current >= system.Count())) return {};
    return system;
}

}  // namespace

void CrossStaffNotes::Count(std::span<const std::uint8_t> noteRecord) {
    // One note counts once: if both bits are set, the staff above wins.
    const int placement = GetField(noteRecord, rec::note::kHead);
    if (placement & rec::note::kOnStaffAbove) {
        ++above;
    } else if (placement & rec::note::kOnStaffBelow) {
        ++below;
    }
}

int EmfCountCrossStaffNotes(ScoreData data, int row, int& above, int& below) {
    // Both counts are cleared first, so they are defined on failure too. The return value tells a
    // missing staff (0) from one without such notes (1).
    above = 0;
    below = 0;
    const CursorRow r(data, row);
    if (!r || !r.Reaches(kLevelStaff)) return 0;
    const std::span<std::uint8_t> block = r.LevelBytes(kLevelStaff);
    if (block.empty()) return 0;
    const CrossStaffNotes counts = CountIn(block);
    above = counts.above;
    below = counts.below;
    return 1;
}

// Directions swap between the two headers: what this staff writes above arrives there from below.
// If staff 1 writes 3 notes above and 2 below, staff 0 gets 3 from below and staff 2 gets 2 from
// above. The counts replace the old ones, and the row's own header is not touched.
int EmfUpdateNeighbourCounts(ScoreData data, int row) {
    const SystemStaves system = OpenStaves(data, row, true);
    if (!system) return 0;
    const CrossStaffNotes counts = CountIn(CursorRow(data, row).LevelBytes(kLevelStaff));
    system.With(system.current - 1, [&](auto bytes) { SetCount(bytes, staff::kNotesFromBelow, counts.above); });
    system.With(system.current + 1, [&](auto bytes) { SetCount(bytes, staff::kNotesFromAbove, counts.below); });
    return 1;
}

int EmfRecountNeighbourNotes(ScoreData data, int row) {
    const SystemStaves system = OpenStaves(data, row, false);
    if (!system) return 0;
    std::array<CrossStaffNotes, kMaxStaves> counts{};
    // Staves past kMaxStaves are not counted, and EmfSetNeighbourNotes takes them as writing no
    // notes elsewhere.
    const int n = std::min(system.Count(), kMaxStaves);
    for (int i = 0; i < n; ++i) {
        system.With(i, [&](auto bytes) { counts[static_cast<std::size_t>(i)] = CountIn(bytes); });
    }
    return EmfSetNeighbourNotes(data, row, std::span(counts).first(static_cast<std::size_t>(n)));
}

// `perStaff[i]` is what staff i writes on its neighbours, not what it receives. Staves beyond the
// end of the span count as zero.
int EmfSetNeighbourNotes(ScoreData data, int row, std::span<const CrossStaffNotes> perStaff) {
    const SystemStaves system = OpenStaves(data, row, false);
    if (!system) return 0;
    const int n = system.Count();
    const auto count = [&](int i) {
        return i >= 0 && i < static_cast<int>(perStaff.size()) ? perStaff[static_cast<std::size_t>(i)]
                                                               : CrossStaffNotes{};
    };
    // A lone staff gets zeros too: counts left from a removed neighbour would be stale.
    for (int i = 0; i < n; ++i) {
        // With staff 0 writing 2 notes below and staff 1 writing 1 above, staff 0 gets 1 from
        // below and staff 1 gets 2 from above. The outer sides of the first and last staff get 0.
        const int fromAbove = i > 0 ? count(i - 1).below : 0;
        const int fromBelow = i + 1 < n ? count(i + 1).above : 0;
        system.With(i, [&](auto bytes) {
            SetCount(bytes, staff::kNotesFromAbove, fromAbove);
            SetCount(bytes, staff::kNotesFromBelow, fromBelow);
        });
    }
    return 1;
}

// Follows the change of a single note without walking the stream, so it relies on the stored
// counts being right beforehand.
int EmfAdjustNeighbourCounts(ScoreData data, int row, int oldBits, int newBits) {
    const SystemStaves system = OpenStaves(data, row, true);
    if (!system) return 0;
    // Only bits that differ matter. A note going from the staff below to the one above changes
    // both: the lower neighbour loses 1 and the upper gains 1. Equal bits write nothing and still
    // return 1.
    const int changed = (oldBits ^ newBits) & (rec::note::kOnStaffAbove | rec::note::kOnStaffBelow);
    if (changed & rec::note::kOnStaffBelow) {
        const int delta = (oldBits & rec::note::kOnStaffBelow) ? -1 : 1;
        system.With(system.current + 1, [&](auto bytes) { AddToCount(bytes, staff::kNotesFromAbove, delta); });
    }
    if (changed & rec::note::kOnStaffAbove) {
        const int delta = (oldBits & rec::note::kOnStaffAbove) ? -1 : 1;
        system.With(system.current - 1, [&](auto bytes) { AddToCount(bytes, staff::kNotesFromBelow, delta); });
    }
    return 1;
}

}  // namespace lyr
