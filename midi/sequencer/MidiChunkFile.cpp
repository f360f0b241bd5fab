/*
 * Reads and writes a chunked file through one position in a byte buffer. A reader calls Descend to
 * stand at a chunk's data and Ascend to skip what is left of it; a writer calls CreateChunk,
 * writes the data, then lets Ascend fill in the size. The buffer may be larger than the file, so
 * limits are tested against m_nEnd, not the vector's size.
 */
#include "midi/sequencer/MidiChunkFile.h"

#include <algorithm>

namespace lyr {

namespace {

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace

MidiChunkFile::MidiChunkFile(std::span<const std::uint8_t> bytes)
    : m_bytes(bytes.begin(), bytes.end()), m_nEnd(bytes.size()), m_nMaxSize(std::max(bytes.size(), kDefaultMaxSize)) {}

std::size_t MidiChunkFile::ReadWithin(std::uint8_t* buffer, std::size_t count) {
    const std::size_t n = std::min(count, m_nEnd - std::min(m_nPosition, m_nEnd));
    std::copy_n(Data() + m_nPosition, n, buffer);
    m_nPosition += n;
    return n;
}

bool MidiChunkFile::Grow(std::size_t count) {
    // Subtracting from the limit avoids the overflow that adding count to m_nEnd could cause;
    // m_nEnd stays at or below m_nMaxSize.
    if (count > m_nMaxSize - m_nEnd) return false;
    // Doubling keeps repeated appends cheap: a full buffer of 1000 bytes asked for 8 more grows to
    // 2000, unless the limit cuts it.
    const std::size_t room = std::max<std::size_t>({m_nEnd + count, m_bytes.size() * 2, 256});
    m_bytes.resize(std::min(room, m_nMaxSize));
    return true;
}

std::size_t MidiChunkFile::WriteWithin(const std::uint8_t* buffer, std::size_t count) {
    if (m_pView) return 0;
    const std::size_t n = std::min(count, m_nMaxSize - m_nPosition);
    const std::size_t end = m_nPosition + n;
    // n is already cut to the limit, so this Grow cannot be refused and the copy below has its
    // room.
    if (end > m_bytes.size()) Grow(end - m_nEnd);
    std::copy_n(buffer, n, m_bytes.begin() + static_cast<std::ptrdiff_t>(m_nPosition));
    m_nPosition = end;
    m_nEnd = std::max(m_nEnd, end);
    return n;
}

bool MidiChunkFile::Seek(std::size_t position) {
    if (position > m_nEnd) return false;
    m_nPosition = position;
    return true;
}

int MidiChunkFile::Descend(MidiChunkInfo& chunk, std::uint32_t id) {
    for (;;) {
        std::uint8_t header[8];
        if (m_nEnd - m_nPosition < sizeof header) return kChunkNotFound;
        Read(header, sizeof header);
        const std::uint32_t found = static_cast<std::uint32_t>(header[0]) | static_cast<std::uint32_t>(header[1]) << 8 |
                                    static_cast<std::uint32_t>(header[2]) << 16 |
                                    static_cast<std::uint32_t>(header[3]) << 24;
        const std::uint32_t size = BigEndian32(header + 4);
        const std::size_t left = m_nEnd - m_nPosition;
        if (id == 0 || found == id) {
            // The position already stands at the data, even for a truncated chunk, which a caller
            // can still read up to the end of the file.
            chunk = {found, size, 0, static_cast<std::uint32_t>(m_nPosition), 0};
            return size > left ? kChunkTruncated : kChunkDone;
        }
        if (size > left) {
            m_nPosition = m_nEnd;
            return kChunkNotFound;
        }
        m_nPosition += size;
    }
}

int MidiChunkFile::CreateChunk(MidiChunkInfo& chunk) {
    const std::uint8_t header[8] = {static_cast<std::uint8_t>(chunk.ckid),       static_cast<std::uint8_t>(chunk.ckid >> 8),
                                    static_cast<std::uint8_t>(chunk.ckid >> 16), static_cast<std::uint8_t>(chunk.ckid >> 24),
                                    0,
                                    0,
                                    0,
                                    0};
    if (Write(header, sizeof header) != sizeof header) return kChunkCannotWrite;
    chunk.cksize = 0;
    chunk.dwDataOffset = static_cast<std::uint32_t>(m_nPosition);
    chunk.dwFlags = kCreated;
    return kChunkDone;
}

int MidiChunkFile::Ascend(MidiChunkInfo& chunk) {
    const std::size_t data = chunk.dwDataOffset;
    // A header takes 8 bytes, so data can't start earlier.
    if (data < 8 || data > m_nEnd) return kChunkNotOpen;
    if ((chunk.dwFlags & kCreated) == 0) {
        m_nPosition = std::min(m_nEnd, data + std::size_t{chunk.cksize});
        return kChunkDone;
    }
    if (m_nPosition < data || m_pView) return kChunkNotOpen;
    // The size comes from the position, not the end of the file, so the writer must stand at the
    // end of the data. Data at 8 and position 30 give 22, stored as 00 00 00 16.
    const auto size = static_cast<std::uint32_t>(m_nPosition - data);
    const std::uint8_t field[4] = {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                                   static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
    std::copy_n(field, 4, m_bytes.begin() + static_cast<std::ptrdiff_t>(data - 4));
    chunk.cksize = size;
    // With the flag gone, a second Ascend only moves to the chunk's end and leaves the size alone.
    chunk.dwFlags &= ~kCreated;
    m_nPosition = data + size;
    return kChunkDone;
}

}  // namespace lyr
