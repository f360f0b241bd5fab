/*
 * Brings edited part and staff tables into a score, by rewriting table bytes in place or by
 * storing a whole staff table as a system's own. A system either has its own staff table or reads
 * the part table's, so new part numbers have to reach the part table and the own tables alike. The
 * editing steps work where row 0 stands, while the renumbering walks use the scratch row and leave
 * row 0 alone. A caller completes systems before it narrows them, and removes parts last.
 */
#include "structure/apply/SystemApplySteps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/score/EMFScore.h"
#include "model/score/VoiceTable.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

using namespace layout;

namespace {

using Bytes = std::span<std::uint8_t>;

std::size_t NameAt(int part) { return parttable::kParts + static_cast<std::size_t>(part) * partentry::kSize; }
std::size_t VoicesAt(int part) { return parttable::kVoices + static_cast<std::size_t>(part) * 4 * voiceentry::kSize; }

// Row 0's system's own staff table when it is in force, else empty.
Bytes OwnSystemTable(ScoreData data, int row) {
    // The table in force may be an inherited one; only when it starts at the same address as the
    // system level's table is it the system's own.
    const Bytes table = EmfCurrentStaffTable(data, row);
    const Bytes own = EmfLevelStaffTable(data, row);
    return !table.empty() && table.data() == own.data() && CStaffTable(own).InForce() != 0 ? own : Bytes{};
}

// Calls `visit` with every own staff table of the systems of row 0's score
// part, walking the scratch row.
void ForEachOwnTable(ScoreData data, const std::function<void(const CStaffTable&)>& visit) {
    EmfResetCursor(data, kScratchRow);
    if (!EmfSeekPart(data, kScratchRow, EmfCurPart(data, kEditRow))) return;
    for (int page = 0; EmfSeekPage(data, kScratchRow, page); ++page) {
        for (int system = 0; EmfSeekSystem(data, kScratchRow, system); ++system) {
            if (const Bytes own = OwnSystemTable(data, kScratchRow); !own.empty()) visit(CStaffTable(own));
        }
    }
    EmfResetCursor(data, kScratchRow);
}

// The table stored as a system's own.
StaffTableImage OwnTableOf(const CStaffTable& table) {
    StaffTableImage image{};
    std::copy_n(table.Bytes().begin(), std::min(table.Bytes().size(), image.size()), image.begin());
    fld::SetU16(image, stafftable::kInForce, 1);
    return image;
}

}  // namespace

int ForEachSystemFrom(CEMFScore& score, int page, int system, const std::function<void()>& visit) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    int visited = 0;
    for (int p = page; EmfSeekPage(data, kEditRow, p); ++p) {
        // Only the first page starts at the given system, later pages at 0. From page 2, system 3
        // the walk goes 2/3, 2/4 and so on, then 3/0.
        for (int s = p == page ? system : 0; EmfSeekSystem(data, kEditRow, s); ++s) {
            visit();
            ++visited;
            // The visit may have moved row 0 within the system; the walk goes on from its place.
            if (EmfCurPage(data, kEditRow) != p && !EmfSeekPage(data, kEditRow, p)) return visited;
        }
    }
    return visited;
}

int ApplyPartTable(CEMFScore& work, std::span<const std::uint8_t> partTable, std::span<const int> newIndex,
                   const ApplyAspects& aspects) {
    work.SelectContext();
    const ScoreData data = work.GetData();
    const Bytes target = work.GetRowVoiceTable(kEditRow);
    if (target.size() != partTable.size() || target.size() < parttable::kSize) return 0;
    // The old bytes are kept before the overwrite, because the aspects that are not applied are
    // copied back from them, part by part, to the part's new place.
    const std::vector<std::uint8_t> old(target.begin(), target.end());
    const int oldCount = CStaffTable(Bytes(const_cast<std::uint8_t*>(old.data()), stafftable::kSize)).Count();
    std::copy(partTable.begin(), partTable.end(), target.begin());
    const CStaffTable staves(target.first(stafftable::kSize));
    const CStaffTable oldStaves(Bytes(const_cast<std::uint8_t*>(old.data()), stafftable::kSize));
    for (int k = 0; k < std::min<int>(oldCount, static_cast<int>(newIndex.size())); ++k) {
        const int n = newIndex[static_cast<std::size_t>(k)];
        // A part that is gone, or whose new place lies past the new count, has nowhere to put its
        // old values.
        if (n < 0 || n >= staves.Count()) continue;
        if (!aspects.names) std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(NameAt(k)), partentry::kSize, target.begin() + static_cast<std::ptrdiff_t>(NameAt(n)));
        if (!aspects.voices) {
            const auto from = oldStaves.EntryBytes(k);
            std::copy(from.begin() + 4, from.begin() + 8, staves.EntryBytes(n).begin() + 4);
            std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(VoicesAt(k)), 4 * voiceentry::kSize, target.begin() + static_cast<std::ptrdiff_t>(VoicesAt(n)));
        }
        // Staff type and distance in the part table act beyond a single system, so the edited ones
        // stay only when Spacing is applied with an all-systems scope.
        if (!aspects.spacing || !aspects.toAll) {
            staves.SetStaffType(n, oldStaves.StaffType(k));
            staves.SetDistance(n, oldStaves.Distance(k));
        }
    }
    // Systems of their own take the new numbers; the others read the part
    // table, which has them already.
    ForEachOwnTable(data, [&](const CStaffTable& table) {
        // With newIndex {0, 2, 1} a staff of part 1 becomes part 2 and one of part 2 becomes part
        // 1; each entry is mapped once, from its old number. A part mapped to -1 keeps its number
        // here.
        for (int i = 0; i < table.Count(); ++i) {
            const int k = table.PartNumber(i);
            if (k >= 0 && k < static_cast<int>(newIndex.size()) && newIndex[static_cast<std::size_t>(k)] >= 0)
                table.SetPartNumber(i, newIndex[static_cast<std::size_t>(k)]);
        }
    });
    if (staves.Count() != oldCount) EmfAssignMidiChannels(data);
    return 1;
}

