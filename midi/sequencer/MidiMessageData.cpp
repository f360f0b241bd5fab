/*
 * Holds a message's bytes either in a block or in the four inline bytes; a null m_block means
 * inline. Alloc and SetInline both call Free first, so a failed or refused change leaves a length
 * of 0.
 */
#include "midi/sequencer/MidiMessageData.h"

#include <algorithm>

namespace lyr {

std::uint8_t* MidiMessageData::Data() const {
    if (m_length == 0) return nullptr;
    if (!m_block.IsNull()) return m_block.Bytes().data();
    return const_cast<std::uint8_t*>(m_inline);
}

bool MidiMessageData::Alloc(std::uint32_t length) {
    Free();
    // A length of 0 still asks for one byte, so a null block can only mean failure.
    const MemBlock block = MemBlock::Alloc(length == 0 ? 1 : length);
    if (block.IsNull()) return false;
    m_block = block;
    m_length = length;
    return true;
}

bool MidiMessageData::Assign(const std::uint8_t* bytes, std::uint32_t length) {
    if (length <= kInlineBytes) {
        // The bytes must not come from this object, because its old data is dropped before they
        // are copied.
        SetInline(bytes, length);
        return true;
    }
    if (!Alloc(length)) return false;
    std::copy(bytes, bytes + length, m_block.Bytes().data());
    return true;
}

void MidiMessageData::Truncate(std::uint32_t length) {
    if (length >= m_length) return;
    // A block of 10 bytes cut to 6 keeps its block; cut to 3, it moves inline.
    if (m_block.IsNull() || length > kInlineBytes) {
        m_length = length;
        return;
    }
    std::uint8_t bytes[kInlineBytes] = {};
    // A local buffer carries the bytes, because SetInline frees the block they come from.
    std::copy_n(m_block.Bytes().data(), length, bytes);
    SetInline(bytes, length);
}

void MidiMessageData::Free() {
    m_block.Free();
    m_block = MemBlock();
    m_length = 0;
}

bool MidiMessageData::CopyFrom(const MidiMessageData& other) {
    if (&other == this) return true;
    if (other.m_block.IsNull()) {
        SetInline(other.m_inline, other.m_length);
        return true;
    }
    if (!Alloc(other.m_length)) return false;
    std::copy_n(other.m_block.Bytes().data(), other.m_length, m_block.Bytes().data());
    return true;
}

void MidiMessageData::SetInline(const std::uint8_t* bytes, std::uint32_t length) {
    Free();
    std::fill(std::begin(m_inline), std::end(m_inline), std::uint8_t{0});
    if (length > kInlineBytes) return;
    if (bytes) std::copy_n(bytes, length, m_inline);
    m_length = length;
}

}  // namespace lyr
