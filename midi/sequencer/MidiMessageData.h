#pragma once
// The message data of a system exclusive or meta event: the bytes sit in a
// block of their own, or, when there are at most 4 of them as read from a
// file, inside the event itself (and then travel with its image).

#include <cstdint>

#include "platform/core/MemBlock.h"

namespace lyr {

class MidiMessageData {
public:
    static constexpr std::uint32_t kInlineBytes = 4;

    MidiMessageData() = default;
    ~MidiMessageData() { Free(); }
    // Copies go through CopyFrom, which can fail.
    MidiMessageData(const MidiMessageData&) = delete;
    MidiMessageData& operator=(const MidiMessageData&) = delete;

    std::uint32_t Length() const { return m_length; }
    bool HasBlock() const { return !m_block.IsNull(); }
    // The bytes: null when there are none, else the block's or the inline ones.
    std::uint8_t* Data() const;
    // A new block of `length` zero bytes (the old data freed first); false,
    // and no data, when the block cannot be had.
    bool Alloc(std::uint32_t length);
    // The bytes inline (length at most 4) or in a new block; false, and no
    // data, when the block cannot be had.
    bool Assign(const std::uint8_t* bytes, std::uint32_t length);
    // Drops the trailing bytes; data that fits inline moves there.
    void Truncate(std::uint32_t length);
    void Free();
    // A copy of the other's data (its own block when the other has one);
    // false, and no data, when the block cannot be had.
    bool CopyFrom(const MidiMessageData& other);

    // What an image holds: the length, whether the bytes are in a block, the
    // inline bytes.
    const std::uint8_t* InlineBytes() const { return m_inline; }
    // Inline data as read from an image; a length above 4 gives no data.
    void SetInline(const std::uint8_t* bytes, std::uint32_t length);

private:
    std::uint32_t m_length = 0;
    MemBlock m_block;
    std::uint8_t m_inline[kInlineBytes] = {};
};

}  // namespace lyr
