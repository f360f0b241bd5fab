/*
 * Puts, changes and removes clefs on the staff of cursor row 0 and brings what depends on them up
 * to date. Each edit touches the record first, then has the staff's signatures derived again,
 * renders the MIDI of the span up to the next clef, and aligns the signatures last. An insert or
 * change reads its offset from the row again after the derivation, while a deletion keeps the
 * former offset. The walk over linked staves in other systems uses the scratch row instead of row
 * 0.
 */
#include "store/edits/ClefRecords.h"

#include <array>
#include <utility>

#include "store/cursor/ScoreCursor.h"
#include "store/edits/PartWalk.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/RecordsAtX.h"
#include "store/edits/SignatureDerivation.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {

// The ids 16447 to 16455 run on, but percussion stands apart at 16553, so a tool is looked up by
// search and not by subtraction.
constexpr std::array<std::pair<int, int>, 10> kClefTools = {{
    {16447, rec::clef::kTreble},
    {16448, rec::clef::kBass},
    {16449, rec::clef::kMezzoSoprano},
    {16450, rec::clef::kAlto},
    {16451, rec::clef::kTenor},
    {16452, rec::clef::kTreble8va},
    {16453, rec::clef::kTreble8vb},
    {16454, rec::clef::kBass8va},
    {16455, rec::clef::kBass8vb},
    {16553, rec::clef::kPercussion},
}};

// The last system of the row's score part, as (system, page).
std::pair<int, int> LastSystemOfPart(ScoreData data, int row) {
    // Searches backwards and passes over pages that cannot be reached or hold no system. With
    // three pages whose last is empty and whose second has 4 systems, the result is {3, 1}. The
    // row is left on the page found.
    const int pages = EmfPageCount(data, row);
    for (int page = pages - 1; page >= 0; --page) {
        if (EmfSeekPage(data, row, page) == 0) continue;
        const int systems = EmfSystemCount(data, row);
        if (systems > 0) return {systems - 1, page};
    }
    return {0, 0};
}

// The clef at `offset` of row 0's staff changed (or went, when `deleted`):
// MIDI of the span to the next clef along the part, the linked neighbours
// here and in every system of the span.
void RenderClefSpan(ScoreData data, int offset, bool deleted) {
    CursorRow row(data, kEditRow);
    const int part = row.Index(kLevelPart);
    const int page = row.Index(kLevelPage);
    const int system = row.Index(kLevelSystem);
    const int partNumber = EmfPartOfStaff(data, kEditRow);
    PartPlace end;
    std::pair<int, int> last;
    // `end` is read only when a next clef was found. Otherwise the clef governs the rest of the
    // part, and the span ends at the part's last system.
    if (UpdateSpanToNextOfType(data, offset, kTypeClef, deleted, &end)) {
        last = {end.system, end.page};
    } else {
        EmfResetCursor(data, kScratchRow);
        EmfSeekPart(data, kScratchRow, part);
        last = LastSystemOfPart(data, 3);
    }
    RenderLinkedNeighbours(data);
    // The scratch row must stand in the part before the linked staves are walked: one branch above
    // has not placed it there, the other has moved it on to a page.
    if (EmfSeekPart(data, kScratchRow, part) == 0) return;
    EmfRenderLinkedStaves(data, kScratchRow, system, page, last.first, last.second, partNumber);
}

}  // namespace

int ClefKindForTool(int toolId) {
    for (const auto& [tool, kind] : kClefTools) {
        if (tool == toolId) return kind;
    }
    return rec::clef::kTreble;
}

