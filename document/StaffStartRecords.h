#pragma once
// The leading records of a staff (clef, key and time signatures, barlines)
// copied from a neighbouring staff into a new one, and a start clef for a
// staff that has no neighbour to copy from. Used by the system, staff and
// score-part commands and by the merge of two systems.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CEMFScore;
struct NewScoreSettings;

// Makes the record at `offset` of the row's staff its current record, also
// when the row's entry for the staff is stale (a staff inserted or moved
// since): the offset, or -1 when no record starts there.
int SeekRecord(ScoreData data, int row, int offset);

// Mask bits of CopyStaffStartRecords.
namespace startcopy {
inline constexpr int kClef = 0x1;
inline constexpr int kKey = 0x2;
inline constexpr int kTime = 0x4;
inline constexpr int kBarline = 0x8;
inline constexpr int kSignatures = -9;  // clef, key and time
inline constexpr int kTimesAndBarlines = 12;
inline constexpr int kClefAndKey = 3;
}  // namespace startcopy

// Copies, from the source row's current record to the end of its staff (or
// to the source offset `sourceEnd`, when not -1), the records the mask picks
// (a clef only when it stands at the staff's start) into the destination
// row's staff right after its system begin and a barline standing at its
// start (unless barlines are copied too), in order. With `clefFlag` 0 a copied
// clef is made a treble clef. True when the end of the source staff (or
// `sourceEnd`) was reached (false also when the destination is full).
bool CopyStaffStartRecords(CEMFScore& score, int dstRow, int srcRow, int clefFlag, int mask, int sourceEnd = -1);

// A clef of `clefCode` at the start of row 0's staff, one staff space right
// of its left edge, laid out. False when the store refused it.
bool InsertStartClef(CEMFScore& score, int clefCode);

// Copies the key signature that opens the source row's staff (after its
// barline and clef), with the time signature right after it, or a time
// signature standing there alone, to the destination row's staff after its
// opening barline and clef. The bytes copied, 0 when there was nothing to
// copy or no room for it.
int CopyKeyTimeSignature(ScoreData src, int srcRow, ScoreData dst, int dstRow);

// A score part just inserted at row 0 takes the staff template's clefs (and
// keys) on every system, then the key and time signature that open the score
// part `partOffset` away from it (+1: the one after, -1: the one before).
// Row 0 is left on the first staff of the new part's first system.
void CopyPartStartSignatures(CEMFScore& score, const NewScoreSettings& settings, int partOffset);

// Every staff of row 0's system takes the start signatures of the same staff
// of the system row 3 stands on, or a treble clef when that staff has none.
void CopyStartSignaturesFromRow3(CEMFScore& score);

}  // namespace lyr
