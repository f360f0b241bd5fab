#pragma once
// Key signature records ("kysg") inserted, changed and deleted on cursor
// row 0's staff or as a column on every staff of its system.
//
// Results hold the record offset in the low 16 bits, 0xFFFF on failure,
// unless said otherwise. Row 3 is scratch. Every change re-derives the key
// fields of the staff (the key replaced, the naturals shown, the clef in
// force) and brings the MIDI rendering of the span up to the next key
// signature along the part up to date.

#include <array>
#include <cstdint>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// A key signature column to insert: key type (16 sharps, 1 flats) and
// accidental count per part number, box width and offset per staff index.
struct KeyColumn {
    std::array<std::uint8_t, layout::kMaxStaves> types{};
    std::array<std::uint8_t, layout::kMaxStaves> counts{};
    std::array<std::int16_t, layout::kMaxStaves> widths{};
    std::array<std::int16_t, layout::kMaxStaves> offsets{};
};

struct KeyOfTool {
    int type = 0;
    int count = 0;
};
// The key of a palette tool (string id): 16482 to 16489 sharps 0 to 7,
// 16490 to 16496 flats 1 to 7; false for any other id.
bool KeySignatureForTool(int toolId, KeyOfTool& key);

// One key signature at the staff-relative x of row 0's staff; fails when the
// re-derivation finds it redundant (and removes it).
int EmfInsertKeySignature(ScoreData data, int x, int type, int count);
// The same key for every part, widths the staff height, offsets 0.
int EmfInsertKeySignatureAllStaves(ScoreData data, std::int32_t point, int type, int count);
// A column at the page point on every staff of the system. Nothing is
// inserted unless some staff's key in force changes, every staff has a place
// for a key signature there, and the column shows something. The offset on
// the staff the operation started on.
int EmfInsertKeySignaturesPerPart(ScoreData data, std::int32_t point, const KeyColumn& column);

// Changes the key signature hit by the point (deletes it when the new count
// is 0 and no key precedes it), or inserts one where a clef, barline or the
// system begin stands before the point. -1 on failure, 0 when deleted, else
// the offset.
int EmfSetKeySignatureAtPoint(ScoreData data, std::int32_t point, int type, int count);

// Deletes the key signature column at the point on every staff of the
// system (nine probe points around it per staff); 0xFFFF in the low half
// when nothing was deleted.
int EmfDeleteKeySignatureAtPoint(ScoreData data, std::int32_t point);

}  // namespace lyr
