/*
 * Moves parts, or the voices within parts, to new places and keeps the dependent data in step. An
 * order lists, for each new place, the old place it takes from, so the functions copy the old
 * bytes before overwriting them. A part reorder goes from the part table to the staves and staff
 * table of each system; a voice reorder goes on to the stems in the staff streams, which need the
 * inverse order. The score-wide functions work through the caller's cursor row and leave it where
 * the walk ended. Group flags for an inserted staff are handled separately.
 */
#include "store/parts/PartRearrange.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/parts/PartTables.h"
#include "store/parts/VoiceLayout.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;
using parts::Bytes;

namespace {

constexpr int kMaxOrder = kPartsPerScorePart;

// A stored count outside 0..kMaxStaves is clamped, so it cannot drive the entry loops past that
// limit.
int TableCount(Bytes table) { return std::clamp<int>(fld::I16(table, stafftable::kCount), 0, kMaxStaves); }

// The subspan is not range-checked, so callers verify the table size and the entry number first.
Bytes EntryOf(Bytes table, int i) {
    return table.subspan(stafftable::Entry(i), stafftable::kEntrySize);
}

// The listed entries of a part order (up to its first negative entry).
int ListedCount(std::span<const int> order) {
    int n = 0;
    while (n < static_cast<int>(order.size()) && n < kMaxOrder && order[static_cast<std::size_t>(n)] >= 0) ++n;
    return n;
}

bool IsIdentityOrder(std::span<const int> order) {
    const int n = ListedCount(order);
    for (int k = 0; k < n; ++k) {
        if (order[static_cast<std::size_t>(k)] != k) return false;
    }
    return true;
}

// True when the listed entries are 0..count-1, each once.
bool IsPermutationOf(std::span<const int> order, int count) {
    if (ListedCount(order) != count) return false;
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    for (int k = 0; k < count; ++k) {
        const int old = order[static_cast<std::size_t>(k)];
        // Since the number of listed entries already equals count, being in range and unrepeated
        // is enough. With count 3, {2, 0, 1} passes, while {2, 0, 2} fails at its second 2.
        if (old >= count || seen[static_cast<std::size_t>(old)]) return false;
        seen[static_cast<std::size_t>(old)] = true;
    }
    return true;
}

bool IsIdentityVoices(const VoiceOrder& order) {
    for (int i = 0; i < kVoicesPerPart; ++i) {
        const int old = order[static_cast<std::size_t>(i)];
        // A negative entry means the voice keeps its place, so it counts as unchanged.
        if (old >= 0 && old != i) return false;
    }
    return true;
}

bool VoiceOrderValid(const VoiceOrder& order) {
    // Negative entries pass, because the copy loops skip them. The upper limit matters, as the
    // values index arrays of kVoicesPerPart elements.
    return std::all_of(order.begin(), order.end(), [](int v) { return v < kVoicesPerPart; });
}

// Old voice -> new voice; false when an old voice is listed twice.
bool InverseOf(const VoiceOrder& order, VoiceOrder& inverse) {
    inverse = kVoicesUnchanged;
    for (int i = 0; i < kVoicesPerPart; ++i) {
        const int old = order[static_cast<std::size_t>(i)];
        if (old < 0) continue;
        if (old >= kVoicesPerPart || inverse[static_cast<std::size_t>(old)] >= 0) return false;
        // If new voice 0 takes old voice 2, order[0] is 2 and inverse[2] becomes 0. Old voices
        // that are not listed keep the unchanged marker.
        inverse[static_cast<std::size_t>(old)] = i;
    }
    return true;
}

// The voice instrument bytes of a staff table entry take the voice order.
void ReorderInstrumentBytes(Bytes entry, const VoiceOrder& order) {
    std::uint8_t old[kVoicesPerPart];
    // Reading from a copy lets two voices swap; in place, the first write would destroy the byte
    // the second one needs.
    std::memcpy(old, entry.data() + stafftable::kInstruments, sizeof old);
    for (int i = 0; i < kVoicesPerPart; ++i) {
        const int from = order[static_cast<std::size_t>(i)];
        if (from >= 0) entry[stafftable::kInstruments + static_cast<std::size_t>(i)] = old[from];
    }
}

// The row on score part `scorePart`, or false.
bool SeekScorePart(ScoreData data, int row, int scorePart) {
    if (row < 0 || row >= kCursorRows || scorePart < 0) return false;
    // The position is read back, so a seek that ends on another score part counts as a failure and
    // the wrong part is not edited.
    return EmfSeekPart(data, row, scorePart) != 0 && EmfCurPart(data, row) == scorePart;
}

// Calls `visit` with the system block of every system of the row's score
// part, the row standing on it; false when a page or system of the counts
// could not be sought, or `visit` said so.
template <class Visit>
bool ForEachSystemOfRow(ScoreData data, int row, Visit visit) {
    const int pages = EmfPageCount(data, row);
    for (int page = 0; page < pages; ++page) {
        if (EmfSeekPage(data, row, page) == 0) return false;
        // The system count belongs to the page the row stands on, so it is read after the page
        // seek.
        const int systems = EmfSystemCount(data, row);
        for (int system = 0; system < systems; ++system) {
            if (EmfSeekSystem(data, row, system) == 0) return false;
            if (!visit(CursorRow(data, row).LevelBytes(kLevelSystem))) return false;
        }
    }
    return true;
}

// The staves of a system block (its child table) take the part order.
bool PermuteSystemStaves(ScoreData data, int row, Bytes systemBlock, std::span<const int> order) {
    if (systemBlock.size() < system::kSize) return false;
    ChildTable staves = ChildrenOfBlock(systemBlock, kLevelStaff);
    const int count = staves.Count();
    // A system may hold fewer staves than the order lists; the surplus entries are ignored.
    const int listed = std::min(count, ListedCount(order));
    for (int k = 0; k < listed; ++k) {
        // Checked before a staff is moved, so a refused system stays as it was. With two staves
        // and the order {2, 0, 1}, entry 2 has no staff here and the system is refused.
        if (order[static_cast<std::size_t>(k)] >= count) return false;
    }
    // The row must not keep a staff whose place changes under it.
    EmfReleaseStaff(data, row);
    // SetChild overwrites places that later steps still read from, so the old handles are
    // collected first.
    std::vector<MemBlock> old(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) old[static_cast<std::size_t>(k)] = staves.Child(k);
    for (int k = 0; k < listed; ++k) staves.SetChild(k, old[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]);
    return EmfPermuteStaffTable(systemBlock.subspan(system::kStaffTable, stafftable::kSize), order) == 1;
}

}  // namespace

