#pragma once
// Cursor rows: seeking, releasing and querying the levels of a score.
//
// Every function takes the score data block (null: the active one of the
// current score) and a row 0..3. Seek arguments: 0..count-1 an entry,
// 0x7FFF the next one (the first when the level is not locked yet), negative
// values relative to the current entry. Seeks answer the depth reached or 0;
// counts and indices answer -1 when the row does not hold the level.

#include <array>
#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

inline constexpr int kSeekNext = 0x7FFF;

// The rows every caller shares (layout::kCursorRows of them), named at every
// call: row 0 is the edit position (inserts, undo replay, structure commands,
// the views); row 3 is the scratch row the store, the score object, files,
// the clipboard and recognition walk the score with, and any such walk may
// leave it anywhere. Row 1 is a second walk a command keeps beside the edit
// position (the staff a merge copies from; recognition leaves it on the
// first staff of the score it built); row 2 is the spare a walk on the
// scratch row seeks a neighbouring staff with.
inline constexpr int kEditRow = 0;
inline constexpr int kSecondRow = 1;
inline constexpr int kSpareRow = 2;
inline constexpr int kScratchRow = 3;

int EmfSeekPart(ScoreData data, int row, int n);
int EmfSeekPage(ScoreData data, int row, int n);
int EmfSeekSystem(ScoreData data, int row, int n);
int EmfSeekStaff(ScoreData data, int row, int n);

int EmfReleaseStaff(ScoreData data, int row);
int EmfReleaseSystem(ScoreData data, int row);
int EmfReleasePage(ScoreData data, int row);
int EmfReleasePart(ScoreData data, int row);
int EmfResetCursor(ScoreData data, int row);

int EmfCursorDepth(ScoreData data, int row);
int EmfPartCount(ScoreData data, int row);
int EmfPageCount(ScoreData data, int row);
int EmfSystemCount(ScoreData data, int row);
int EmfStaffCount(ScoreData data, int row);
int EmfCurPart(ScoreData data, int row);
int EmfCurPage(ScoreData data, int row);
int EmfCurSystem(ScoreData data, int row);
int EmfCurStaff(ScoreData data, int row);
int EmfIsFirstPage(ScoreData data, int row);
int EmfIsLastPage(ScoreData data, int row);

// A saved position: part, page, system and staff indices (-1 unset), the
// current staff's previous element, element, stem, note, previous record and
// record offsets, and the record offset once more.
using SavedCursor = std::array<std::int16_t, 11>;

int EmfCopyCursor(ScoreData data, int from, int to);
void EmfSaveCursor(ScoreData data, int row, SavedCursor& saved);
int EmfRestoreCursor(ScoreData data, int row, const SavedCursor& saved);
// Seeks the row to the indices held in a stored row image (as the undo ring keeps them).
int EmfSeekRowImage(ScoreData data, int row, std::span<const std::uint8_t> image);
// After staves of the row's system were inserted or removed through another
// row: the row's staff index and its per-staff entries (current records and
// elements) move with its locked staff block; entries beyond the staves are
// cleared. When its staff went the row stands on the staff now at that
// place, from its start. 0 when the row holds no system.
int EmfShiftStaffEntries(ScoreData data, int row);

}  // namespace lyr
