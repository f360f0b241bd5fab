/*
 * Walks neighbouring staff pairs of row 0 from the top and rewrites matching arpeggio records in
 * place. StaffArpeggios reads a staff's records into page units, so boxes from two staves can be
 * combined, and Write turns the joint box back into the units of one staff. Records keep their
 * size, so the offsets found while reading still hold when writing.
 */
#include "niff/import/StaffArpeggios.h"

#include <vector>

#include "model/score/EMFScore.h"
#include "platform/core/ByteFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

struct Arpeggio {
    int offset = 0;
    int id = 0;
    RECT box{};  // page units
};

// A field that does not fit in the record reads as 0.
std::int16_t Field16(std::span<const std::uint8_t> record, std::size_t at) { return ReadLE<std::int16_t>(record, at).value_or(0); }
void SetField16(std::span<std::uint8_t> record, std::size_t at, int value) {
    record[at] = static_cast<std::uint8_t>(value & 0xFF);
    record[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The arpeggios of row 0's staff whose two staff bytes still name only it.
std::vector<Arpeggio> StaffArpeggios(CEMFScore& score, int staff, POINT& origin) {
    std::vector<Arpeggio> found;
    RECT rect{};
    if (!score.SeekStaff(kEditRow, staff) || !score.GetStaffRect(kEditRow, &rect)) return found;
    origin = {rect.left, rect.top};
    const auto block = EmfCurrentStaffBlock(score.GetData(), kEditRow);
    const StaffStreamView view(block);
    // Offset 0 is the first record; a negative offset from NextRecord ends the walk.
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kArpg) continue;
        const auto record = view.Stream().subspan(static_cast<std::size_t>(at));
        // Bytes 18 and 19 differ once a record is joined, so the next pair does not take it again.
        // The size test comes first because both bytes are indexed directly.
        if (record.size() < 21 || record[18] != record[19]) continue;
        found.push_back({at, Field16(record, 16),
                         RECT{origin.x + Field16(record, 8), origin.y + Field16(record, 10), origin.x + Field16(record, 12),
                              origin.y + Field16(record, 14)}});
    }
    return found;
}

void Write(CEMFScore& score, int staff, const Arpeggio& arpeggio, POINT origin, int upper, const RECT& box) {
    // Seeks and fetches the block anew, since the row may stand on another staff after the
    // reading.
    if (!score.SeekStaff(kEditRow, staff)) return;
    const auto block = EmfCurrentStaffBlock(score.GetData(), kEditRow);
    const std::size_t at = layout::staff::kStream + static_cast<std::size_t>(arpeggio.offset);
    // Byte 19 is the last one written, so 20 bytes from the record's start must lie in the block.
    if (at + 20 > block.size()) return;
    const auto record = block.subspan(at);
    record[18] = static_cast<std::uint8_t>(upper);
    record[19] = static_cast<std::uint8_t>(upper + 1);
    SetField16(record, 8, box.left - origin.x);
    SetField16(record, 10, box.top - origin.y);
    SetField16(record, 12, box.right - origin.x);
    SetField16(record, 14, box.bottom - origin.y);
}

}  // namespace

void JoinStaffArpeggios(CEMFScore& score) {
    const int staves = score.GetStaffCount(kEditRow);
    for (int staff = 1; staff < staves; ++staff) {
        POINT upperOrigin{}, lowerOrigin{};
        score.ReleaseLevel(kEditRow, layout::kDepthSystem);
        // Read again on each pass, so that joins made with the staff before show in bytes 18 and
        // 19.
        const std::vector<Arpeggio> above = StaffArpeggios(score, staff - 1, upperOrigin);
        score.ReleaseLevel(kEditRow, layout::kDepthSystem);
        const std::vector<Arpeggio> below = StaffArpeggios(score, staff, lowerOrigin);
        for (const Arpeggio& lower : below) {
            for (const Arpeggio& upper : above) {
                if (upper.id != lower.id) continue;
                // Lefts of 100 and 110 give 105. Both records get this same page box, each less
                // its own staff's origin.
                const RECT box{(upper.box.left + lower.box.left) / 2, upper.box.top, (upper.box.right + lower.box.right) / 2,
                               lower.box.bottom};
                score.ReleaseLevel(kEditRow, layout::kDepthSystem);
                Write(score, staff - 1, upper, upperOrigin, staff - 1, box);
                score.ReleaseLevel(kEditRow, layout::kDepthSystem);
                Write(score, staff, lower, lowerOrigin, staff - 1, box);
                // The first match on the upper staff wins; later ones with the same ID stay as
                // they are.
                break;
            }
        }
    }
    score.ReleaseLevel(kEditRow, layout::kDepthSystem);
}

}  // namespace lyr
