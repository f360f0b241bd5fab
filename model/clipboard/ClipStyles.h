#pragma once
// The text-style table at the head of the clipboard data, and the building
// block every writer grows: the copy's buffer.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/MemBlock.h"

namespace lyr {

class CEMFScore;

// With `offset` 0 a new buffer of n bytes (a buffer held before is freed);
// else the buffer grown to offset + n, new bytes zero. 1 when there is a
// buffer of that size; on failure the buffer is freed, the handle cleared, 0.
int EmfClipGrowBuffer(MemBlock& handle, std::size_t offset, std::size_t n);

// Starts the buffer with the score's style table (count, then the styles)
// and refills the style copy from it with every used mark cleared. The
// bytes written; 0 with `skip` (only the copy is refilled) or on failure.
int EmfClipWriteTextStyles(const CEMFScore& score, MemBlock& handle, bool skip);
// Marks the style of index `style` in the style copy as used by a copied
// text; an index outside the copy marks nothing.
void EmfClipMarkStyleUsed(int style);
// Copies the style copy, with the used marks the copied texts set, back
// over the buffer's style table when both hold the same non-zero count.
void EmfClipUpdateTextStyleMarks(std::span<std::uint8_t> buffer);

// Checks the data (EmfCheckClipData) and loads its style table into the
// style copy, emptying the style map. With a target score every used style
// is looked for among the score's styles (colour, font, flags and name
// equal) and added when missing; the style map says where each went. The
// kind byte, with `next` just past it; 0 for data that fails the check.
int EmfClipReadTextStyles(CEMFScore* target, std::span<const std::uint8_t> data, std::size_t& next);
// The target index of a clipboard style index, 0 when the map has none.
int EmfClipMappedStyle(int style);

}  // namespace lyr
