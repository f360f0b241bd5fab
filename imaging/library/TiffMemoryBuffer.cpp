/*
 * Gives libtiff a file made of memory. MemTiffOpen hands libtiff the buffer as its client handle,
 * and libtiff calls the read, write, seek, size and close procedures with it. They share one
 * cursor and, in write mode, a written length kept apart from the capacity, because the block
 * grows in whole steps and is cut to that length on close.
 */
#include "imaging/library/TiffMemoryBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/library/TiffErrors.h"

namespace lyr {

namespace {

TiffMemoryBuffer* Buffer(thandle_t handle) { return static_cast<TiffMemoryBuffer*>(handle); }

bool Writing(const TiffMemoryBuffer* buffer) { return buffer->m_cMode == 'w'; }

// The end that reads and end-relative seeks see.
std::size_t DataEnd(const TiffMemoryBuffer* buffer) {
    return Writing(buffer) ? buffer->m_nLength : buffer->m_nCapacity;
}

// Where the cursor may go.
std::size_t SeekLimit(const TiffMemoryBuffer* buffer) {
    return Writing(buffer) ? MemBlock::kMaxSize : buffer->m_nCapacity;
}

// Raised through libtiff so that the installed handler counts it and TiffRecovery::Failed sees it.
void ReportOutOfMemory() { TIFFErrorExt(nullptr, "ReallocBuffer", "Out of Memory"); }

}  // namespace

TiffMemoryBuffer* MemBufferNew(std::size_t size) {
    auto* buffer = new (std::nothrow) TiffMemoryBuffer{};
    if (!buffer) return nullptr;
    buffer->m_hBlock = MemBlock::Alloc(size);
    if (!buffer->m_hBlock) {
        delete buffer;
        return nullptr;
    }
    buffer->m_pData = buffer->m_hBlock.Bytes().data();
    buffer->m_nCapacity = size;
    buffer->m_cMode = 'w';
    return buffer;
}

TiffMemoryBuffer* MemBufferWrap(const std::uint8_t* data, std::size_t length) {
    auto* buffer = new (std::nothrow) TiffMemoryBuffer{};
    if (!buffer) return nullptr;
    // libtiff's client interface is not const-correct; a read buffer never writes.
    buffer->m_pData = const_cast<std::uint8_t*>(data);
    buffer->m_nCapacity = data ? length : 0;
    return buffer;
}

void MemBufferDelete(TiffMemoryBuffer* buffer) {
    if (!buffer) return;
    buffer->m_hBlock.Free();
    delete buffer;
}

bool ReallocBuffer(TiffMemoryBuffer* buffer, std::size_t capacity) {
    // A wrapped buffer has no block and is refused; on failure the recorded pointer and capacity
    // stay as they were.
    if (!buffer->m_hBlock || !buffer->m_hBlock.Resize(capacity)) return false;
    // Resizing may move the block, so the pointer is fetched again.
    buffer->m_pData = buffer->m_hBlock.Bytes().data();
    buffer->m_nCapacity = capacity;
    return true;
}

TIFF* MemTiffOpen(TiffMemoryBuffer* buffer, const char* mode) {
    if (!buffer || !mode || (mode[0] != 'r' && mode[0] != 'w')) return nullptr;
    // Set before the open, since libtiff already reads or writes the header through these
    // procedures while opening.
    buffer->m_cMode = mode[0];
    buffer->m_nLength = 0;
    buffer->m_nCursor = 0;
    return OpenTiffClient("Memory Buffer", mode, buffer, MemTiffRead, MemTiffWrite, MemTiffSeek, MemTiffClose,
                          MemTiffSize, MemTiffMap, MemTiffUnmap);
}

tmsize_t MemTiffRead(thandle_t handle, void* data, tmsize_t count) {
    TiffMemoryBuffer* buffer = Buffer(handle);
    if (count <= 0) return 0;
    const std::size_t end = DataEnd(buffer);
    // In write mode a seek can leave the cursor beyond the written length; testing first keeps the
    // subtraction below from wrapping.
    if (buffer->m_nCursor >= end) return 0;
    const std::size_t copied = std::min(static_cast<std::size_t>(count), end - buffer->m_nCursor);
    std::memcpy(data, buffer->m_pData + buffer->m_nCursor, copied);
    buffer->m_nCursor += copied;
    return static_cast<tmsize_t>(copied);
}

tmsize_t MemTiffWrite(thandle_t handle, void* data, tmsize_t count) {
    TiffMemoryBuffer* buffer = Buffer(handle);
    if (!Writing(buffer) || count < 0) return -1;
    const auto bytes = static_cast<std::size_t>(count);
    // The cursor never exceeds kMaxSize, so this form cannot wrap, whereas adding first could.
    if (bytes > MemBlock::kMaxSize - buffer->m_nCursor) {
        ReportOutOfMemory();
        return -1;
    }
    const std::size_t end = buffer->m_nCursor + bytes;
    if (end > buffer->m_nCapacity) {
        // Rounds the shortfall up to whole steps: with capacity 65,536, cursor 65,000 and 1,000
        // bytes, end is 66,000, the shortfall 464, one step, and the new capacity 131,072.
        const std::size_t steps = (end - buffer->m_nCapacity + kTiffBufferStep - 1) / kTiffBufferStep;
        if (!ReallocBuffer(buffer, buffer->m_nCapacity + steps * kTiffBufferStep)) {
            ReportOutOfMemory();
            return -1;
        }
    }
    if (bytes > 0) std::memcpy(buffer->m_pData + buffer->m_nCursor, data, bytes);
    buffer->m_nCursor = end;
    // Rewriting earlier bytes, as libtiff does to link directories, must not lower the length.
    buffer->m_nLength = std::max(buffer->m_nLength, end);
    return count;
}

toff_t MemTiffSeek(thandle_t handle, toff_t offset, int whence) {
    TiffMemoryBuffer* buffer = Buffer(handle);
    const auto limit = static_cast<std::int64_t>(SeekLimit(buffer));
    std::int64_t base;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<std::int64_t>(buffer->m_nCursor); break;
        case SEEK_END: base = static_cast<std::int64_t>(MemTiffSize(handle)); break;
        default: return buffer->m_nCursor;
    }
    // Offsets from the cursor or the end may be negative; one from the start never is.
    std::int64_t move;
    if (whence == SEEK_SET) {
        move = offset > static_cast<toff_t>(limit) ? limit : static_cast<std::int64_t>(offset);
    } else {
        // Bounding the move keeps base + move from overflowing. In a 100-byte read buffer, 8 back
        // from the end gives 92, and 200 back becomes −101, then −1, clamped to 0.
        move = std::clamp(static_cast<std::int64_t>(offset), -limit - 1, limit + 1);
    }
    buffer->m_nCursor = static_cast<std::size_t>(std::clamp<std::int64_t>(base + move, 0, limit));
    return buffer->m_nCursor;
}

int MemTiffClose(thandle_t handle) {
    TiffMemoryBuffer* buffer = Buffer(handle);
    if (Writing(buffer) && buffer->m_nLength != buffer->m_nCapacity) {
        if (!ReallocBuffer(buffer, buffer->m_nLength)) {
            ReportOutOfMemory();
            return -1;
        }
    }
    return 0;
}

toff_t MemTiffSize(thandle_t handle) { return DataEnd(Buffer(handle)); }

// 0 tells libtiff there is no mapping, so it reads through MemTiffRead.
int MemTiffMap(thandle_t, void**, toff_t*) { return 0; }

void MemTiffUnmap(thandle_t, void*, toff_t) {}

}  // namespace lyr
