#pragma once
// Chords, stems and notes in a staff's record stream.
//
// A chord is one contiguous group: the "vrte" (or "grcn" for a grace chord),
// records of the chord before its first stem (an arpeggio), then one or more
// stem groups. A stem group is the "stem", its beam, tuplet and tie records in
// any order, then its notes, each "not~" followed by its own ties. A stem with
// no notes is a rest. The group lengths are EmfNoteLength, EmfStemGroupLength
// and EmfChordGroupLength of StaffStream.h.
//
// Row functions take the score data block (null: the active one of the
// current score) and a cursor row 0..3 standing on a staff. They work on the
// current staff's entry of the row: its current element (the chord), stem,
// note, previous record and current record. Offsets come back in the low 16
// bits; kChordWalkFailed there means failure, with the row fields left as
// each function tells.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"
#include "store/records/StaffStream.h"

namespace lyr {

inline constexpr int kChordWalkFailed = 0xFFFF;

// The full step of a note: its step moved up (0x20, on the staff above) or
// down (0x10, on the staff below) by 64, modulo 256.
int NoteFullStep(std::uint8_t step, std::uint8_t placement);

// ---- Walking a chord ----

// `next` 0: the first stem of the current chord; non-zero (kSeekNext by
// custom): the stem after the current stem. On success the stem offset,
// previous and current record name the stem and the note offset is 0. A failed
// step to the next stem leaves the stem offset where a stem would be appended.
int EmfChordStem(ScoreData data, int row, int next);
// `next` 0: the first note of the current stem; non-zero: the note after the
// current note. A rest fails at once with the note offset 0; a failed step to
// the next note leaves the note offset where a note would be appended.
int EmfStemNote(ScoreData data, int row, int next);
// Where a stem appended to the current chord goes; it becomes the stem offset
// and the current record.
int EmfSeekStemSlot(ScoreData data, int row);
// The "beam" or "bea~" of the current stem; the row is not moved.
int EmfStemBeam(ScoreData data, int row);
// On the current stem: 0 when a note of this full step exists (the note offset
// names it); else the offset where a note of that step goes, made the current
// record (in front of the first lower note, or after the last note).
int EmfSeekNoteStep(ScoreData data, int row, int fullStep);

// ---- Places on the staff ----

// Staff-relative points are packed as PackStaffPoint does; page points the same way.
// The stem of the current chord whose catch area holds the point; `duration`
// non-zero takes only stems of that duration code.
int EmfStemAtPoint(ScoreData data, int row, std::int32_t staffPoint, int duration);
// The staff step (128 on the bottom line, one per half space upward) of the point's y.
int EmfStaffStep(ScoreData data, int row, std::int32_t staffPoint);
// The chord and stem under a page point; the last matching stem in stream order wins.
int EmfHitTestChord(ScoreData data, int row, std::int32_t pagePoint);

// ---- Stem voices ----

// `stem` points at a whole "stem" record (anything else: nothing is done).
// The per-voice stem counters of `staffBlock` (may be empty) follow voice & 3.
void EmfAddStemVoice(std::span<std::uint8_t> staffBlock, std::uint8_t* stem, int voice);
// Moves the stem to `voice`; its old counter never goes below 0.
void EmfSetStemVoice(std::span<std::uint8_t> staffBlock, std::uint8_t* stem, int voice);

// ---- Marks ----

// Sets or clears the selected bit of every record of the staff block.
void EmfMarkStaffRecords(std::span<std::uint8_t> staffBlock, bool on);

// ---- Notes written on a neighbouring staff ----

// Notes of the row's staff written on the staff above and, of the others, on
// the staff below; 1, or 0 with both counts 0 when the row holds no staff.
int EmfCountCrossStaffNotes(ScoreData data, int row, int& above, int& below);
// Gives the row's counts to its neighbours: the staff above gets its notes
// from below, the staff below its notes from above. None of the three
// neighbour functions moves the row. 1, or 0 when the row holds no staff.
int EmfUpdateNeighbourCounts(ScoreData data, int row);
// The notes of one staff written on the staff above and, of the others, on
// the staff below, counted note record by note record.
struct CrossStaffNotes {
    int above = 0;
    int below = 0;
    void Count(std::span<const std::uint8_t> noteRecord);
};
// Recomputes the neighbour counts of every staff of the row's system; the
// first staff has none from above, the last none from below. 1, or 0 when
// the row holds no system.
int EmfRecountNeighbourNotes(ScoreData data, int row);
// The same from the counts of the system's staves, already taken (a staff
// beyond `perStaff` counts none).
int EmfSetNeighbourNotes(ScoreData data, int row, std::span<const CrossStaffNotes> perStaff);
// After one note of the row's staff changed placement bits from `oldBits` to `newBits`.
int EmfAdjustNeighbourCounts(ScoreData data, int row, int oldBits, int newBits);

}  // namespace lyr
