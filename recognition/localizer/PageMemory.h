#pragma once
// The page driver's memory: the signature block and the ten work buffers,
// allocated and locked at the start of a page and freed at its end (by the
// owner's destructor on every path).

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/core/MemBlock.h"
#include "recognition/localizer/PageDriverTypes.h"
#include "recognition/localizer/StaveParams.h"

namespace lyr {

inline constexpr int kWorkBuffers = 10;
inline constexpr std::size_t kListBufferBytes = 2008;
inline constexpr std::size_t kStaffRecordBytes = 2048;
inline constexpr std::size_t kStaffRecordWords = kStaffRecordBytes / 2;

// The size of work buffer i for a page of this width and height.
std::size_t WorkBufferBytes(int i, int pageWidth, int pageHeight);

class PageMemory {
public:
    enum class Result { Ok, NoSignatures, NoBuffer };

    PageMemory() = default;
    ~PageMemory() { Free(); }
    PageMemory(const PageMemory&) = delete;
    PageMemory& operator=(const PageMemory&) = delete;

    // The signature block of `slots` slots, then the ten buffers in order;
    // on failure everything made so far is freed again.
    Result Allocate(int slots, int pageWidth, int pageHeight, int staves);
    void Free();

    SignatureSlot& Slot(int k) { return m_pSlots[k]; }
    int SlotCount() const { return m_nSlots; }
    TransferBuffers& Transfer() { return m_transfer; }
    std::uint16_t* Buffer(int i) { return m_transfer[static_cast<std::size_t>(i)]; }
    // Staff s's 2048-byte record in buffer 8.
    std::uint16_t* StaffRecord(int s) { return Buffer(8) + static_cast<std::size_t>(s) * kStaffRecordWords; }

    // Zeroes a list buffer and sets its next free and start positions to `start`.
    void EmptyList(int i, std::uint16_t start = 4);

private:
    MemBlock m_signatures;
    SignatureSlot* m_pSlots = nullptr;
    int m_nSlots = 0;
    std::array<MemBlock, kWorkBuffers> m_buffers{};
    TransferBuffers m_transfer{};
};

}  // namespace lyr
