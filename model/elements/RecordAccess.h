#pragma once
// The single-field reads and writes of staff records that layout, drawing
// and editing use over and over, named once so that every caller says the
// same. Each is one field of store/records/RecordLayouts.h; a record span
// must hold the whole record (bytes it lacks read as 0 and are not written).
//
// Byte numbers are from the record's start: tag 0, length 4, flags 5, word 6,
// box 8..15 (records whose tag ends in '~' or '^' have no box).

#include <cstdint>
#include <span>

#include "platform/core/Geometry.h"
#include "store/records/Rect16.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

using RecordBytes = std::span<const std::uint8_t>;
using RecordSpan = std::span<std::uint8_t>;

// ---- Tag ----
inline char RecordTagEnd(RecordBytes r) { return r.size() >= 4 ? static_cast<char>(r[3]) : '\0'; }
inline bool IsTildeRecord(RecordBytes r) { return RecordTagEnd(r) == '~'; }
inline bool IsCaretRecord(RecordBytes r) { return RecordTagEnd(r) == '^'; }
inline bool IsDashRecord(RecordBytes r) { return RecordTagEnd(r) == '-'; }
inline bool RecordHasBox(RecordBytes r) { return r.size() >= 4 && HasBox(static_cast<std::uint32_t>(GetField(r, rec::hdr::kTag))); }

// ---- Flag byte ----
inline bool IsRecordSelected(RecordBytes r) { return (GetField(r, rec::hdr::kFlags) & rec::hdr::kRecordSelected) != 0; }
void SetRecordSelected(RecordSpan r, bool selected);
inline bool RecordFlagBit7(RecordBytes r) { return (GetField(r, rec::hdr::kFlags) & 0x80) != 0; }
// The flag byte's low two bits replaced.
void SetRecordFlagLowBits(RecordSpan r, int bits);