int EmfInsertClef(ScoreData data, std::int32_t point, int kind) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return kEditFailed;
    const CShortRect rect = s.Rect();
    const int x = PointX(point);
    if (x < rect.left || x > rect.right) return kEditFailed;
    // The point is in page coordinates, the record position counts from the staff's left edge: a
    // point at 340 on a staff starting at 100 gives 240.
    int offset = EmfNewRecordAtX(data, kEditRow, x - rect.left, TypeSize(kTypeClef), kTypeClef);
    if (offset < 0) return kEditFailed;
    OpenEditStaff(data, 0).SetRecordField(offset, rec::clef::kKind, kind);

    EmfRederiveStaffSignatures(data, kEditRow);
    offset = EmfCurRecordOffset(data, kEditRow);
    const int derived = OpenEditStaff(data, 0).Field(offset, rec::clef::kKind);
    if ((derived & rec::clef::kNotAtStaffStart) && (derived & rec::clef::kKindMask) == rec::clef::kPercussion) {
        // A percussion clef only ever starts a staff.
        DeleteRecordAt(data, 0, offset);
        // The first derivation counted the clef just removed, so it is repeated without it.
        // Rendering and alignment have not run yet and need no undoing.
        EmfRederiveStaffSignatures(data, kEditRow);
        return kEditFailed;
    }
    RenderClefSpan(data, offset, false);
    AlignSignaturesUnless(data, kModeNoAlignInsert);
    return offset;
}

int EmfSetClefAtPoint(ScoreData data, std::int32_t point, int kind) {
    if (!EmfFindRecordOfTypeAtPoint(data, kTypeClef, point)) return kEditFailed;
    int offset = EmfCurRecordOffset(data, kEditRow);
    // The mid-staff bit comes back with the re-derivation.
    OpenEditStaff(data, 0).SetRecordField(offset, rec::clef::kKind, kind & rec::clef::kKindMask);
    EmfRederiveStaffSignatures(data, kEditRow);
    offset = EmfCurRecordOffset(data, kEditRow);
    RenderClefSpan(data, offset, false);
    AlignSignaturesUnless(data, kModeNoAlignChange);
    return offset;
}

int EmfDeleteClefAtPoint(ScoreData data, std::int32_t point) {
    int offset = kEditFailed;
    {
        // The guard covers the deletion alone. Its block ends before RenderClefSpan, which does
        // the rendering for the whole span.
        const MidiSyncOff quiet;
        offset = EmfDeleteRecordOfTypeAtPoint(data, kTypeClef, point);
    }
    if (offset == kEditFailed) return kEditFailed;
    EmfRederiveStaffSignatures(data, kEditRow);
    RenderClefSpan(data, offset, true);
    AlignSignaturesUnless(data, kModeNoAlignChange);
    return offset;
}

void EmfRenderLinkedStaves(ScoreData data, int row, int startSystem, int startPage, int endSystem, int endPage,
                           int partNumber) {
    CursorRow r(data, row);
    if (!r || !r.Reaches(kLevelPart)) return;
    const SavedRow saved = SaveRow(data, row);
    const int part = r.Index(kLevelPart);
    int page = startPage;
    int system = startSystem;
    // From system 2 of page 0 to system 1 of page 1, with 4 systems on page 0, this visits 2 and
    // 3, then 0 and 1. If the end page has fewer systems than `endSystem`, `page` steps past
    // `endPage` and the loop ends.
    while (page < endPage || (page == endPage && system <= endSystem)) {
        if (EmfSeekPart(data, row, part) == 0 || EmfSeekPage(data, row, page) == 0) break;
        if (system >= EmfSystemCount(data, row)) {
            ++page;
            system = 0;
            continue;
        }
        if (EmfSeekSystem(data, row, system) != 0) {
            // The staff index is looked up in each system, since a part number need not sit at the
            // same index everywhere. A system without the part is passed over.
            const int staff = StaffOfPartNumber(data, row, partNumber);
            if (staff >= 0 && EmfSeekStaff(data, row, staff) != 0) {
                auto block = CursorRow(data, row).LevelBytes(kLevelStaff);
                // A non-zero count means the neighbour has notes written on this staff, and those
                // are read by this staff's clef, so the neighbour is rendered too.
                if (fld::U16(block, staff::kNotesFromAbove) != 0 && staff > 0) {
                    ScoreMidiCalls().RenderStaff(data, row, staff - 1, system, page, part);
                }
                if (fld::U16(block, staff::kNotesFromBelow) != 0 && staff + 1 < EmfStaffCount(data, row)) {
                    ScoreMidiCalls().RenderStaff(data, row, staff + 1, system, page, part);
                }
            }
        }
        ++system;
    }
    RestoreRow(data, row, saved);
}

}  // namespace lyr