int EmfPermuteStaffTable(std::span<std::uint8_t> table, std::span<const int> order) {
    if (table.size() < stafftable::kSize) return 0;
    const int count = TableCount(table);
    if (count == 0) return 1;
    std::vector<std::uint8_t> copy(table.begin(), table.begin() + stafftable::kSize);
    const Bytes old(copy);
    const int last = count - 1;
    const int listed = ListedCount(order);
    for (int i = 0; i < listed && i < count; ++i) {
        const int from = order[static_cast<std::size_t>(i)];
        if (from >= count) return 0;
        Bytes entry = EntryOf(table, i);
        std::memcpy(entry.data(), EntryOf(old, from).data(), stafftable::kEntrySize);
        // The part number stays with the place. The part entries are reordered the same way, so
        // with numbers 0, 1, 2 and the order {2, 0, 1}, place 0 still names part 0, which now
        // holds the former part 2.
        entry[stafftable::kPartNumber] = EntryOf(old, i)[stafftable::kPartNumber];
        // Distances travel with their staves except around the last place, which keeps its own;
        // the former last staff takes the distance of the place it moves to. With distances 10,
        // 20, 5 and the order {2, 1, 0}, the result is again 10, 20, 5.
        if (i == last) {
            fld::SetU16(entry, stafftable::kDistance, fld::U16(EntryOf(old, last), stafftable::kDistance));
        } else if (from == last) {
            fld::SetU16(entry, stafftable::kDistance, fld::U16(EntryOf(old, i), stafftable::kDistance));
        }
    }
    return 1;
}

