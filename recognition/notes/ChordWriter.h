#pragma once
// The record-level pieces of the chord writer: the staff y of a staff step,
// the note, beam and chord records of the chord being written. The records
// are the ones the store's note calls leave current on cursor row 0; a record
// whose tag is not the expected one is left untouched.

#include <cstdint>
#include <span>

#include "platform/core/Geometry.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

class CStaveParams;
struct CLocNote;
struct CLocStemPart;

// The score y of a staff step between the staff's top-line and bottom-line y
// (128 the bottom line, 136 the top line), rounded.
int StepToStaffY(int step, int topY, int bottomY);

// The note record at `note` (a stream offset): the staff step, the
// other-staff bits, the accidental code and its distance left of xc.
// The accumulator widens by the accidental's box.
void WriteNoteRecord(ScoreData data, int note, int otherStaff, int xc, const CLocNote& head, RECT& acc);

// The beam record after the stem record at `stem`: id, direction and the
// segment's box moved into staff coordinates (t the staff's y offset).
void WriteBeamRecord(ScoreData data, int stem, int beamId, const CLocStemPart& segment, const CStaveParams& params,
                     int t);

// The chord record at `chord` takes `box` when it has one stem, else grows
// to include it; its anchor word is cleared. The record, or null.
std::uint8_t* ExtendChordRecordBox(ScoreData data, int chord, const CShortRect& box);

// The record at `offset` of cursor row 0's staff stream when it has the
// given type; empty otherwise.
std::span<std::uint8_t> NoteRowRecord(ScoreData data, int offset, int type);

// The note of the stem at `stem` whose step byte is `step`; -1 when none.
int FindStemNote(ScoreData data, int stem, int step);

}  // namespace lyr
