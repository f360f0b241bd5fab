/*
 * Scans the first staff of the row's system and of the later systems in its score part for a
 * barline with a nonzero ending byte, stopping at the first one found. A row without a system, or
 * a part whose pages cannot be read, gives true.
 */
#include "store/edits/PartEndings.h"

#include "store/cursor/CursorRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

bool FirstStaffHasEnding(std::span<std::uint8_t> systemBlock) {
    const ChildTable staves = ChildrenOfBlock(systemBlock, kLevelStaff);
    if (!staves || staves.Count() == 0) return false;
    const StaffStreamView view(staves.Child(0).Bytes());
    for (int at = view ? 0 : -1; at >= 0; at = view.NextRecord(at)) {
        const int length = view.LengthAt(at);
        // The length is checked against the used bytes before the field is read, so a record
        // running past the stream's end is passed over.
        if (view.TypeAt(at) != kTypeBarl || length <= 0 || at + length > view.Used()) continue;
        const auto record = view.Stream().subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
        if (GetField(record, rec::barl::kEndings) != 0) return true;
    }
    return false;
}

}  // namespace

bool EmfEndingsFromRowSystem(ScoreData data, int row) {
    const CursorRow cursor(data, row);
    if (!cursor || !cursor.Reaches(kLevelSystem)) return true;
    const ChildTable pages = ChildrenOfBlock(cursor.LevelBytes(kLevelPart), kLevelPage);
    if (!pages) return true;
    int system = cursor.Index(kLevelSystem);
    // The row's system index applies to the first page alone: from page 2, system 1, the scan goes
    // on to page 3, system 0.
    for (int page = cursor.Index(kLevelPage); page < pages.Count(); ++page, system = 0) {
        const ChildTable systems = ChildrenOfBlock(pages.Child(page).Bytes(), kLevelSystem);
        for (; systems && system < systems.Count(); ++system) {
            if (FirstStaffHasEnding(systems.Child(system).Bytes())) return true;
        }
    }
    return false;
}

}  // namespace lyr
