/*
 * Finds out which voices carry notes by walking the block tree from score part to pages, systems
 * and staves and reading the stem counters of each staff. Marks are only ever added during a walk,
 * so several staves of one part, and all systems of a score part, combine into one table. One
 * function covers a whole score part and the other a single system; both rely on the same marking
 * step.
 */
#include "store/parts/VoiceUsage.h"

#include "store/blocks/BlockFields.h"
#include "store/cursor/CursorRow.h"
#include "store/parts/PartTables.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

using namespace layout;
using parts::Bytes;

namespace {

bool MarkSystem(Bytes systemBlock, VoiceUsageTable& usage) {
    // A block too short to hold a system's fixed fields adds no marks but does not fail the walk.
    if (systemBlock.size() < layout::system::kSize) return true;
    Bytes table = systemBlock.subspan(layout::system::kStaffTable, stafftable::kSize);
    ChildTable staves = ChildrenOfBlock(systemBlock, kLevelStaff);
    for (int s = 0; s < staves.Count(); ++s) {
        const int part = fld::U8(table, stafftable::Entry(s) + stafftable::kPartNumber);
        // The part number indexes the usage table, so it is checked before use. Marks made by
        // earlier staves remain in the table when this fails.
        if (part >= kPartsPerScorePart) return false;
        Bytes staffBlock = staves.Child(s).Bytes();
        for (int v = 0; v < kVoicesPerPart; ++v) {
            // Counters are 16 bits wide, one per voice, so voice 2 is read 4 bytes after the
            // first.
            if (fld::U16(staffBlock, staff::kVoiceCounters + 2 * static_cast<std::size_t>(v)) != 0) {
                usage[static_cast<std::size_t>(part)][static_cast<std::size_t>(v)] = 1;
            }
        }
    }
    return true;
}

// The score part block, or empty.
Bytes ScorePartBlock(ScoreData data, int row, int scorePart) {
    if (row < 0 || row >= kCursorRows) return {};
    ChildTable scoreParts = ChildrenOfBlock(parts::DataBytesOf(data), kLevelPart);
    if (scorePart < 0 || scorePart >= scoreParts.Count()) return {};
    return scoreParts.Child(scorePart).Bytes();
}

}  // namespace

int EmfPartVoiceUsage(ScoreData data, int row, int scorePart, VoiceUsageTable& usage) {
    Bytes partBlock = ScorePartBlock(data, row, scorePart);
    if (partBlock.empty()) return 0;
    // Cleared only once the score part is found; a bad row or score part leaves the caller's table
    // as it was.
    usage = {};
    ChildTable pages = ChildrenOfBlock(partBlock, kLevelPage);
    for (int page = 0; page < pages.Count(); ++page) {
        ChildTable systems = ChildrenOfBlock(pages.Child(page).Bytes(), kLevelSystem);
        for (int system = 0; system < systems.Count(); ++system) {
            if (!MarkSystem(systems.Child(system).Bytes(), usage)) return 0;
        }
    }
    return 1;
}

int EmfSystemVoiceUsage(ScoreData data, int row, int scorePart, int page, int system, VoiceUsageTable& usage) {
    ChildTable pages = ChildrenOfBlock(ScorePartBlock(data, row, scorePart), kLevelPage);
    if (page < 0 || page >= pages.Count()) return 0;
    ChildTable systems = ChildrenOfBlock(pages.Child(page).Bytes(), kLevelSystem);
    if (system < 0 || system >= systems.Count()) return 0;
    usage = {};
    return MarkSystem(systems.Child(system).Bytes(), usage) ? 1 : 0;
}

}  // namespace lyr
