#pragma once
// Removing records from a staff stream in bulk: what is selected, or the
// stems of some voices, keeping the stream consistent (a chord goes with its
// last stem, ties leave their notes' marks, arpeggios are detached, the
// per-voice stem counters follow, remaining chords are laid out again).

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"
#include "store/clipboard/SelectionMarks.h"

namespace lyr {

// Removes the one record at `offset` of a staff block's stream; answers its
// length (0 when there is none). Cursor rows are not adjusted.
int EmfDeleteRecordAt(std::span<std::uint8_t> staffBlock, int offset);

// Cursor row 0 must stand on `staffBlock`. With `selection` non-zero the
// selected records go; else the stems of the voices whose mask entry is
// non-zero. `needsRelayout` (may be null) is set when a whole-measure or
// multi-measure rest went. Answers the bytes removed.
int EmfDeleteStaffRecords(ScoreData data, std::span<std::uint8_t> staffBlock, int selection,
                          const VoiceMask* voiceMask, int* needsRelayout);
int EmfDeleteSelectedRecords(ScoreData data, std::span<std::uint8_t> staffBlock, int* needsRelayout);
int EmfDeleteStaffVoices(ScoreData data, std::span<std::uint8_t> staffBlock, const VoiceMask& voiceMask);

// Removes voices from every staff of a scope of row 0's position (16 the
// score, 32 its score part, 64 its page, 128 its system, 256 its staff, 4
// from its system to the end of the score part), each staff with the mask of
// its part number; the MIDI rendering of the scope is rebuilt afterwards.
// Answers the bytes removed, 0 when row 0 is not deep enough.
int EmfDeleteVoicesInScope(ScoreData data, int scope, std::span<const VoiceMask> masksByPart, int* needsRelayout);

}  // namespace lyr
