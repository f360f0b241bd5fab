/*
 * Moves byte runs and fixed-width text through a checked position. A call that does not fit clears
 * m_ok, which nothing sets again, so later calls fail without moving.
 */
#include "platform/core/ByteFields.h"

#include <algorithm>
#include <cstring>

namespace lyr {

std::span<const std::uint8_t> ByteReader::Bytes(std::size_t count) {
    if (!m_ok || !detail::Fits(m_bytes.size(), m_pos, count)) return Fail<std::span<const std::uint8_t>>();
    auto bytes = m_bytes.subspan(m_pos, count);
    m_pos += count;
    return bytes;
}

// The position passes the whole field even when a NUL ends the text early.
std::string ByteReader::FixedString(std::size_t count) {
    auto bytes = Bytes(count);
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string(bytes.begin(), end);
}

bool ByteReader::Seek(std::size_t pos) {
    // The size itself is a valid position: the end, where only empty fields fit.
    if (!m_ok || pos > m_bytes.size()) return m_ok = false;
    m_pos = pos;
    return true;
}

bool ByteWriter::Bytes(std::span<const std::uint8_t> bytes) {
    if (!m_ok || !detail::Fits(m_bytes.size(), m_pos, bytes.size())) return m_ok = false;
    if (!bytes.empty()) std::memcpy(m_bytes.data() + m_pos, bytes.data(), bytes.size());
    m_pos += bytes.size();
    return true;
}

bool ByteWriter::FixedString(std::string_view text, std::size_t count) {
    if (!m_ok || !detail::Fits(m_bytes.size(), m_pos, count)) return m_ok = false;
    // "abc" in a field of 5 gets two NULs; a text of 5 or more fills it with no NUL.
    const std::size_t n = std::min(text.size(), count);
    std::memcpy(m_bytes.data() + m_pos, text.data(), n);
    std::memset(m_bytes.data() + m_pos + n, 0, count - n);
    m_pos += count;
    return true;
}

bool ByteWriter::Seek(std::size_t pos) {
    if (!m_ok || pos > m_bytes.size()) return m_ok = false;
    m_pos = pos;
    return true;
}

}  // namespace lyr
