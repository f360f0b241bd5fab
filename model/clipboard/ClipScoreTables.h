#pragma once
// The score tables of the clipboard data (staff types, instruments and a
// score part's staff table, part names and voice MIDI entries), cut down to
// what the copied systems use, and their merge into the target score.

#include <array>
#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CEMFScore;

// Old index to new index of the three tables; an entry not used maps to 0.
struct ClipIndexMaps {
    std::array<int, 16> staffTypes{};
    std::array<int, 256> instruments{};
    std::array<int, 36> parts{};
};

// Writes the tables of the row's score part, kept to the staff types,
// instruments and parts named by the selected systems' staff tables (and the
// instruments the kept parts take their names from), renumbered from 0, to
// `destination` (null: only the size) and fills the maps. Voice MIDI entries
// move with their parts. 20,554, or 0 when the row holds no score part.
int EmfClipWriteScoreTables(ScoreData data, int row, std::uint8_t* destination, ClipIndexMaps& maps);
// Renumbers the entries of a staff table through the maps: staff type, the
// four voice instruments and, with `withParts`, the part number.
void EmfRemapStaffTable(std::span<std::uint8_t> table, const ClipIndexMaps& maps, bool withParts);
// The part names of a score part's table area (those taken from an
// instrument) name the instruments through the map.
void EmfRemapPartNameInstruments(std::span<std::uint8_t> area, const ClipIndexMaps& maps);

// Merges clipboard score tables into the score: its staff types and
// instruments (added where missing) and the parts into the part table of
// row 0's score part (a part of the same name and abbreviation is taken,
// any other added), filling the maps; the tables' own staff table is then
// renumbered to the score's staff types and instruments. 1.
int MergeClipboardScoreTables(CEMFScore& score, std::span<std::uint8_t> tables, ClipIndexMaps& maps);

// The paste's merge: with `checkParts` and a target of more than one score
// part, row 0's score part must have as many parts as the tables, each of
// the same name and abbreviation (exact bytes), else -1 and nothing merged.
// 20,554 otherwise.
int EmfClipMergeScoreTables(CEMFScore& score, std::span<std::uint8_t> tables, ClipIndexMaps& maps, bool checkParts);

}  // namespace lyr
