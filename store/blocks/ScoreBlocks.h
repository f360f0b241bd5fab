#pragma once
// The blocks of a score: header, score data (versions), score part, page,
// system and staff; their allocation, initialisation and accessors.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/MemBlock.h"

namespace lyr {

// Handle types of the two top blocks. Both are locked from allocation on, so
// their bytes can be reached at any time while they live.
struct ScoreHeader {
    MemBlock block;
    explicit operator bool() const { return static_cast<bool>(block); }
    friend bool operator==(ScoreHeader, ScoreHeader) = default;
    std::span<std::uint8_t> Bytes() const { return block.Bytes(); }
};

struct ScoreData {
    MemBlock block;
    explicit operator bool() const { return static_cast<bool>(block); }
    friend bool operator==(ScoreData, ScoreData) = default;
    std::span<std::uint8_t> Bytes() const { return block.Bytes(); }
};

// The process-wide current score context: store calls that take a null score
// data block work on the active version of this header.
ScoreHeader SetCurrentScore(ScoreHeader header);
ScoreHeader GetCurrentScore();
// `data`, or the active score data block of the current header when null.
ScoreData ResolveScoreData(ScoreData data);

// Shows the store's out-of-memory message.
void ReportStoreAllocFailure();

// Allocation and initialisation.
ScoreHeader EmfAllocScoreHeader();
ScoreData EmfInitScoreHeader(ScoreHeader header);
MemBlock EmfAllocScoreData();
ScoreData EmfLockScoreData(MemBlock handle);
MemBlock EmfAllocPartBlock();
MemBlock EmfAllocPageBlock();
MemBlock EmfAllocSystemBlock();
MemBlock EmfAllocStaffBlock();
int EmfCreateSystemStaves(ScoreData data);
int EmfCopyScoreData(ScoreData destination, ScoreData source);
// Duplicates `size` bytes of `handle` into a new block; a null handle or size
// 0 gives a null copy and success. On failure the copy is null and 0 returned.
int EmfDuplicateBlock(MemBlock* newHandle, MemBlock handle, std::size_t size);
void EmfFreeControllerBlock(ScoreData data);

// Version slots of a header.
ScoreData EmfActiveScore(ScoreHeader header);
ScoreData EmfPreviousScore(ScoreHeader header);
ScoreData EmfWorkScore(ScoreHeader header);
ScoreData EmfScoreSlot(ScoreHeader header, int slot);  // ring slots 0..7, 8 the work score
void EmfSetWord4(ScoreHeader header, std::uint32_t value);
void EmfSetWord8(ScoreHeader header, std::uint32_t value);

// Tables and records reached through a score data block and a cursor row.
// An empty span stands for "none" (the level is not locked, nothing is set).
std::span<std::uint8_t> EmfStaffTypeTable(ScoreData data);
std::span<std::uint8_t> EmfInstrumentTable(ScoreData data);
std::span<std::uint8_t> EmfLevelFrameInfo(ScoreData data, int row);
std::span<std::uint8_t> EmfCurrentFrameInfo(ScoreData data, int row);
std::span<std::uint8_t> EmfLevelStaffTable(ScoreData data, int row);
std::span<std::uint8_t> EmfCurrentStaffTable(ScoreData data, int row);
std::span<std::uint8_t> EmfCurrentStaffHeader(ScoreData data, int row);  // from offset 2 of the staff block
std::span<std::uint8_t> EmfSystemRect(ScoreData data, int row);
std::span<std::uint8_t> EmfStaffRect(ScoreData data, int row);
std::span<std::uint8_t> EmfPartName(ScoreData data, int row);
std::span<std::uint8_t> EmfPartAbbreviation(ScoreData data, int row);

// A staff's place packed into 32 bits: part << 24 | page << 16 | system << 8 | staff.
std::uint32_t PackStaffPosition(int part, int page, int system, int staff);

// Copies text into a fixed character field, cut to leave a terminating NUL.
void StoreFixedText(std::span<std::uint8_t> field, std::string_view text);

}  // namespace lyr