int EmfReorderParts(ScoreData data, int row, int scorePart, std::span<const int> order) {
    // An order with no listed entries also counts as identity. This answers 1 before the arguments
    // are checked and without moving the row.
    if (IsIdentityOrder(order)) return 1;
    if (!SeekScorePart(data, row, scorePart)) return 0;
    Bytes table = parts::PartTableOfRow(data, row);
    if (table.empty()) return 0;
    const int count = parts::PartCount(table);
    if (!IsPermutationOf(order, count)) return 0;

    // The whole part table is copied because part entries, with their names, and voice entries are
    // both read from it after their places have been overwritten.
    std::vector<std::uint8_t> copy(table.begin(), table.end());
    const Bytes old(copy);
    for (int k = 0; k < count; ++k) {
        const int from = order[static_cast<std::size_t>(k)];
        std::memcpy(parts::PartEntry(table, k).data(), parts::PartEntry(old, from).data(), partentry::kSize);
        for (int v = 0; v < kVoicesPerPart; ++v) {
            std::memcpy(parts::VoiceEntry(table, k, v).data(), parts::VoiceEntry(old, from, v).data(),
                        voiceentry::kSize);
        }
    }
    EmfPermuteStaffTable(table.subspan(parttable::kStaffTable, stafftable::kSize), order);

    bool ok = true;
    const bool walked = ForEachSystemOfRow(data, row, [&](Bytes systemBlock) {
        if (!PermuteSystemStaves(data, row, systemBlock, order)) ok = false;
        // The walk goes on after a system fails, so the remaining systems still follow the part
        // table, which has already been reordered. The failure shows in the result.
        return true;
    });
    return walked && ok ? 1 : 0;
}

int EmfReorderVoicesOf(std::span<std::uint8_t> partTable, int part, const VoiceOrder& order) {
    if (partTable.size() < parttable::kSize || part < 0 || part >= kPartsPerScorePart || !VoiceOrderValid(order)) {
        return 0;
    }
    std::uint8_t old[kVoicesPerPart][voiceentry::kSize];
    for (int v = 0; v < kVoicesPerPart; ++v) std::memcpy(old[v], parts::VoiceEntry(partTable, part, v).data(), voiceentry::kSize);
    for (int i = 0; i < kVoicesPerPart; ++i) {
        const int from = order[static_cast<std::size_t>(i)];
        // Place i takes the old voice `from`; a negative entry leaves the voice at i as it is.
        if (from >= 0) std::memcpy(parts::VoiceEntry(partTable, part, i).data(), old[from], voiceentry::kSize);
    }
    // The score part's staff table is indexed by part, whereas EmfReorderStaffVoices indexes a
    // system's table by staff.
    ReorderInstrumentBytes(EntryOf(partTable.subspan(parttable::kStaffTable), part), order);
    return 1;
}

int EmfReorderStaffVoices(std::span<std::uint8_t> systemBlock, int staff, const VoiceOrder& order) {
    if (systemBlock.size() < system::kSize || !VoiceOrderValid(order)) return 0;
    if (staff < 0 || staff >= ChildrenOfBlock(systemBlock, kLevelStaff).Count()) return 0;
    ReorderInstrumentBytes(EntryOf(systemBlock.subspan(system::kStaffTable, stafftable::kSize), staff), order);
    return 1;
}

// Takes the inverse order because a stem stores its old voice and needs the new one. If order[0]
// is 2, inverse[2] is 0 and stems of voice 2 become voice 0.
int EmfRemapStemVoices(std::span<std::uint8_t> staffBlock, const VoiceOrder& inverse) {
    const StaffStreamView view(staffBlock);
    if (!view) return 0;
    const int used = view.Used();
    for (int at = 0; at < used;) {
        const int type = view.TypeAt(at);
        if (type < 0) return 0;
        if (type == kTypeStem) {
            std::uint8_t* stem = staffBlock.data() + staff::kStream + static_cast<std::size_t>(at);
            // The flag is masked off to get the bare voice number. Numbers from kVoicesPerPart up
            // have no place in the inverse and are left alone.
            const int voice = stem[19] & ~rec::stem::kExplicitVoice & 0xFF;
            if (voice < kVoicesPerPart) {
                const int to = inverse[static_cast<std::size_t>(voice)];
                // Each stem is visited once, so swapping voices 0 and 1 does not turn a stem back.
                // A moved stem is stored with the explicit flag even if it had none before.
                if (to >= 0 && to != voice) EmfSetStemVoice(staffBlock, stem, to | rec::stem::kExplicitVoice);
            }
        }
        at += view.LengthAt(at);
    }
    return 1;
}

