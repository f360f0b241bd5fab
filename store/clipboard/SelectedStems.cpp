// Finding what is selected: stems for the editing commands, the first
// selection of the score for paste.

#include <algorithm>

#include "store/blocks/BlockFields.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

// An empty span counts as not marked, so byte 0 is read only where there is one.
bool IsMarked(std::span<const std::uint8_t> bytes) { return !bytes.empty() && (bytes[0] & kBlockSelected) != 0; }

// kNone lets the search go on with the next staff, while kFound and kBroken both end it, with 1
// and 0.
enum class StaffSearch { kNone, kFound, kBroken };

// A searched staff: the first stem that is selected, or any stem when its
// system is. The "send" or an unknown tag ends the staff.
StaffSearch SearchStaff(std::span<const std::uint8_t> staffBlock, bool systemSelected) {
    const StaffStreamView view(staffBlock);
    // An unknown tag on the very first record means a broken staff; further on it merely ends the
    // staff without a find.
    if (!view || !view.IsKnownAt(0)) return StaffSearch::kBroken;
    for (int at = 0; at >= 0;) {
        const std::uint32_t t = view.TagAt(at);
        if (t == tag::kSend || !view.IsKnownAt(at)) return StaffSearch::kNone;
        if (t == tag::kStem &&
            (systemSelected || (view.Stream()[static_cast<std::size_t>(at) + 5] & rec::hdr::kRecordSelected))) {
            return StaffSearch::kFound;
        }
        const int length = view.LengthAt(at);
        // A zero length would never advance. A record that reaches the used size without a send
        // record before it is broken too: with 40 bytes used, a 12-byte record at 28 ends at 40
        // and gives kBroken.
        if (length == 0 || at + length >= view.Used()) return StaffSearch::kBroken;
        at += length;
    }
    return StaffSearch::kNone;
}

}  // namespace

int EmfPartHasSelectedStems(ScoreData data) {
    const CursorRow row(data, kEditRow);
    ChildTable pages = ChildrenOfBlock(row ? row.LevelBytes(kLevelPart) : std::span<std::uint8_t>{}, kLevelPage);
    for (int page = 0; page < pages.Count(); ++page) {
        ChildTable systems = ChildrenOfBlock(pages.Child(page).Bytes(), kLevelSystem);
        for (int system = 0; system < systems.Count(); ++system) {
            auto systemBytes = systems.Child(system).Bytes();
            const bool systemSelected = IsMarked(systemBytes);
            ChildTable staves = ChildrenOfBlock(systemBytes, kLevelStaff);
            for (int staff = 0; staff < staves.Count(); ++staff) {
                auto staffBytes = staves.Child(staff).Bytes();
                // In a system that is not selected, the staff's own mark decides whether its
                // records are read at all. Code that selects a stem must therefore mark the staff
                // too, or the stem is not found here.
                if (!systemSelected && !IsMarked(staffBytes)) continue;
                switch (SearchStaff(staffBytes, systemSelected)) {
                    case StaffSearch::kFound: return 1;
                    // One broken staff settles the answer for the whole score part; later staves
                    // are not searched.
                    case StaffSearch::kBroken: return 0;
                    case StaffSearch::kNone: break;
                }
            }
        }
    }
    return 0;
}

int EmfHasSelectedStems(ScoreData data) {
    // The search walks the blocks themselves, so row 0 stays where it is.
    return EmfPartHasSelectedStems(data);
}

int EmfFirstSelectedRecord(std::span<const std::uint8_t> staffBlock) {
    const StaffStreamView view(staffBlock);
    if (!view) return -1;
    // The send record is included in the walk, so its offset can be the answer as well.
    for (int at = 0; at >= 0 && at <= view.SendOffset();) {
        const int length = view.LengthAt(at);
        if (length == 0) return -1;
        if (view.Stream()[static_cast<std::size_t>(at) + 5] & rec::hdr::kRecordSelected) return at;
        at += length;
    }
    return -1;
}

