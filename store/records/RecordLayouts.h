#pragma once
// Where each value sits inside the bytes of every staff record type.
//
// Every record starts with the same header: the tag (4 bytes), its length
// (1), flags (1), a signed anchor word, then for most types a box of four
// signed words relative to the staff. Types whose tag ends in '~' or '^' have
// no box; their payload starts at byte 8. Values are little-endian.
//
// Fields are plain {offset, width, signedness} values read and written through
// GetField/SetField, so record code never casts into the bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/records/RecordTypeTable.h"

namespace lyr {

struct RecordField {
    std::uint8_t offset;
    std::uint8_t width;  // 1, 2 or 4
    bool isSigned;
};

// Sign- or zero-extended value; 0 when the field does not fit the span or its
// width is not 1, 2 or 4. A 4-byte unsigned value comes back as its bit
// pattern (cast to uint32_t to use it).
std::int32_t GetField(std::span<const std::uint8_t> record, RecordField f);
// Stores the low `width` bytes of `value`; false, writing nothing, when the
// field does not fit or its width is bad.
bool SetField(std::span<std::uint8_t> record, RecordField f, std::int32_t value);

// A field the measure numbering keeps (a barline's measure number and key).
// A barline edit leaves the later systems' numbers owed until someone reads
// them, so these fields are read only through EmfBarlineMeasure and
// EmfBarlineKey (store/edits/MeasureNumbers.h), which number what is owed
// first: GetField does not take them. Writing one is as with any field.
struct NumberedField {
    constexpr explicit NumberedField(RecordField raw) : field(raw) {}
    RecordField field;
};
inline bool SetField(std::span<std::uint8_t> record, NumberedField f, std::int32_t value) {
    return SetField(record, f.field, value);
}

// Fixed-width NUL-padded text.
struct RecordText {
    std::uint8_t offset;
    std::uint8_t size;
};

// The text up to the first NUL (or the whole field); empty when out of range.
std::string GetText(std::span<const std::uint8_t> record, RecordText t);
// Keeps at most size - 1 characters so the field stays NUL-terminated, and
// pads the rest with NULs; false, writing nothing, when out of range.
bool SetText(std::span<std::uint8_t> record, RecordText t, std::string_view text);

// False for tags whose fourth character is '~' or '^'.
constexpr bool HasBox(std::uint32_t tag) {
    const auto last = static_cast<char>(tag >> 24);
    return last != '~' && last != '^';
}
constexpr bool TypeHasBox(int type) { return HasBox(TypeTagValue(type)); }

namespace rec {

constexpr RecordField U8(std::uint8_t offset) { return {offset, 1, false}; }
constexpr RecordField U16(std::uint8_t offset) { return {offset, 2, false}; }
constexpr RecordField S16(std::uint8_t offset) { return {offset, 2, true}; }
constexpr RecordField U32(std::uint8_t offset) { return {offset, 4, false}; }

// Shared by every type.
namespace hdr {
inline constexpr RecordField kTag = U32(0);
inline constexpr RecordField kLength = U8(4);
inline constexpr RecordField kFlags = U8(5);
inline constexpr RecordField kAnchor = S16(6);
inline constexpr RecordField kBoxLeft = S16(8);
inline constexpr RecordField kBoxTop = S16(10);
inline constexpr RecordField kBoxRight = S16(12);
inline constexpr RecordField kBoxBottom = S16(14);
inline constexpr std::size_t kBoxOffset = 8;      // for ReadRect16/WriteRect16
inline constexpr std::size_t kBoxedPayload = 16;  // first payload byte of a boxed type
inline constexpr std::size_t kBoxlessPayload = 8;
inline constexpr std::uint8_t kRecordSelected = 0x01;
inline constexpr std::uint8_t kRecordHidden = 0x02;
}  // namespace hdr

// Every '^' record points back at the start record of its line.
namespace caret {
inline constexpr RecordField kDistance = S16(8);  // reference x minus the start's box left
inline constexpr RecordField kLinkId = U16(10);   // link id of the start record
}  // namespace caret

// "bowg", "brth", "pedl", "fing": a mark with a one-byte code.
namespace mark {
inline constexpr RecordField kCode = U8(16);
inline constexpr RecordField kCarried = U8(17);
}  // namespace mark

namespace clef {
inline constexpr RecordField kKind = U8(16);
inline constexpr RecordField kCarried = U8(17);
inline constexpr std::uint8_t kKindMask = 0x7F;
inline constexpr std::uint8_t kNotAtStaffStart = 0x80;  // every clef but the staff's first
inline constexpr std::uint8_t kTreble = 1;
inline constexpr std::uint8_t kBass = 2;
inline constexpr std::uint8_t kMezzoSoprano = 3;
inline constexpr std::uint8_t kAlto = 4;
inline constexpr std::uint8_t kTenor = 5;
inline constexpr std::uint8_t kTreble8va = 6;
inline constexpr std::uint8_t kTreble8vb = 7;
inline constexpr std::uint8_t kBass8va = 8;
inline constexpr std::uint8_t kBass8vb = 9;
inline constexpr std::uint8_t kPercussion = 10;
}  // namespace clef

namespace dyns {
inline constexpr RecordField kKind = U8(16);      // 1-15
inline constexpr RecordField kVelocity = U8(17);  // MIDI velocity of the kind
}  // namespace dyns

namespace repe {
inline constexpr RecordField kKind = U8(16);  // 1-12
inline constexpr RecordField kCarried = U8(17);
}  // namespace repe

// "sbeg" and "send".
namespace sbeg {
inline constexpr RecordField kEventId = U16(16);  // the MIDI anchor event
}  // namespace sbeg

namespace tmsg {
inline constexpr RecordField kX = S16(16);  // staff-relative x at insertion
inline constexpr RecordField kNumerator = U8(18);  // 0: a symbol (0/4 common, 0/2 cut time)
inline constexpr RecordField kDenominator = U8(19);
}  // namespace tmsg

namespace kysg {
inline constexpr RecordField kX = S16(16);
inline constexpr RecordField kPreviousKeyType = U8(18);
inline constexpr RecordField kNaturalsShown = U8(19);
inline constexpr RecordField kKeyType = U8(20);
inline constexpr RecordField kAccidentalCount = U8(21);  // sharps or flats, 0-7
inline constexpr RecordField kClefKind = U8(22);         // the clef in force
inline constexpr RecordField kCarried = U8(23);
inline constexpr std::uint8_t kSharps = 16;
inline constexpr std::uint8_t kFlats = 1;
}  // namespace kysg

namespace barl {
inline constexpr RecordField kAnchor = hdr::kAnchor;
inline constexpr RecordField kBoxTop = hdr::kBoxTop;
inline constexpr RecordField kBoxBottom = hdr::kBoxBottom;
inline constexpr RecordField kAnchorId = U16(16);  // the MIDI anchor event
inline constexpr NumberedField kKey{S16(18)};      // x at insertion
inline constexpr NumberedField kMeasure{S16(20)};  // negated for some barlines
inline constexpr RecordField kKind = U8(22);
inline constexpr RecordField kCarried = U8(23);
inline constexpr RecordField kEndings = U8(24);  // low nibble starts here, high nibble ends here
inline constexpr RecordField kEndingCount = U8(25);
// Working bytes kept in memory only, never written to files.
inline constexpr std::uint8_t kTransientOffset = 26;
inline constexpr std::uint8_t kTransientSize = 6;
inline constexpr std::uint8_t kKindFirst = 129;
inline constexpr std::uint8_t kKindLast = 146;
inline constexpr std::uint8_t kSingle = 129;
inline constexpr std::uint8_t kDouble = 131;
inline constexpr std::uint8_t kFinal = 132;
inline constexpr std::uint8_t kLeftRepeat = 136;
inline constexpr std::uint8_t kRightRepeat = 137;
inline constexpr std::uint8_t kDoubleRepeat = 140;
}  // namespace barl

// "vrte" and "grcn".
namespace vrte {
inline constexpr RecordField kStemCount = U8(16);   // low nibble: stems that follow
inline constexpr RecordField kPasteMarks = U8(17);
inline constexpr RecordField kTime = U32(18);       // from the owning barline
inline constexpr RecordField kLyricOffset = S16(22);  // back from the block end; <= 0 none
inline constexpr std::uint8_t kPasteTouched = 0x01;
inline constexpr std::uint8_t kPasteExisted = 0x02;
}  // namespace vrte

namespace stem {
inline constexpr RecordField kFlags = hdr::kFlags;
inline constexpr RecordField kAnchor = hdr::kAnchor;
inline constexpr RecordField kDuration = U8(16);
inline constexpr RecordField kDots = U8(17);         // low nibble
inline constexpr RecordField kStemBits = U8(18);
inline constexpr RecordField kVoice = U8(19);
inline constexpr RecordField kBeamCounts = U8(20);   // nibbles: left, right
inline constexpr RecordField kArticulations = U8(21);
inline constexpr RecordField kMordent = U8(22);
inline constexpr RecordField kInvertedMordent = U8(23);
inline constexpr RecordField kTurn = U8(24);
inline constexpr RecordField kFermataBow = U8(25);
inline constexpr RecordField kTremolo = U8(26);      // low nibble: strokes
inline constexpr RecordField kArpeggio = U8(27);
inline constexpr RecordField kTieMark = U8(28);
inline constexpr RecordField kFlagSide = U8(29);
inline constexpr RecordField kCarried = U8(30);
inline constexpr RecordField kBeamAcrossBar = U8(31);  // nibbles
inline constexpr RecordField kStaccatoPlayback = U8(32);
inline constexpr RecordField kTenutoPlayback = U8(33);
inline constexpr RecordField kFermataPlayback = U8(34);
inline constexpr RecordField kAccentPlayback = U8(35);

inline constexpr std::uint8_t kEditedByNoteEditor = 0x08;  // in kFlags
// kDuration
inline constexpr std::uint8_t kValueMask = 0x0F;  // 1 breve .. 9 128th
inline constexpr std::uint8_t kTupletMember = 0x40;
inline constexpr std::uint8_t kMultiMeasureRest = 0x80;  // low 7 bits: measure count
// kStemBits; the high nibble counts the "not~" records that follow
inline constexpr std::uint8_t kOwnFlags = 0x01;
inline constexpr std::uint8_t kBeamFollows = 0x02;
inline constexpr std::uint8_t kStemDown = 0x04;
inline constexpr std::uint8_t kStemUp = 0x08;
// kVoice
inline constexpr std::uint8_t kVoiceMask = 0x03;
inline constexpr std::uint8_t kTiePairingMask = 0x3F;
inline constexpr std::uint8_t kExplicitVoice = 0x40;
// kArticulations: a mark's bit, then its "below" bit
inline constexpr std::uint8_t kStaccato = 0x80;
inline constexpr std::uint8_t kStaccatoBelow = 0x40;
inline constexpr std::uint8_t kTenuto = 0x20;
inline constexpr std::uint8_t kTenutoBelow = 0x10;
inline constexpr std::uint8_t kAccent = 0x08;
inline constexpr std::uint8_t kAccentBelow = 0x04;
inline constexpr std::uint8_t kSoftAccent = 0x02;
inline constexpr std::uint8_t kSoftAccentBelow = 0x01;
// kMordent, kInvertedMordent, kTurn
inline constexpr std::uint8_t kOrnament = 0x80;
inline constexpr std::uint8_t kOrnamentBelow = 0x40;
// kFermataBow
inline constexpr std::uint8_t kFermata = 0x02;
inline constexpr std::uint8_t kFermataBelow = 0x01;
inline constexpr std::uint8_t kDownBow = 0x80;
inline constexpr std::uint8_t kUpBow = 0x40;
inline constexpr std::uint8_t kCoveredByArpeggio = 0x80;  // kArpeggio
inline constexpr std::uint8_t kTieStarts = 0x80;          // kTieMark
inline constexpr std::uint8_t kTieEnds = 0xC0;
inline constexpr std::uint8_t kFlagSideBit = 0x08;  // kFlagSide
inline constexpr std::uint8_t kDefaultStaccatoPlayback = 72;
inline constexpr std::uint8_t kDefaultTenutoPlayback = 25;
inline constexpr std::uint8_t kDefaultFermataPlayback = 50;
inline constexpr std::uint8_t kDefaultAccentPlayback = 25;
}  // namespace stem

// "not~": a note head of the stem before it.
namespace note {
inline constexpr RecordField kState = U8(8);  // 0 for new notes
inline constexpr RecordField kStep = U8(9);
inline constexpr RecordField kHead = U8(10);
inline constexpr RecordField kTies = U8(11);  // high nibble starts, low nibble ends
inline constexpr RecordField kAccidental = U8(12);
inline constexpr RecordField kVelocity = U8(13);
inline constexpr RecordField kVelocity2 = U8(14);
inline constexpr RecordField kOptions = U8(15);
inline constexpr RecordField kScaledValue = U16(16);

inline constexpr std::uint8_t kStepBottomLine = 128;  // of a five-line staff
inline constexpr std::uint8_t kStepTopLine = 136;
// kHead; the low nibble is the dot position
inline constexpr std::uint8_t kOnStaffBelow = 0x10;
inline constexpr std::uint8_t kOnStaffAbove = 0x20;
inline constexpr std::uint8_t kHeadLeft = 0x40;
inline constexpr std::uint8_t kHeadRight = 0x80;
inline constexpr std::uint8_t kHeadSides = kHeadLeft | kHeadRight;
inline constexpr std::uint8_t kDotPositionMask = 0x0F;
inline constexpr std::uint8_t kDefaultDotPosition = 6;
// kTies: the note is tied on into the next one, and tied from the one before
inline constexpr std::uint8_t kTiedOnward = 0x80;
inline constexpr std::uint8_t kTiedBack = 0x08;
// kAccidental
inline constexpr std::uint8_t kSharp = 128;
inline constexpr std::uint8_t kDoubleSharp = 192;
inline constexpr std::uint8_t kFlat = 32;
inline constexpr std::uint8_t kDoubleFlat = 48;
inline constexpr std::uint8_t kNatural = 8;
inline constexpr std::uint8_t kInParentheses = 4;
inline constexpr std::uint8_t kDefaultVelocity = 85;
// kOptions
inline constexpr std::uint8_t kViewOption = 0x01;
inline constexpr std::uint8_t kPasteTieMask = 0x06;
}  // namespace note

namespace beam {
inline constexpr RecordField kBeamId = U16(16);
inline constexpr RecordField kMemberCount = U8(18);
inline constexpr RecordField kValue = U8(19);  // low nibble; 2 from note entry
inline constexpr RecordField kCarried20 = U16(20);
inline constexpr RecordField kCarried22 = U16(22);
}  // namespace beam

// "bea~": one stem's membership of a beam.
namespace beaMember {
inline constexpr RecordField kBeamId = U16(8);
inline constexpr RecordField kMemberCount = U8(10);
inline constexpr RecordField kPosition = U8(11);  // 1 = second stem
}  // namespace beaMember

// Fields named kReservedNN are zero when a record is made.
namespace tupl {
inline constexpr RecordField kTupletId = U16(16);
inline constexpr RecordField kMemberCount = U8(18);
inline constexpr RecordField kCarried = U8(19);
inline constexpr RecordField kReserved20 = U16(20);
inline constexpr RecordField kReserved22 = U16(22);
inline constexpr RecordField kTupletNumber = U8(24);  // 3 for a triplet
inline constexpr RecordField kNormalNumber = U8(25);  // 2 for a triplet
inline constexpr RecordField kReserved26 = U32(26);
}  // namespace tupl

namespace tupMember {
inline constexpr RecordField kTupletId = U16(8);
inline constexpr RecordField kMemberCount = U8(10);
inline constexpr RecordField kMemberNumber = U8(11);  // 1 = second stem
inline constexpr RecordField kTupletNumber = U8(12);
inline constexpr RecordField kNormalNumber = U8(13);
inline constexpr RecordField kReserved14 = U16(14);
}  // namespace tupMember

namespace temp {
inline constexpr RecordField kIndex = U8(16);  // 1-8
inline constexpr RecordField kCarried = U8(17);
inline constexpr RecordField kValue = U32(18);
}  // namespace temp

namespace temk {
inline constexpr RecordField kBeatUnit = U16(16);  // low byte note value, bits 8-11 dots
inline constexpr RecordField kBeatsPerMinute = U16(18);
}  // namespace temk

namespace text {
// The word before the box tells the layout how to read a box not yet measured.
inline constexpr RecordField kLayoutFlags = U16(6);
inline constexpr std::uint16_t kTopIsBaseline = 0x01;  // the box's top holds a baseline
inline constexpr std::uint16_t kBottomAnchored = 0x02;  // the box grows up from its bottom
inline constexpr RecordField kStringOffset = S16(16);  // back from the block end
inline constexpr RecordField kReserved18 = U16(18);
}  // namespace text

namespace arpg {
inline constexpr RecordField kChordDistance = hdr::kAnchor;  // chord anchor x minus box left
inline constexpr RecordField kArpeggioId = U16(16);
inline constexpr RecordField kFirstStaff = U8(18);
inline constexpr RecordField kLastStaff = U8(19);
inline constexpr RecordField kStyle = U8(20);
inline constexpr RecordField kFlags = U8(21);
inline constexpr RecordField kSetting = U8(22);
inline constexpr RecordField kCarried = U8(23);
inline constexpr std::uint8_t kPasted = 0x01;
inline constexpr std::uint8_t kLinkedLower = 0x02;
inline constexpr std::uint8_t kCopiedFromFirst = 0x40;
inline constexpr std::uint8_t kCopiedFromLast = 0x80;
inline constexpr std::uint8_t kDefaultSetting = 64;
}  // namespace arpg

// "guch": a chord symbol with its fretboard diagram.
namespace guch {
inline constexpr RecordField kRoot = U8(16);
inline constexpr RecordField kBass = U8(17);  // coded like kRoot
inline constexpr RecordText kKindText = {18, 4};
inline constexpr RecordText kSuffix = {22, 6};
inline constexpr RecordText kSuffix2 = {28, 10};
inline constexpr RecordField kDiagramSize = U8(38);  // high nibble strings, low nibble frets
inline constexpr RecordField kFretInfo = U8(39);     // low nibble first fret shown, high flags
inline constexpr std::uint8_t kStringWordsOffset = 40;
inline constexpr int kStringWordCount = 16;
inline constexpr std::uint8_t kLetterMask = 0x3F;  // 0 none, 1 C .. 7 B
inline constexpr std::uint8_t kSharp = 0x40;
inline constexpr std::uint8_t kFlat = 0x80;
inline constexpr std::uint8_t kDefaultDiagramSize = 0x65;
}  // namespace guch

// "tieb"/"tie-" and "slur"/"slu-": start and end are both boxed.
namespace curve {
inline constexpr RecordField kLinkId = U16(16);
inline constexpr RecordField kValue = U8(18);
inline constexpr RecordField kLegato = U8(19);  // bits 0-6 percent, bit 7 flag
inline constexpr RecordField kVoice = S16(20);  // -1 none
inline constexpr RecordField kCarried38 = U16(38);
inline constexpr RecordField kCarried40 = U16(40);
inline constexpr int kPointCount = 4;
}  // namespace curve

// "tril"/"tri-".
namespace tril {
inline constexpr RecordField kLinkId = U16(16);
inline constexpr RecordField kValue = U8(18);
inline constexpr RecordField kSetting = U8(19);  // start record only
inline constexpr RecordField kVoice = S16(20);
inline constexpr std::uint8_t kDefaultSetting = 132;
}  // namespace tril

// "dyna"/"dyn-": hairpins.
namespace dyna {
inline constexpr RecordField kLinkId = U16(16);
inline constexpr RecordField kShape = U8(18);
inline constexpr RecordField kVelocity = U8(19);
inline constexpr RecordField kVoice = S16(20);
inline constexpr std::uint8_t kOpening = 0x01;  // in kShape
}  // namespace dyna

// "rept"/"rep-".
namespace rept {
inline constexpr RecordField kLinkId = U16(16);
inline constexpr RecordField kValue = U8(18);
inline constexpr RecordField kCarried = U8(19);
}  // namespace rept

// Starts of gradual-change lines: "all8", "sfzd", "ritt", "acct", "cres".
namespace line {
inline constexpr RecordField kGroupId = U16(16);
inline constexpr RecordField kMemberCount = U16(18);  // 2
inline constexpr RecordField kStyle = U16(20);
inline constexpr RecordField kStartValue = U16(22);
inline constexpr RecordField kVoice = S16(24);
}  // namespace line

// Their ends: "all^", "sfz^", "rit^", "acc^", "cre^".
namespace lineEnd {
inline constexpr RecordField kDistance = caret::kDistance;
inline constexpr RecordField kStartId = caret::kLinkId;
inline constexpr RecordField kMemberIndex = U16(12);  // 1
inline constexpr RecordField kStyle = U16(14);        // copy of the start's
inline constexpr RecordField kEndValue = U16(16);
inline constexpr RecordField kVoice = S16(18);
}  // namespace lineEnd

// Pedal line start.
namespace pedd {
inline constexpr RecordField kGroupId = U16(16);
inline constexpr RecordField kMemberCount = U16(18);
inline constexpr RecordField kStyle = U8(20);
inline constexpr RecordField kCarried = U8(21);
}  // namespace pedd

// "ped^": one mark of a pedal line.
namespace pedEnd {
inline constexpr RecordField kDistance = caret::kDistance;
inline constexpr RecordField kStartId = caret::kLinkId;
inline constexpr RecordField kMarkIndex = U16(12);
inline constexpr RecordField kStyle = U8(14);  // copied from the start
inline constexpr RecordField kCarried = U8(15);
}  // namespace pedEnd

}  // namespace rec

// Field for a value indexed at run time; out-of-range indexes give a width-0
// field that GetField answers 0 for and SetField refuses.
// One word per diagram string of a "guch", i 0..15.
constexpr RecordField GuchStringWord(int i) {
    if (i < 0 || i >= rec::guch::kStringWordCount) return {0, 0, false};
    return rec::U16(static_cast<std::uint8_t>(rec::guch::kStringWordsOffset + 2 * i));
}
// Control point i 0..3 of a tie or slur.
constexpr RecordField CurvePointX(int i) {
    if (i < 0 || i >= rec::curve::kPointCount) return {0, 0, false};
    return rec::S16(static_cast<std::uint8_t>(22 + 4 * i));
}
constexpr RecordField CurvePointY(int i) {
    if (i < 0 || i >= rec::curve::kPointCount) return {0, 0, false};
    return rec::S16(static_cast<std::uint8_t>(24 + 4 * i));
}

// The fields each type names for itself, for checks and tests. Header
// fields (rec::hdr) are common to all types and not repeated; fields that name
// header bytes under a type's own meaning (barl's anchor, arpg's chord
// distance) are listed with that type.
struct RecordFieldInfo {
    int type;
    const char* name;
    RecordField field;
};
std::span<const RecordFieldInfo> AllRecordFields();

}  // namespace lyr
