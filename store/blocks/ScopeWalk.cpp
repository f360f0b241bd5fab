/*
 * Walks the tree of parts, pages, systems and staves by reading child tables straight from the
 * blocks, so the cursor row that gives the starting point is not moved. ForEachInScope turns the
 * scope number into an entry level; from there each helper reports its own block where asked and
 * passes the children one level down, filling in the place on the way. VisitStavesOnRowZero uses
 * that walk to list staff places first, then seeks row 0 to each one and finally restores its
 * saved position.
 */
#include "store/blocks/ScopeWalk.h"

#include <vector>

#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

using ScopeVisit = std::function<void(const ScopeBlock&)>;

void VisitStaff(std::span<std::uint8_t> bytes, StaffPlace place, const ScopeVisit& visit) {
    if (!bytes.empty()) visit({kLevelStaff, place, bytes});
}

// The staves of a system; the system block itself only when `withBlock`.
void VisitSystem(std::span<std::uint8_t> bytes, StaffPlace place, bool withBlock, const ScopeVisit& visit) {
    if (bytes.empty()) return;
    if (withBlock) visit({kLevelSystem, place, bytes});
    ChildTable staves = ChildrenOfBlock(bytes, kLevelStaff);
    // `place` is a by-value copy, so counting here leaves the caller's indices alone.
    for (place.staff = 0; place.staff < staves.Count(); ++place.staff) {
        VisitStaff(staves.Child(place.staff).Bytes(), place, visit);
    }
}

// A page from system `first` on.
void VisitPage(std::span<std::uint8_t> bytes, StaffPlace place, int first, bool withSystems, const ScopeVisit& visit) {
    if (bytes.empty()) return;
    // Pages are reported in every scope that passes through here, also when their system blocks
    // are left out.
    visit({kLevelPage, place, bytes});
    ChildTable systems = ChildrenOfBlock(bytes, kLevelSystem);
    for (place.system = first; place.system < systems.Count(); ++place.system) {
        VisitSystem(systems.Child(place.system).Bytes(), place, withSystems, visit);
    }
}

// A score part from page `firstPage` (system `firstSystem` on that page).
void VisitPart(std::span<std::uint8_t> bytes, StaffPlace place, int firstPage, int firstSystem, bool withBlocks,
               const ScopeVisit& visit) {
    if (bytes.empty()) return;
    if (withBlocks) visit({kLevelPart, place, bytes});
    ChildTable pages = ChildrenOfBlock(bytes, kLevelPage);
    for (place.page = firstPage; place.page < pages.Count(); ++place.page) {
        // Only the first page starts part-way. From page 2, system 3, the walk takes page 2 from
        // system 3 on and page 3 from system 0.
        VisitPage(pages.Child(place.page).Bytes(), place, place.page == firstPage ? firstSystem : 0, withBlocks,
                  visit);
    }
}

}  // namespace

bool ForEachInScope(ScoreData data, int rowNumber, int scope, const ScopeVisit& visit) {
    CursorRow row(data, rowNumber);
    if (!row) return false;
    const int depth = row.Depth();
    // The other scope numbers equal the depth they need and compare directly. The value 4 lies
    // below every depth, so without this mapping a row at score depth would pass.
    const int need = scope == kScopeFromSystem ? kDepthSystem : scope;
    if (depth < need) return false;
    StaffPlace place{row.Index(kLevelPart), row.Index(kLevelPage), row.Index(kLevelSystem), row.Index(kLevelStaff)};
    switch (scope) {
        case kDepthScore: {
            ChildTable parts = ChildrenOfBlock(ResolveScoreData(data).Bytes(), kLevelPart);
            for (place.part = 0; place.part < parts.Count(); ++place.part) {
                VisitPart(parts.Child(place.part).Bytes(), place, 0, 0, true, visit);
            }
            return true;
        }
        case kDepthPart: VisitPart(row.LevelBytes(kLevelPart), place, 0, 0, true, visit); return true;
        case kDepthPage: VisitPage(row.LevelBytes(kLevelPage), place, 0, true, visit); return true;
        case kDepthSystem: VisitSystem(row.LevelBytes(kLevelSystem), place, true, visit); return true;
        case kDepthStaff: VisitStaff(row.LevelBytes(kLevelStaff), place, visit); return true;
        case kScopeFromSystem:
            VisitPart(row.LevelBytes(kLevelPart), place, place.page, place.system, false, visit);
            return true;
        default: return false;
    }
}

bool VisitStavesOnRowZero(ScoreData data, int scope, const std::function<void(int part)>& visit) {
    std::vector<StaffPlace> staves;
    const bool reached = ForEachInScope(data, kEditRow, scope, [&staves](const ScopeBlock& block) {
        if (block.level == kLevelStaff) staves.push_back(block.place);
    });
    if (!reached) return false;
    SavedCursor saved;
    EmfSaveCursor(data, kEditRow, saved);
    for (const StaffPlace& place : staves) {
        EmfResetCursor(data, kEditRow);
        // A place that can no longer be reached, for instance because an earlier visit changed the
        // structure, is skipped without ending the loop.
        if (EmfSeekPart(data, kEditRow, place.part) && EmfSeekPage(data, kEditRow, place.page) &&
            EmfSeekSystem(data, kEditRow, place.system) && EmfSeekStaff(data, kEditRow, place.staff)) {
            visit(EmfPartOfStaff(data, kEditRow));
        }
    }
    EmfResetCursor(data, kEditRow);
    EmfRestoreCursor(data, kEditRow, saved);
    return true;
}

}  // namespace lyr
