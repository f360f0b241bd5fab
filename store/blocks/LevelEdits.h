#pragma once
// Adding, copying, removing and freeing the level blocks of a score (score
// parts, pages, systems, staves), through cursor row 0.
//
// Insert positions: 0 the first entry, a positive value (0x7FFF by custom)
// after the current entry of row 0, a negative value before it; with no entry
// of the level current only 0 is accepted; a level with no entries takes
// every insert as 0; a position past the end appends. Inserts leave row 0 on
// the new block and answer 1, or 0 when refused (too shallow, full) or when
// memory ran out, in which case nothing changed.

#include <cstdint>
#include <span>
#include <string_view>

#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

int EmfInsertPart(ScoreHeader header, ScoreData data, int n, std::string_view name, std::string_view abbreviation);
int EmfInsertPage(ScoreHeader header, ScoreData data, int n);
int EmfInsertSystem(ScoreHeader header, ScoreData data, int n, const CShortRect& rect);
int EmfInsertStaff(ScoreData data, int n, const CShortRect& rect);

// Tree copies: the source is row 3 of `source`, the destination row 0 of `data`.
int EmfCopyPartFrom(ScoreHeader header, ScoreData data, int n, ScoreData source);
int EmfCopyPageFrom(ScoreHeader header, ScoreData data, int n, ScoreData source);
int EmfCopySystemFrom(ScoreHeader header, ScoreData data, int n, ScoreData source);
int EmfLinkStaffFrom(ScoreData data, int n, ScoreData source);
int EmfCopySystemTree(ScoreHeader header, ScoreData data, int n, ScoreData source);
int EmfCopyPageTree(ScoreHeader header, ScoreData data, int n, ScoreData source);
int EmfCopyPartTree(ScoreHeader header, ScoreData data, int n, ScoreData source);
int EmfCopyScoreToWork(ScoreHeader header);
int EmfCopyWorkToActive(ScoreHeader header);

// The work score of a structure edit.
ScoreData EmfNewWorkScore(ScoreHeader header);
int EmfFreeWorkScore(ScoreHeader header);

// Removals for structure edits: the staff blocks stay alive for the versions that hold them.
int EmfUnlinkStaff(ScoreHeader header, ScoreData data);
int EmfRemoveSystem(ScoreHeader header, ScoreData data);
int EmfRemovePage(ScoreHeader header, ScoreData data);
int EmfRemoveScorePart(ScoreHeader header, ScoreData data);

// Frees of whole versions: a staff block goes with the last version holding it.
int EmfStaffUseCount(ScoreHeader header, MemBlock staffBlock);
int EmfFreeStaff(ScoreHeader header, ScoreData data);
int EmfFreeSystem(ScoreHeader header, ScoreData data);
int EmfFreePage(ScoreHeader header, ScoreData data);
int EmfFreePart(ScoreHeader header, ScoreData data);
// Frees every score part of `data` as EmfFreePart does, counting the uses of
// the staff blocks among the live versions once for all of them instead of
// once per staff. Row 0 is left at the score level.
int EmfFreeAllParts(ScoreHeader header, ScoreData data);

// Frame records, staff tables and page fields.
int EmfSetFrameInfo(ScoreData data, int row, std::span<const std::uint8_t> frame);
// Brings row 0's system in line with `newTable`; `table` is the system's own
// table, which ends as a copy of the new one. Both get the old last distance.
int EmfApplyStaffTable(ScoreHeader header, ScoreData data, std::span<std::uint8_t> table,
                       std::span<std::uint8_t> newTable);
int EmfInitSystemStaffTable(ScoreHeader header, ScoreData data, int row, std::span<const std::uint8_t> table);
std::span<std::uint8_t> EmfPageImagePath(ScoreData data, int row);
std::uint16_t EmfGetPageFlags(ScoreData data, int row);
std::uint16_t EmfSetPageFlags(ScoreData data, int row, std::uint16_t flags);

// Cursor alignment between versions that share staff blocks.
int EmfAlignCursors(ScoreData destination, ScoreData source);
int EmfSyncCursorsWithPrevious(ScoreHeader header);
int EmfSyncCursorsWithWork(ScoreHeader header);

}  // namespace lyr
