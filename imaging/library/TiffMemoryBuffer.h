#pragma once
// A byte buffer that libtiff reads and writes through its client procedures.
//
// A read buffer wraps the caller's bytes and never owns or frees them. A write
// buffer owns a block that starts at 65,536 bytes and grows in steps of 65,536;
// on close it is trimmed to the written length and handed to the caller.
// Positions are clamped: a read buffer's to [0, its length], a write buffer's
// to [0, the largest block]; nothing is ever read past the end.

#include <cstddef>
#include <cstdint>

#include <tiffio.h>

#include "platform/core/MemBlock.h"

namespace lyr {

inline constexpr std::size_t kTiffBufferStep = 65536;

struct TiffMemoryBuffer {
    std::uint8_t* m_pData = nullptr;  // start of the bytes
    std::size_t m_nCapacity = 0;      // bytes at m_pData (read: the caller's length)
    std::size_t m_nCursor = 0;        // current position
    char m_cMode = 'r';               // 'r' or 'w'
    std::size_t m_nLength = 0;        // write: the highest position a write reached
    MemBlock m_hBlock;                // write: the block, owned until it is handed over
};

// A write buffer with a new zero-filled block of `size` bytes; null when memory fails.
TiffMemoryBuffer* MemBufferNew(std::size_t size);
// A read buffer over the caller's bytes; null when memory fails.
TiffMemoryBuffer* MemBufferWrap(const std::uint8_t* data, std::size_t length);
// Frees the record, and a block it still owns.
void MemBufferDelete(TiffMemoryBuffer* buffer);

// Reallocates a write buffer's block, keeping the cursor; false when memory fails.
bool ReallocBuffer(TiffMemoryBuffer* buffer, std::size_t capacity);

// Opens the buffer with libtiff ("r" or "w"; the cursor goes to the start, the
// written length to 0) under the name "Memory Buffer"; null on failure.
TIFF* MemTiffOpen(TiffMemoryBuffer* buffer, const char* mode);

// libtiff's client procedures; the handle is the TiffMemoryBuffer.
// Read: copies what lies between the cursor and the end (the written length
// in write mode, where libtiff reads back the directory it links to).
tmsize_t MemTiffRead(thandle_t handle, void* data, tmsize_t count);
// Write mode only: grows the block as needed and raises the written length.
tmsize_t MemTiffWrite(thandle_t handle, void* data, tmsize_t count);
// whence 0: from the start, 1: from the cursor, 2: from MemTiffSize; answers the new position.
toff_t MemTiffSeek(thandle_t handle, toff_t offset, int whence);
// Write mode: trims the block to the written length.
int MemTiffClose(thandle_t handle);
// Write mode: the written length; read mode: the buffer's length.
toff_t MemTiffSize(thandle_t handle);
int MemTiffMap(thandle_t handle, void** base, toff_t* size);
void MemTiffUnmap(thandle_t handle, void* base, toff_t size);

}  // namespace lyr
