#pragma once
// A Standard MIDI File in memory, read or written chunk by chunk.
//
// The file is a byte buffer with a position. Reading takes a copy of the
// bytes (or, made with Viewing, reads them where they are) and never reads
// past them; writing appends or overwrites at the
// position and refuses to grow beyond the file's size limit. Appending
// writes into spare room past the end of the file, grown geometrically. Chunks are an
// id of four characters, a 32-bit size high byte first, and the data; an odd
// size gets no pad byte.
//
// The file also keeps the running-status state of the track being read: the
// last status byte, the data byte a running-status read took early, and the
// absolute tick of the event being read. A new file starts with all three
// clear, so a failed read never leaks a held-back byte into the next one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace lyr {

// The record of one chunk: its id, data size and where its data starts.
struct MidiChunkInfo {
    std::uint32_t ckid = 0;
    std::uint32_t cksize = 0;
    std::uint32_t fccType = 0;
    std::uint32_t dwDataOffset = 0;
    std::uint32_t dwFlags = 0;
};

// The id of a chunk as its four characters lie in the file, first character
// in the low byte.
constexpr std::uint32_t ChunkId(const char (&id)[5]) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(id[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(id[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(id[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(id[3])) << 24;
}

// Answers of the chunk operations (0: done).
enum MidiChunkError : int {
    kChunkDone = 0,
    kChunkNotFound = 1,     // no chunk with that id before the end of the file
    kChunkTruncated = 2,    // the chunk's size runs past the end of the file
    kChunkCannotWrite = 3,  // the file's size limit was reached
    kChunkNotOpen = 4,      // the record names no chunk inside the file
};

class MidiChunkFile {
public:
    // The largest file written by default: the size field of a chunk is 32-bit
    // and no song of ours comes near this.
    static constexpr std::size_t kDefaultMaxSize = std::size_t{1} << 30;
    // MidiChunkInfo::dwFlags of a chunk created for writing.
    static constexpr std::uint32_t kCreated = 0x20;

    // An empty file for writing, at most `maxSize` bytes long.
    explicit MidiChunkFile(std::size_t maxSize = kDefaultMaxSize) : m_nMaxSize(maxSize) {}
    // A file holding these bytes, positioned at its start.
    explicit MidiChunkFile(std::span<const std::uint8_t> bytes);
    // A file reading these bytes where they are, without a copy: the caller
    // keeps them alive and unchanged while the file is used. Nothing can be
    // written to it.
    static MidiChunkFile Viewing(std::span<const std::uint8_t> bytes) {
        MidiChunkFile file(bytes.size());
        file.m_pView = bytes.data();
        file.m_nEnd = bytes.size();
        return file;
    }

    // Up to `count` bytes from the position; how many were read.
    std::size_t Read(std::uint8_t* buffer, std::size_t count) {
        // Records are read byte by byte.
        if (count != 1 || m_nPosition >= m_nEnd) return ReadWithin(buffer, count);
        *buffer = Data()[m_nPosition++];
        return 1;
    }
    // Writes at the position (overwriting, then appending); how many were
    // written, fewer when the size limit stops the write.
    std::size_t Write(const std::uint8_t* buffer, std::size_t count) {
        // Appending is what the writer does record after record; nothing
        // (where the buffer may be null) takes the general path.
        if (m_pView || m_nPosition != m_nEnd || count == 0 || count > m_bytes.size() - m_nEnd) {
            return WriteWithin(buffer, count);
        }
        std::memcpy(m_bytes.data() + m_nEnd, buffer, count);
        m_nEnd += count;
        m_nPosition = m_nEnd;
        return count;
    }
    // Appending in place: where `count` bytes can be put at the end, growing
    // the room when needed; null when the position is not at the end or the
    // size limit leaves no room for them. Appended(n) then takes the first n.
    std::uint8_t* AppendRoom(std::size_t count) {
        if (m_pView || m_nPosition != m_nEnd) return nullptr;
        if (count > m_bytes.size() - m_nEnd && !Grow(count)) return nullptr;
        return m_bytes.data() + m_nEnd;
    }
    void Appended(std::size_t count) {
        m_nEnd += count;
        m_nPosition = m_nEnd;
    }
    // Room for this many bytes without growing again.
    void Reserve(std::size_t size) {
        if (!m_pView && size > m_bytes.size()) m_bytes.resize(std::min(size, m_nMaxSize));
    }
    // False, with the position kept, for a position past the end.
    bool Seek(std::size_t position);
    std::size_t Tell() const { return m_nPosition; }
    std::size_t Size() const { return m_nEnd; }
    std::span<const std::uint8_t> Bytes() const { return {Data(), m_nEnd}; }
    // The bytes, leaving the file empty.
    std::vector<std::uint8_t> TakeBytes() {
        if (m_pView) m_bytes.assign(m_pView, m_pView + m_nEnd);
        m_pView = nullptr;
        m_bytes.resize(m_nEnd);
        std::vector<std::uint8_t> bytes = std::move(m_bytes);
        m_bytes.clear();
        m_nEnd = 0;
        m_nPosition = 0;
        return bytes;
    }

    // Reading: finds the next chunk with this id (0: any) from the position,
    // skipping others, fills the record and stands at its data. A chunk whose
    // size runs past the end is still described (kChunkTruncated).
    int Descend(MidiChunkInfo& chunk, std::uint32_t id);
    // Writing: the chunk's id and a size to be patched, then its data.
    int CreateChunk(MidiChunkInfo& chunk);
    // Leaves a chunk: one created for writing gets its size, high byte first,
    // and the position goes to the end of its data; one read is skipped to its
    // end (clamped to the end of the file).
    int Ascend(MidiChunkInfo& chunk);

    // Running-status state of the track being read.
    std::uint8_t m_byLastStatus = 0;  // 0: no status read yet
    bool m_bHeld = false;
    std::uint8_t m_byHeld = 0;
    std::int32_t m_nCurrentTime = 0;

private:
    const std::uint8_t* Data() const { return m_pView ? m_pView : m_bytes.data(); }
    std::size_t ReadWithin(std::uint8_t* buffer, std::size_t count);
    std::size_t WriteWithin(const std::uint8_t* buffer, std::size_t count);

    // Room for `count` more bytes past the end within the size limit.
    bool Grow(std::size_t count);

    // The file is the first m_nEnd bytes; the rest is room for appending, so
    // that a record is put without a check of the vector's capacity per byte.
    std::vector<std::uint8_t> m_bytes;
    const std::uint8_t* m_pView = nullptr;  // the bytes read where they are (Viewing)
    std::size_t m_nEnd = 0;
    std::size_t m_nPosition = 0;
    std::size_t m_nMaxSize = kDefaultMaxSize;
};

}  // namespace lyr
