#pragma once
// Opening and closing bytes in the middle of a staff stream while every
// cursor row on that staff block keeps naming the same records. Internal to
// the record edits.
//
// Each of the four cursor rows keeps six offsets for its current staff
// (previous element, element, stem, note, previous record, record) and the
// current record's position. When a row's locked staff block is the one
// edited, the offsets behind the edited place move with the bytes; an offset
// that named a removed record names the record that now stands there.

#include <cstdint>
#include <span>

#include "platform/core/MemBlock.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Grows the row's staff block until `bytes` more bytes go in without another
// growth; false when it cannot grow that far (nothing is changed then).
bool EnsureStreamRoom(ScoreData data, int row, int bytes);

// `size` zeroed bytes at `at` of the row's stream (after the "sbeg", at the
// "send" at the latest); the block grows first when it is short of room. The
// new bytes, or empty when nothing was inserted.
std::span<std::uint8_t> OpenStreamGap(ScoreData data, int row, int at, int size);

// Removes `size` bytes at `at` (never the "sbeg" nor the "send"); false when
// nothing was removed.
bool CloseStreamGap(ScoreData data, int row, int at, int size);

// Moves the offsets of every row on `staffBlock`: by `delta` bytes for those
// at or behind `at` when bytes were inserted (delta > 0); when -delta bytes
// were removed at `at`, those behind the removed bytes move back and those
// inside them land on `at`.
void ShiftRowOffsets(ScoreData data, MemBlock staffBlock, int at, int delta);

}  // namespace lyr