int CompleteSystem(CEMFScore& work, PartMarks& kept, PartMarks& added) {
    work.SelectContext();
    const ScoreData data = work.GetData();
    kept.fill(0);
    added.fill(0);
    const Bytes parts = work.GetRowVoiceTable(kEditRow);
    const Bytes current = EmfCurrentStaffTable(data, kEditRow);
    if (parts.size() < stafftable::kSize || current.size() < stafftable::kSize) return 0;
    // Completed on a local copy: the current table may be the part table itself, and inserting
    // there would change every system that reads it.
    StaffTableImage completed{};
    std::copy_n(current.begin(), completed.size(), completed.begin());
    const CStaffTable table(completed);
    const CStaffTable partStaves(parts.first(stafftable::kSize));
    for (int i = 0; i < table.Count(); ++i)
        if (const int p = table.PartNumber(i); p >= 0 && p < 36) kept[static_cast<std::size_t>(p)] = 1;
    for (int part = 0; part < partStaves.Count(); ++part) {
        if (kept[static_cast<std::size_t>(part)] != 0) continue;
        // The new staff goes before the first entry with a higher part. A system with parts 0 and
        // 3 gets part 1 at place 1, then part 2 at place 2, which keeps part order.
        int at = 0;
        while (at < table.Count() && table.PartNumber(at) < part) ++at;
        if (table.InsertCopy(at, part, partStaves) < 0) break;
        table.SetPartNumber(at, part);
        added[static_cast<std::size_t>(part)] = 1;
    }
    for (int i = 0; i < table.Count(); ++i) table.SetEntryNumber(i, i);
    return work.StoreSystemRecord(OwnTableOf(table), kDepthSystem);
}

// The exchange runs both ways: an applied aspect goes from the edited table into the system, an
// unapplied one from the system into the caller's edited table. That is why storing the edited
// table at the end brings in only the aspects asked for.
int ApplyEntries(CEMFScore& work, const CStaffTable& edited, const CStaffTable& rows, const ApplyAspects& aspects) {
    work.SelectContext();
    const ScoreData data = work.GetData();
    const Bytes current = EmfCurrentStaffTable(data, kEditRow);
    if (current.size() < stafftable::kSize) return 0;
    const CStaffTable table(current);
    for (int i = 0; i < table.Count(); ++i) {
        const auto entry = table.EntryBytes(i);
        const int part = table.PartNumber(i);
        const int at = edited.FindPart(part);
        if (at >= 0) {
            const auto mine = edited.EntryBytes(at);
            if (aspects.voices) std::copy(mine.begin() + 4, mine.begin() + 8, entry.begin() + 4);
            else std::copy(entry.begin() + 4, entry.begin() + 8, mine.begin() + 4);
            if (aspects.spacing) {
                table.SetStaffType(i, edited.StaffType(at));
                table.SetDistance(i, edited.Distance(at));
            } else {
                edited.SetStaffType(at, table.StaffType(i));
                edited.SetDistance(at, table.Distance(i));
            }
            continue;
        }
        // When the part is not found by number, the rows are taken to be in part order and the
        // part number serves as the index.
        const int row = rows.FindPart(part) >= 0 ? rows.FindPart(part) : part;
        if (row >= rows.Count()) continue;
        if (aspects.voices) {
            const auto from = rows.EntryBytes(row);
            std::copy(from.begin() + 4, from.begin() + 8, entry.begin() + 4);
        }
        if (aspects.spacing) {
            table.SetStaffType(i, rows.StaffType(row));
            table.SetDistance(i, rows.Distance(row));
        }
    }
    // Without Visibility the entries were changed in place and no table has to be stored.
    if (!aspects.visibility) return 1;
    return work.StoreSystemRecord(OwnTableOf(edited), kDepthSystem);
}

int RemoveAbsentParts(CEMFScore& work, const CStaffTable& shown) {
    work.SelectContext();
    const ScoreData data = work.GetData();
    const Bytes area = work.GetRowVoiceTable(kEditRow);
    if (area.size() < parttable::kSize) return 0;
    const CVoiceTable parts(area);
    const int count = parts.Count();
    // number[p] is the new number of part p. With four parts and part 1 absent it becomes {0, -1,
    // 1, 2}, next ends at 3 and one part is removed.
    std::vector<int> number(static_cast<std::size_t>(count), -1);
    int next = 0;
    for (int part = 0; part < count; ++part)
        if (shown.FindPart(part) >= 0) number[static_cast<std::size_t>(part)] = next++;
    const int removed = count - next;
    if (removed == 0) return 0;
    // From the last part down, so that a removal does not shift the parts still to be removed.
    for (int part = count - 1; part >= 0; --part)
        if (number[static_cast<std::size_t>(part)] < 0) parts.RemoveAt(part);
    const CStaffTable staves = parts.Staves();
    for (int i = 0; i < staves.Count(); ++i) staves.SetPartNumber(i, i);
    ForEachOwnTable(data, [&](const CStaffTable& table) {
        for (int i = 0; i < table.Count(); ++i) {
            const int p = table.PartNumber(i);
            if (p >= 0 && p < count && number[static_cast<std::size_t>(p)] >= 0) table.SetPartNumber(i, number[static_cast<std::size_t>(p)]);
        }
    });
    return removed;
}

}  // namespace lyr