// ---- Box ----
inline CShortRect RecordBox(RecordBytes r) { return ReadRect16(r, rec::hdr::kBoxOffset); }
// The box's eight bytes; empty for a record without box.
RecordSpan RecordBoxBytes(RecordSpan r);
// False for a record without box, else whether the box meets the rectangle
// (edges included).
bool RecordIntersectsRect(RecordBytes r, const RECT& rect);
void SetRecordBox(RecordSpan r, const RECT& rect);
void SetRecordBoxValues(RecordSpan r, int left, int top, int right, int bottom);
// For a record with a box: the box, and the high nibble of byte 19.
void SetRecordBoxAndNibble(RecordSpan r, const RECT& rect, int highNibble);
// The box moved by (-dx, -dy), the word at 6 set to `value`.
void MoveRecordBox(RecordSpan r, int dx, int dy, int value);
// The word at 6 = code; the box collapses to (x - originX, y - originY).
void InitRecordPoint(RecordSpan r, int x, int y, int originX, int originY, int code);
inline int ShortRectHeight(const CShortRect& r) { return r.bottom - r.top; }
// The point lies in the rectangle, edges included.
inline bool ShortRectContains(const CShortRect& r, int x, int y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// ---- "stem" records ----
// The stem's x: box left + the word at 6.
inline int StemRecordX(RecordBytes r) { return GetField(r, rec::hdr::kAnchor) + GetField(r, rec::hdr::kBoxLeft); }
// Byte 18.
inline int StemBits(RecordBytes r) { return GetField(r, rec::stem::kStemBits); }
inline bool StemOwnFlags(RecordBytes r) { return (StemBits(r) & rec::stem::kOwnFlags) != 0; }
inline bool StemBeamFollows(RecordBytes r) { return (StemBits(r) & rec::stem::kBeamFollows) != 0; }
inline bool StemIsDown(RecordBytes r) { return (StemBits(r) & rec::stem::kStemDown) != 0; }
inline bool StemHeadsBeyond(RecordBytes r) { return (StemBits(r) & rec::stem::kStemUp) != 0; }
inline int StemNoteCount(RecordBytes r) { return StemBits(r) >> 4; }
// Byte 19.
inline int StemVoiceByte(RecordBytes r) { return GetField(r, rec::stem::kVoice); }
inline int StemVoice(RecordBytes r) { return StemVoiceByte(r) & 0x3F; }
inline bool StemVoiceBit5(RecordBytes r) { return (StemVoiceByte(r) & 0x20) != 0; }
inline int StemVoiceTopBits(RecordBytes r) { return StemVoiceByte(r) >> 6; }
inline int StemVoiceLow7(RecordBytes r) { return StemVoiceByte(r) & 0x7F; }
inline bool StemVoiceBit7(RecordBytes r) { return (StemVoiceByte(r) & 0x80) != 0; }
// Byte 20: beams reaching left (high nibble) and right (low nibble).
inline int StemBeamsLeft(RecordBytes r) { return GetField(r, rec::stem::kBeamCounts) >> 4; }
inline int StemBeamsRight(RecordBytes r) { return GetField(r, rec::stem::kBeamCounts) & 0x0F; }
// Bytes 21..25: a mark's two-bit field (10 above, 11 below) at `shift` of a byte.
inline int MarkField(int byte, int shift) { return (byte >> shift) & 3; }
inline bool MarkIsAbove(int field) { return field == 2; }
inline bool MarkIsBelow(int field) { return field == 3; }
// Bits 1-3 of an ornament byte: the ornament's small accidental.
inline bool HasOrnamentAccidental(int byte) { return (byte & 0x0E) != 0; }
// The marks' bytes 21..25 (empty when the record is shorter).
RecordSpan StemMarkBytes(RecordSpan r);
// True for a "stem" record with any of bytes 21..25 set.
bool StemHasMarks(RecordBytes r);
// Byte 28: 1 for a tie start (0x80), 2 for 0xC0, else 0.
int StemTieKind(RecordBytes r);
inline int StemDots(RecordBytes r) { return GetField(r, rec::stem::kDots) & 0x0F; }
inline bool StemCoveredByArpeggio(RecordBytes r) { return (GetField(r, rec::stem::kArpeggio) & 0x80) != 0; }
// Byte 29 bit 7, the side a mark lies on: clear for true, set for false.
void SetRecordSide(RecordSpan r, bool side);
inline bool RecordSideBitClear(RecordBytes r) { return (GetField(r, rec::stem::kFlagSide) & 0x80) == 0; }
inline int RecordByte29Low7(RecordBytes r) { return GetField(r, rec::stem::kFlagSide) & 0x7F; }

// ---- "not~" records ----
inline int NoteStep(RecordBytes r) { return GetField(r, rec::note::kStep); }
inline int NoteDotPosition(RecordBytes r) { return GetField(r, rec::note::kHead) & rec::note::kDotPositionMask; }

// ---- Words of the payload ----
inline int Word16Low7(RecordBytes r) { return GetField(r, rec::U16(16)) & 0x7F; }
inline int Word16LowNibble(RecordBytes r) { return GetField(r, rec::U16(16)) & 0x0F; }
inline int Word12High(RecordBytes r) { return GetField(r, rec::U16(12)) & ~3; }
inline bool Word20Positive(RecordBytes r) { return GetField(r, rec::S16(20)) > 0; }
inline int Word20Abs(RecordBytes r) {
    const int v = GetField(r, rec::S16(20));
    return v < 0 ? -v : v;
}
// A payload byte that a record without box keeps at `boxless` and a boxed
// one 8 bytes later at `boxed` (-1: the kind has no such byte; answers 0).
int PayloadByte(RecordBytes r, int boxless, int boxed);

// ---- "arpg" records ----
inline int ArpeggioFirstStaff(RecordBytes r) { return GetField(r, rec::arpg::kFirstStaff); }
inline int ArpeggioLastStaff(RecordBytes r) { return GetField(r, rec::arpg::kLastStaff); }
inline bool ArpeggioSpansStaves(RecordBytes r) { return ArpeggioFirstStaff(r) != ArpeggioLastStaff(r); }
inline int ArpeggioId(RecordBytes r) { return GetField(r, rec::arpg::kArpeggioId); }
inline bool ArpeggioHasArrow(RecordBytes r) { return GetField(r, rec::arpg::kStyle) == 1; }
inline int ArpeggioSetting(RecordBytes r) { return GetField(r, rec::arpg::kSetting); }

// ---- Tuplets ----
// Gives the "tupl" at `offset` of a staff block's stream the ratio a : b
// (bytes 24, 25) and every "tup~" after it that carries its identifier the
// same (bytes 12, 13). The number of members changed; -1 when no "tupl"
// stands at the offset.
int SetTupletRatio(RecordSpan staffBlock, int offset, int a, int b);

// ((left + right) / 2, (top + bottom) / 2), truncating toward zero.
inline POINT RectCenter(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace lyr