int EmfSetStaffSelection(std::span<std::uint8_t> staffBlock, int flag) {
    const StaffStreamView view(staffBlock);
    if (!view) return 0;
    // The view only reads, so the same stream bytes are cut from the writable block; the view
    // still supplies offsets and lengths.
    std::span<std::uint8_t> stream = staffBlock.subspan(staff::kStream, view.Stream().size());
    int marked = 0;
    for (int at = 0; at >= 0 && at <= view.SendOffset();) {
        const int length = view.LengthAt(at);
        // Records before the zero length keep their new state and are counted. The staff block's
        // own mark is not touched here, so the caller has to keep it in step.
        if (length == 0) break;
        std::uint8_t& flags = stream[static_cast<std::size_t>(at) + 5];
        flags = static_cast<std::uint8_t>(flag != 0 ? flags | rec::hdr::kRecordSelected
                                                    : flags & ~rec::hdr::kRecordSelected);
        ++marked;
        at += length;
    }
    return marked;
}

// The search goes depth first and tests a block's mark before its children. Position therefore
// comes before kind: selected records on page 0 answer 1 even if page 1 is marked as a whole.
// `point` is written only for answers 3 and 1.
int EmfSelectionKind(ScoreData data, std::int32_t& point) {
    ChildTable parts = ChildrenOfBlock(ResolveScoreData(data).Bytes(), kLevelPart);
    for (int part = 0; part < parts.Count(); ++part) {
        auto partBytes = parts.Child(part).Bytes();
        if (IsMarked(partBytes)) return 5;
        ChildTable pages = ChildrenOfBlock(partBytes, kLevelPage);
        for (int page = 0; page < pages.Count(); ++page) {
            auto pageBytes = pages.Child(page).Bytes();
            if (IsMarked(pageBytes)) return 4;
            ChildTable systems = ChildrenOfBlock(pageBytes, kLevelSystem);
            for (int system = 0; system < systems.Count(); ++system) {
                auto systemBytes = systems.Child(system).Bytes();
                if (IsMarked(systemBytes)) {
                    const CShortRect r = ReadRect16(systemBytes, system::kRect);
                    point = PackStaffPoint(r.left, r.top);
                    return 3;
                }
                ChildTable staves = ChildrenOfBlock(systemBytes, kLevelStaff);
                // Starts at the largest 16-bit value, so the first record found replaces it
                // through std::min.
                int x = 0x7FFF;
                int y = 0;
                int lastStaff = -1;
                for (int staff = 0; staff < staves.Count(); ++staff) {
                    auto staffBytes = staves.Child(staff).Bytes();
                    if (!IsMarked(staffBytes)) continue;
                    const int first = EmfFirstSelectedRecord(staffBytes);
                    // A marked staff without a selected record counts neither for the point nor as
                    // the last staff.
                    if (first < 0) continue;
                    const CShortRect staffRect = ReadRect16(staffBytes, staff::kRect);
                    const StaffStreamView view(staffBytes);
                    // The record's box is relative to the staff: a staff left of 50 and a box left
                    // of 30 give page x 80.
                    x = std::min(x, staffRect.left + view.BoxAt(first).left);
                    // Only the first staff that counts sets y. Top 100 and bottom 141 give 242 / 2
                    // = 121, the middle rounded up.
                    if (lastStaff < 0) y = (staffRect.top + staffRect.bottom + 1) / 2;
                    lastStaff = staff;
                }
                if (lastStaff < 0) continue;
                // The scratch row is rebuilt from the top, each level being sought within the one
                // above it. If a seek fails, the answer is 0 and `point` is left unchanged.
                EmfResetCursor(data, kScratchRow);
                if (!EmfSeekPart(data, kScratchRow, part) || !EmfSeekPage(data, kScratchRow, page) || !EmfSeekSystem(data, kScratchRow, system) ||
                    !EmfSeekStaff(data, kScratchRow, lastStaff)) {
                    return 0;
                }
                point = PackStaffPoint(x, y);
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace lyr
