/*
 * Finds one record in a staff block and returns its bytes as a view into that block, not a copy.
 */
#include "midi/playback/render/StaffRecordBytes.h"

#include "store/blocks/BlockLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

std::span<const std::uint8_t> StaffRecordBytes(std::span<const std::uint8_t> staffBlock, int offset) {
    const StaffStreamView view(staffBlock);
    if (!view || !view.IsKnownAt(offset)) return {};
    const int length = view.LengthAt(offset);
    // A record running past the used bytes counts as not found.
    if (length <= 0 || offset + length > view.Used()) return {};
    return view.Stream().subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

std::span<std::uint8_t> StaffRecordBytes(std::span<std::uint8_t> staffBlock, int offset) {
    const std::span<const std::uint8_t> found = StaffRecordBytes(std::span<const std::uint8_t>(staffBlock), offset);
    if (found.empty()) return {};
    // The read-only lookup's result becomes a writable span over the same bytes by its distance
    // from the block's start.
    return staffBlock.subspan(static_cast<std::size_t>(found.data() - staffBlock.data()), found.size());
}

}  // namespace lyr