int EmfReorderVoices(ScoreData data, int row, int scorePart, std::span<const VoiceOrder, 36> orders) {
    std::array<bool, kPartsPerScorePart> changes{};
    bool any = false;
    for (int p = 0; p < kPartsPerScorePart; ++p) {
        changes[static_cast<std::size_t>(p)] = !IsIdentityVoices(orders[static_cast<std::size_t>(p)]);
        any = any || changes[static_cast<std::size_t>(p)];
    }
    if (!any) return 1;
    if (!SeekScorePart(data, row, scorePart)) return 0;
    std::array<VoiceOrder, kPartsPerScorePart> inverses{};
    for (int p = 0; p < kPartsPerScorePart; ++p) {
        // The orders for the whole score part are inverted before the first write, so an old voice
        // listed twice is refused with the score unchanged. It also ensures that the orders pass
        // the check in EmfReorderVoicesOf.
        if (!InverseOf(orders[static_cast<std::size_t>(p)], inverses[static_cast<std::size_t>(p)])) return 0;
    }
    Bytes table = parts::PartTableOfRow(data, row);
    if (table.empty()) return 0;
    const int count = parts::PartCount(table);
    for (int p = 0; p < count; ++p) {
        if (changes[static_cast<std::size_t>(p)]) EmfReorderVoicesOf(table, p, orders[static_cast<std::size_t>(p)]);
    }
    bool ok = true;
    const bool walked = ForEachSystemOfRow(data, row, [&](Bytes systemBlock) {
        Bytes systemTable = systemBlock.subspan(system::kStaffTable, stafftable::kSize);
        ChildTable staves = ChildrenOfBlock(systemBlock, kLevelStaff);
        for (int s = 0; s < staves.Count(); ++s) {
            // A staff's place in the system need not equal its part, so the part number in the
            // table selects the order to apply.
            const int part = EntryOf(systemTable, s)[stafftable::kPartNumber];
            // The number comes from the block and indexes the arrays here, so one out of range
            // ends the walk.
            if (part >= kPartsPerScorePart) {
                ok = false;
                return false;
            }
            if (!changes[static_cast<std::size_t>(part)]) continue;
            EmfReorderStaffVoices(systemBlock, s, orders[static_cast<std::size_t>(part)]);
            // An unreadable stream makes the result 0, but the other staves are still processed.
            if (EmfRemapStemVoices(staves.Child(s).Bytes(), inverses[static_cast<std::size_t>(part)]) == 0) ok = false;
        }
        return true;
    });
    return walked && ok ? 1 : 0;
}

// Expects the new entry to be in the table and counted already: it rewrites the flags at position
// and takes bits over from a neighbour.
int EmfInsertGroupBits(std::span<std::uint8_t> table, int position) {
    if (table.size() < stafftable::kSize) return 0;
    const int count = TableCount(table);
    if (position < 0 || position >= count) return 0;
    auto flagsAt = [&](int i) { return stafftable::Entry(i) + stafftable::kGroupFlags; };
    std::uint16_t flags = 1;
    if (position == 0) {
        if (count == 1) {
            flags = 7;
        } else {
            constexpr std::uint16_t kFirsts = 0x002 | 0x020 | 0x200;
            const std::uint16_t next = fld::U16(table, flagsAt(1));
            // The new first entry takes over the "first" bits of the one it displaced. If that one
            // held 0x023, the new entry gets 0x023 and the old one keeps 0x001.
            flags |= next & kFirsts;
            fld::SetU16(table, flagsAt(1), static_cast<std::uint16_t>(next & ~kFirsts));
        }
    } else {
        constexpr std::uint16_t kLasts = 0x004 | 0x040 | 0x400;
        const std::uint16_t before = fld::U16(table, flagsAt(position - 1));
        // Likewise the "last" bits pass from the entry before: 0x045 there becomes 0x001, and the
        // new entry gets 0x045.
        flags |= before & kLasts;
        fld::SetU16(table, flagsAt(position - 1), static_cast<std::uint16_t>(before & ~kLasts));
    }
    fld::SetU16(table, flagsAt(position), flags);
    // The entry before was the last one until now, so it takes the distance of its own
    // predecessor: in a table of 4 with position 3, entry 2 copies entry 1. At position 1 there is
    // no such predecessor.
    if (position == count - 1 && position > 1) {
        const auto distance = fld::U16(table, stafftable::Entry(position - 2) + stafftable::kDistance);
        fld::SetU16(table, stafftable::Entry(position - 1) + stafftable::kDistance, distance);
    }
    return 1;
}

}  // namespace lyr
