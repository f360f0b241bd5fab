#pragma once
// The beam attached to one stem: added, set from the stem's own value,
// removed, or changed between a group's head ("beam", 24 bytes) and a
// member ("bea~", 12 bytes). The beam or member record stands directly
// behind its stem (the store's order, store/edits/BeamRecords.h).
//
// Side masks: bits in the high nibble ask for beams toward the left (a
// member of a group begun earlier), bits in the low nibble toward the right
// only (the head of a group). Direction bits are those of the stem's byte
// 18 (0x08 up, 0x04 down); a stem pointing the other way is flipped first.

namespace lyr {

class CEMFScore;

inline constexpr int kBeamHeadSize = 24;
inline constexpr int kBeamMemberSize = 12;

// The beam or member record directly behind the stem at `stem` of row 0's
// staff; -1 when none stands there.
int BeamRecordBehind(CEMFScore& score, int stem);

// A "beam" with the given beam counts (high nibble left, low nibble right)
// behind the stem at `stem` of row 0's staff. Nothing for a stem without
// flags (a quarter or longer) or one that already has beams on a requested
// side. The size inserted (24), 0 when nothing was.
int AddBeamAtStem(CEMFScore& score, int stem, int counts, int direction);
// As AddBeamAtStem with the stem's own flag count on the sides of the mask;
// a mask with high bits inserts a member (12) instead of a head.
int SetBeamAtStem(CEMFScore& score, int stem, int mask, int direction);
// Removes the beam or member behind a beamed stem (its beam bytes cleared);
// the size removed, 0 when the stem had none.
int RemoveBeamAtStem(CEMFScore& score, int stem);
// Makes the record behind a beamed stem the form the mask asks for, with
// the stem's flag count on the mask's sides; the size of the record now
// there, 0 when the stem has no beam.
int ChangeBeamAtStem(CEMFScore& score, int stem, int mask, int direction);

// Points the stem at `stem` of the row's staff up (`up` non-zero) or down:
// its notes change sides and its chord is laid out. 1.
int SetStemDirection(CEMFScore& score, int row, int stem, int up);

}  // namespace lyr
