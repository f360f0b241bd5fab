#pragma once
// The staff block sizes a score file declared. A staff block is read at the
// size its records take (a file may declare up to 32 KB for an empty staff),
// and grows when editing needs more; the larger size the file declared is
// kept here, by block, and written back when the score is saved, so that a
// file opened and saved again keeps its bytes.

#include <cstdint>
#include <unordered_map>

#include "platform/core/MemBlock.h"

namespace lyr {

class DeclaredStaffSizes {
public:
    void Keep(MemBlock staff, std::uint16_t size) { m_sizes[staff.Value()] = size; }
    // The size the file declared for the block; 0 when it declared none
    // larger than the block was read at.
    std::uint16_t Of(MemBlock staff) const {
        const auto found = m_sizes.find(staff.Value());
        return found == m_sizes.end() ? 0 : found->second;
    }
    void Clear() { m_sizes.clear(); }

private:
    std::unordered_map<std::uint32_t, std::uint16_t> m_sizes;
};

}  // namespace lyr
