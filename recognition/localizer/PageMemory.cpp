/*
 * Allocates, locks and releases the memory blocks behind one page's signature slots and work
 * buffers. Allocate must succeed before slots or buffers are used, because the pointers come from
 * locking the blocks, and Free sets them back to null. A failure partway releases what was already
 * taken, so no half-built state remains.
 */
#include "recognition/localizer/PageMemory.h"

#include <algorithm>
#include <cstring>

namespace lyr {

std::size_t WorkBufferBytes(int i, int pageWidth, int pageHeight) {
    switch (i) {
    // Eight bytes for each unit of the longer page side: 1000 by 1400 gives 11200. The 0 keeps
    // negative sizes from wrapping in the unsigned conversion.
    case 4:
    case 5: return 8 * static_cast<std::size_t>(std::max({pageWidth, pageHeight, 0}));
    case 8: return 36 * kStaffRecordBytes;
    case 9: return 37 * kStaffRecordBytes;
    default: return kListBufferBytes;
    }
}

PageMemory::Result PageMemory::Allocate(int slots, int pageWidth, int pageHeight, int staves) {
    Free();
    m_signatures = MemBlock::Alloc(static_cast<std::size_t>(slots) * sizeof(SignatureSlot));
    m_pSlots = reinterpret_cast<SignatureSlot*>(m_signatures.Lock());
    if (!m_pSlots) {
        Free();
        return Result::NoSignatures;
    }
    m_nSlots = slots;
    for (int i = 0; i < kWorkBuffers; ++i) {
        MemBlock& block = m_buffers[static_cast<std::size_t>(i)];
        block = MemBlock::Alloc(WorkBufferBytes(i, pageWidth, pageHeight));
        m_transfer[static_cast<std::size_t>(i)] = reinterpret_cast<std::uint16_t*>(block.Lock());
        if (!m_transfer[static_cast<std::size_t>(i)]) {
            Free();
            return Result::NoBuffer;
        }
    }
    // The blocks come zeroed; the staff records start with their fill word.
    staves = std::clamp(staves, 0, 36);
    for (int s = 0; s < staves; ++s) StaffRecord(s)[0] = 4;
    // Buffer 9 carries one record more than there are staves, hence the <= and its room for 37.
    for (int r = 0; r <= staves; ++r) Buffer(9)[static_cast<std::size_t>(r) * kStaffRecordWords] = 4;
    return Result::Ok;
}

void PageMemory::Free() {
    if (m_pSlots) m_signatures.Unlock();
    m_signatures.Free();
    m_signatures = MemBlock{};
    m_pSlots = nullptr;
    m_nSlots = 0;
    for (std::size_t i = 0; i < m_buffers.size(); ++i) {
        if (m_transfer[i]) m_buffers[i].Unlock();
        m_buffers[i].Free();
        m_buffers[i] = MemBlock{};
    }
    m_transfer.fill(nullptr);
}

// Clears kListBufferBytes whatever the index, so the buffer must be at least that large.
void PageMemory::EmptyList(int i, std::uint16_t start) {
    std::uint16_t* list = Buffer(i);
    std::memset(list, 0, kListBufferBytes);
    list[0] = start;
    list[1] = start;
}

}  // namespace lyr
