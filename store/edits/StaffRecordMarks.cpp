// The selected mark of every record of a staff.

#include "store/blocks/BlockLayouts.h"
#include "store/edits/ChordRecords.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

using namespace layout;

void EmfMarkStaffRecords(std::span<std::uint8_t> staffBlock, bool on) {
    const StaffStreamView view(staffBlock);
    if (!view) return;
    auto stream = staffBlock.subspan(staff::kStream, static_cast<std::size_t>(view.Used()));
    const int last = view.SendOffset();
    for (int at = 0; at <= last;) {
        const int length = view.LengthAt(at);
        if (length == 0) break;  // a damaged record: the walk cannot go on
        std::span<std::uint8_t> record = stream.subspan(static_cast<std::size_t>(at));
        const int flags = GetField(record, rec::hdr::kFlags);
        SetField(record, rec::hdr::kFlags,
                 on ? flags | rec::hdr::kRecordSelected : flags & ~rec::hdr::kRecordSelected);
        at += length;
    }
}

}  // namespace lyr
