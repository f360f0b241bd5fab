#pragma once
// Copying the selection of a score as "EMFD" data (ClipFormat.h): a whole
// selected score part (kind 5), the selected systems of its pages (kind 3),
// or the selected records of the staves of one system (kind 1).
//
// Cursor row 3 is the copy's walking row; row 0 keeps the user's position.
// Every writer appends at `offset` of a buffer it grows by exactly its own
// bytes and answers them; on failure it frees the buffer, clears the handle
// and answers 0, which fails the whole copy.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/MemBlock.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CEMFScore;
struct ClipIndexMaps;

// Copies the selection of the score object's score to `out` (styles, body
// and terminator). The bytes, 0 when nothing is selected or memory ran out.
int EmfCopySelection(CEMFScore& score, std::vector<std::uint8_t>& out);
// Copies the selection of the open document whose score data block is
// `data` (null: the current score's) onto the system clipboard. The bytes
// put there (data and terminator), 0 when nothing was.
int EmfCopyToClipboard(ScoreData data);

// The row descends from its deepest locked level to the first staff below it.
void EmfSeekFirstBelow(ScoreData data, int row);
// Puts `row` on the score part, page, system and staff `fromRow` holds; 1
// when every level was found.
int EmfSeekRowLike(ScoreData data, int row, int fromRow);

int EmfClipWritePart(CEMFScore& score, int row, MemBlock& handle, std::size_t offset, ClipIndexMaps& maps);
int EmfClipWritePage(CEMFScore& score, int row, MemBlock& handle, std::size_t offset, const ClipIndexMaps& maps);
// With `first` the system count (filled in afterwards), a second marker and
// the score tables, whose maps serve every later system, go first.
int EmfClipWriteSystem(CEMFScore& score, int row, MemBlock& handle, std::size_t offset, bool first,
                       ClipIndexMaps& maps);
int EmfClipWriteStaff(CEMFScore& score, int row, MemBlock& handle, std::size_t offset);

// Kind 1 from the staves of the row's system: a chunk for every staff from
// the first to the last that holds selected records; `referenceX` becomes
// the leftmost selected record's x, which the chunks' x values are relative to.
int EmfClipWriteSelectedRecords(CEMFScore& score, int row, MemBlock& handle, std::size_t offset, int& referenceX);
// One chunk from the row's staff: its height, first clef and key, and the
// records EmfClipCopyStaffRecords gives. The bytes, 0 when the staff gives
// none (or the buffer is gone: the handle is then cleared).
int EmfClipWriteStaffChunk(CEMFScore& score, int row, MemBlock& handle, std::size_t offset, int start, int referenceX);
// The records a staff gives from `start` on: the selected ones and, behind a
// copied stem, its beam, tie and note records; written to `destination`
// when given (16 zero bytes follow, not counted). The bytes.
int EmfClipCopyStaffRecords(CEMFScore& score, int row, std::span<const std::uint8_t> staffBlock, int start,
                            int referenceX, std::uint8_t* destination);
// The first selected record of a staff block that is not a barline, key
// signature, system begin or end, repeat sign or ending; -1 when none.
int EmfFirstSelectedSourceRecord(std::span<const std::uint8_t> staffBlock);

}  // namespace lyr
