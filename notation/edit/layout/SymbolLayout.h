#pragma once
// The boxes of the symbol records of a staff: every inserted, changed,
// dragged, read or recognised symbol gets the rectangle that hit testing,
// selection and drawing use from these routines. Each works on one record
// of the current staff of a cursor row (row 0 unless it takes a row) and
// answers the offset it was given; -1 for a negative offset or when no
// record of the kind stands there. Boxes are relative to the staff origin.

#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

// The music font's common-time and cut-time glyphs.
inline constexpr int kCommonTimeGlyph = 41;
inline constexpr int kCutTimeGlyph = 42;

class CEMFScore;
class CScoreElement;
class CStaffGeometry;
class DeviceContext;

// Clef at staff x: glyph and height from its code (byte 16; a code with bit
// 7 is the small clef change of the code without it), the staff's drawing
// unit in the extra word. On row 0 the staff is then re-spaced behind the
// clef (it becomes row 0's current record).
int LayoutClef(CEMFScore& score, int offset, int x, int row);
// Key signature at staff x: the naturals of the key it replaces (bytes 18,
// 19; from the place after the accidentals the new key keeps when both are
// of one kind), then its sharps or flats (bytes 20, 21) at the places of the
// clef in force (byte 22). No accidental at all: one line spacing wide, one
// staff high.
int LayoutKeySignature(CEMFScore& score, int offset, int x, int row);
// Time signature at staff x: as wide as the common-time glyph, one staff high.
int LayoutTimeSignature(CEMFScore& score, int offset, int x, int row);

// Right and bottom from the glyph of the sign (row 0). An unknown code
// leaves the box as it is.
int LayoutRepeatSign(CEMFScore& score, int offset);
int LayoutTempo(CEMFScore& score, int offset);
// Sforzato (11) and sforzando (12) also move clear of the first stem they meet.
int LayoutDynamic(CEMFScore& score, int offset);
// Start offset in the low 16 bits, end ("tri-") in the high 16 bits, row 0:
// a point box becomes the glyph centred on it, a dragged box at least the
// glyph; then above the staff and clear of the stems it meets. The end gets
// the same box and extra word. Answers the start offset.
int LayoutTrill(CEMFScore& score, std::int32_t offsets);
// The music-font glyph of a trill mark's kind: 2 sharp, 4 flat, 6 natural, others plain.
int TrillGlyph(int code);
// Hairpins keep their box; the start offset.
int LayoutHairpin(CEMFScore& score, std::int32_t offsets);
// A two-record spanner (start low, end high 16 bits, row 0) above the staff
// and the stems it meets; both get one box. The start offset.
int PlaceSpannerAbove(CEMFScore& score, std::int32_t offsets);

// Guitar chord box from x: three spaces further left unless `relative`, less
// the staff's left when `pageUnits`: {x, -8 s, x + 7 s, -s}.
int PlaceGuitarChord(CEMFScore& score, int row, int offset, int x, bool relative, bool pageUnits);
// Tempo mark box from x: less four spaces and the staff's left unless
// `final`: {x, -4 s, x + 8 s, -s}.
int PlaceTempoMark(CEMFScore& score, int row, int offset, int x, bool final);

// Whether a new note at page y gets its stem down: at or above the middle
// line, turned by the right mouse button and by bit 0 of the tool state; on
// a one-line staff only the right button says so.
bool DefaultStemDown(const CStaffGeometry& geometry, int y);
// The record's box (empty for records without one); its width.
int GetRecordRect(const std::uint8_t* record, RECT* out);
// 1 when the handle's record has the tag of record type `type`, else 0.
int IsElementOfKind(const CScoreElement& handle, int type);
// Whether an insertion at page x goes before the last record of the tag in
// the row's staff: 1 on the last system of the score part's last page, else
// 1 when x lies left of that record's box (0 when the staff has none).
int IsBeforeLastOfTag(CEMFScore& score, int row, int x, std::uint32_t tag);

// Draws the time signature (the renderer's call; the music font selected):
// the common or cut time glyph for numerator 0, else the two numbers
// centred over each other. Always 1.
int DrawTimeSignature(CEMFScore& score, int row, DeviceContext& dc, int offset, const CStaffGeometry& geometry);

}  // namespace lyr
