/*
 * Reads and writes numbers and fixed-size texts in raw record bytes, using small descriptors that
 * give offset, width and sign. Access outside the record is harmless: reads yield 0 or an empty
 * string, and writes return false. The second half lists, at compile time, which fields belong to
 * which record type, and static assertions test each entry against the size and header of its
 * type. A new field is covered by these tests only after it is added to BuildFieldTable.
 */
#include "store/records/RecordLayouts.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/core/ByteFields.h"

namespace lyr {

// A field beyond the end of the record reads as 0, just like a stored zero, so callers that must
// tell them apart have to check the record's length. The sign flag decides how narrow fields
// widen: a byte 0xFE gives -2 when signed and 254 when not.
std::int32_t GetField(std::span<const std::uint8_t> record, RecordField f) {
    switch (f.width) {
        case 1:
            return f.isSigned ? ReadLE<std::int8_t>(record, f.offset).value_or(0)
                              : ReadLE<std::uint8_t>(record, f.offset).value_or(0);
        case 2:
            return f.isSigned ? ReadLE<std::int16_t>(record, f.offset).value_or(0)
                              : ReadLE<std::uint16_t>(record, f.offset).value_or(0);
        // The sign flag is not consulted here: a four-byte value with its top bit set comes back
        // negative either way, because the result type is a signed 32-bit number.
        case 4:
            return ReadLE<std::int32_t>(record, f.offset).value_or(0);
        default:
            return 0;
    }
}

// Signedness plays no part in writing, as the low bytes are the same in both cases: -2 goes into
// one byte as 0xFE and reads back as -2 through a signed field. Values too large for the width are
// cut without an error, so 300 in one byte becomes 44.
bool SetField(std::span<std::uint8_t> record, RecordField f, std::int32_t value) {
    switch (f.width) {
        case 1: return WriteLE(record, f.offset, static_cast<std::uint8_t>(value));
        case 2: return WriteLE(record, f.offset, static_cast<std::uint16_t>(value));
        case 4: return WriteLE(record, f.offset, value);
        default: return false;
    }
}

std::string GetText(std::span<const std::uint8_t> record, RecordText t) {
    // The offset is tested first so that the subtraction cannot wrap around. With a 20-byte
    // record, offset 16 and size 8, only 4 bytes remain and the result is empty.
    if (t.offset > record.size() || record.size() - t.offset < t.size) return {};
    const auto* begin = reinterpret_cast<const char*>(record.data() + t.offset);
    // The text ends at the first zero byte, or at the end of the field when there is none, so an
    // unterminated field never leads to reading past it.
    return std::string(begin, std::find(begin, begin + t.size, '\0'));
}

bool SetText(std::span<std::uint8_t> record, RecordText t, std::string_view text) {
    // Size 0 is refused because there would be no room for the terminator, and the size minus one
    // below would wrap.
    if (t.size == 0 || t.offset > record.size() || record.size() - t.offset < t.size) return false;
    // One byte is held back for the terminating zero: a field of 8 keeps at most 7 characters.
    // Longer text is cut and the call still returns true.
    const std::size_t kept = std::min<std::size_t>(text.size(), t.size - 1u);
    std::uint8_t* field = record.data() + t.offset;
    std::memcpy(field, text.data(), kept);
    // Clears the whole rest of the field, so nothing of a longer earlier text stays behind the new
    // one.
    std::memset(field + kept, 0, t.size - kept);
    return true;
}

namespace {

// A list with fixed capacity, usable in constant evaluation. Slots from count on are blank, so
// loops have to stop at count rather than at the array's size.
struct FieldTable {
    // Adding more entries than this stops the build, because an index past the array is not
    // allowed in a constant expression.
    std::array<RecordFieldInfo, 320> entries{};
    std::size_t count = 0;

    constexpr void Add(int type, const char* name, RecordField field) {
        entries[count++] = {type, name, field};
    }
    // The table lists where a field lies; it reads no record.
    constexpr void Add(int type, const char* name, NumberedField field) { Add(type, name, field.field); }
};

// The field's spelling in the source doubles as its name in the table.
#define LYR_FIELD(ns, field) #ns "::" #field, rec::ns::field

// Numbered fields come from a function call, so the macro cannot supply their names and they are
// written out here. The position in the array must match the number in the name, and the array has
// to cover rec::guch::kStringWordCount.
constexpr std::array<const char*, 16> kGuchWordNames = {
    "GuchStringWord(0)",  "GuchStringWord(1)",  "GuchStringWord(2)",  "GuchStringWord(3)",
    "GuchStringWord(4)",  "GuchStringWord(5)",  "GuchStringWord(6)",  "GuchStringWord(7)",
    "GuchStringWord(8)",  "GuchStringWord(9)",  "GuchStringWord(10)", "GuchStringWord(11)",
    "GuchStringWord(12)", "GuchStringWord(13)", "GuchStringWord(14)", "GuchStringWord(15)",
};
// Indexed by curve point, together with the y names below; both need an entry for each of the
// rec::curve::kPointCount points.
constexpr std::array<const char*, 4> kCurveXNames = {"CurvePointX(0)", "CurvePointX(1)",
                                                     "CurvePointX(2)", "CurvePointX(3)"};
constexpr std::array<const char*, 4> kCurveYNames = {"CurvePointY(0)", "CurvePointY(1)",
                                                     "CurvePointY(2)", "CurvePointY(3)"};

// Record types with a common layout are looped over, and the same field is then entered once per
// type. This matters for the checks further down, since each type has its own size and header. The
// order of the calls is the order in which AllRecordFields presents the entries.
constexpr FieldTable BuildFieldTable() {
    FieldTable t;
    // Four types share the mark layout, so these two fields make eight entries.
    for (int type : {kTypeBowg, kTypeBrth, kTypePedl, kTypeFing}) {
        t.Add(type, LYR_FIELD(mark, kCode));
        t.Add(type, LYR_FIELD(mark, kCarried));
    }
    t.Add(kTypeClef, LYR_FIELD(clef, kKind));
    t.Add(kTypeClef, LYR_FIELD(clef, kCarried));
    t.Add(kTypeDyns, LYR_FIELD(dyns, kKind));
    t.Add(kTypeDyns, LYR_FIELD(dyns, kVelocity));
    t.Add(kTypeRepe, LYR_FIELD(repe, kKind));
    t.Add(kTypeRepe, LYR_FIELD(repe, kCarried));
    // Both types are described by the sbeg layout; there is no separate one for kTypeSend.
    for (int type : {kTypeSbeg, kTypeSend}) t.Add(type, LYR_FIELD(sbeg, kEventId));

    t.Add(kTypeTmsg, LYR_FIELD(tmsg, kX));
    t.Add(kTypeTmsg, LYR_FIELD(tmsg, kNumerator));
    t.Add(kTypeTmsg, LYR_FIELD(tmsg, kDenominator));

    t.Add(kTypeKysg, LYR_FIELD(kysg, kX));
    t.Add(kTypeKysg, LYR_FIELD(kysg, kPreviousKeyType));
    t.Add(kTypeKysg, LYR_FIELD(kysg, kNaturalsShown));
    t.Add(kTypeKysg, LYR_FIELD(kysg, kKeyType));
    t.Add(kTypeKysg, LYR_FIELD(kysg, kAccidentalCount));
    t.Add(kTypeKysg, LYR_FIELD(kysg, kClefKind));
    t.Add(kTypeKysg, LYR_FIELD(kysg, kCarried));

    t.Add(kTypeBarl, LYR_FIELD(barl, kAnchor));
    t.Add(kTypeBarl, LYR_FIELD(barl, kBoxTop));
    t.Add(kTypeBarl, LYR_FIELD(barl, kBoxBottom));
    t.Add(kTypeBarl, LYR_FIELD(barl, kAnchorId));
    t.Add(kTypeBarl, LYR_FIELD(barl, kKey));
    t.Add(kTypeBarl, LYR_FIELD(barl, kMeasure));
    t.Add(kTypeBarl, LYR_FIELD(barl, kKind));
    t.Add(kTypeBarl, LYR_FIELD(barl, kCarried));
    t.Add(kTypeBarl, LYR_FIELD(barl, kEndings));
    t.Add(kTypeBarl, LYR_FIELD(barl, kEndingCount));

    // kTypeGrcn is read through the vrte layout, so moving a field there affects both types.
    for (int type : {kTypeVrte, kTypeGrcn}) {
        t.Add(type, LYR_FIELD(vrte, kStemCount));
        t.Add(type, LYR_FIELD(vrte, kPasteMarks));
        t.Add(type, LYR_FIELD(vrte, kTime));
        t.Add(type, LYR_FIELD(vrte, kLyricOffset));
    }

    t.Add(kTypeStem, LYR_FIELD(stem, kFlags));
    t.Add(kTypeStem, LYR_FIELD(stem, kAnchor));
    t.Add(kTypeStem, LYR_FIELD(stem, kDuration));
    t.Add(kTypeStem, LYR_FIELD(stem, kDots));
    t.Add(kTypeStem, LYR_FIELD(stem, kStemBits));
    t.Add(kTypeStem, LYR_FIELD(stem, kVoice));
    t.Add(kTypeStem, LYR_FIELD(stem, kBeamCounts));
    t.Add(kTypeStem, LYR_FIELD(stem, kArticulations));
    t.Add(kTypeStem, LYR_FIELD(stem, kMordent));
    t.Add(kTypeStem, LYR_FIELD(stem, kInvertedMordent));
    t.Add(kTypeStem, LYR_FIELD(stem, kTurn));
    t.Add(kTypeStem, LYR_FIELD(stem, kFermataBow));
    t.Add(kTypeStem, LYR_FIELD(stem, kTremolo));
    t.Add(kTypeStem, LYR_FIELD(stem, kArpeggio));
    t.Add(kTypeStem, LYR_FIELD(stem, kTieMark));
    t.Add(kTypeStem, LYR_FIELD(stem, kFlagSide));
    t.Add(kTypeStem, LYR_FIELD(stem, kCarried));
    t.Add(kTypeStem, LYR_FIELD(stem, kBeamAcrossBar));
    t.Add(kTypeStem, LYR_FIELD(stem, kStaccatoPlayback));
    t.Add(kTypeStem, LYR_FIELD(stem, kTenutoPlayback));
    t.Add(kTypeStem, LYR_FIELD(stem, kFermataPlayback));
    t.Add(kTypeStem, LYR_FIELD(stem, kAccentPlayback));

    t.Add(kTypeNote, LYR_FIELD(note, kState));
    t.Add(kTypeNote, LYR_FIELD(note, kStep));
    t.Add(kTypeNote, LYR_FIELD(note, kHead));
    t.Add(kTypeNote, LYR_FIELD(note, kTies));
    t.Add(kTypeNote, LYR_FIELD(note, kAccidental));
    t.Add(kTypeNote, LYR_FIELD(note, kVelocity));
    t.Add(kTypeNote, LYR_FIELD(note, kVelocity2));
    t.Add(kTypeNote, LYR_FIELD(note, kOptions));
    t.Add(kTypeNote, LYR_FIELD(note, kScaledValue));

    t.Add(kTypeBeam, LYR_FIELD(beam, kBeamId));
    t.Add(kTypeBeam, LYR_FIELD(beam, kMemberCount));
    t.Add(kTypeBeam, LYR_FIELD(beam, kValue));
    t.Add(kTypeBeam, LYR_FIELD(beam, kCarried20));
    t.Add(kTypeBeam, LYR_FIELD(beam, kCarried22));
    t.Add(kTypeBeaMember, LYR_FIELD(beaMember, kBeamId));
    t.Add(kTypeBeaMember, LYR_FIELD(beaMember, kMemberCount));
    t.Add(kTypeBeaMember, LYR_FIELD(beaMember, kPosition));

    t.Add(kTypeTupl, LYR_FIELD(tupl, kTupletId));
    t.Add(kTypeTupl, LYR_FIELD(tupl, kMemberCount));
    t.Add(kTypeTupl, LYR_FIELD(tupl, kCarried));
    t.Add(kTypeTupl, LYR_FIELD(tupl, kReserved20));
    t.Add(kTypeTupl, LYR_FIELD(tupl, kReserved22));
    t.Add(kTypeTupl, LYR_FIELD(tupl, kTupletNumber));
    t.Add(kTypeTupl, LYR_FIELD(tupl, kNormalNumber));
    t.Add(kTypeTupl, LYR_FIELD(tupl, kReserved26));
    t.Add(kTypeTupMember, LYR_FIELD(tupMember, kTupletId));
    t.Add(kTypeTupMember, LYR_FIELD(tupMember, kMemberCount));
    t.Add(kTypeTupMember, LYR_FIELD(tupMember, kMemberNumber));
    t.Add(kTypeTupMember, LYR_FIELD(tupMember, kTupletNumber));
    t.Add(kTypeTupMember, LYR_FIELD(tupMember, kNormalNumber));
    t.Add(kTypeTupMember, LYR_FIELD(tupMember, kReserved14));

    t.Add(kTypeTemp, LYR_FIELD(temp, kIndex));
    t.Add(kTypeTemp, LYR_FIELD(temp, kCarried));
    t.Add(kTypeTemp, LYR_FIELD(temp, kValue));
    t.Add(kTypeTemk, LYR_FIELD(temk, kBeatUnit));
    t.Add(kTypeTemk, LYR_FIELD(temk, kBeatsPerMinute));
    t.Add(kTypeText, LYR_FIELD(text, kStringOffset));
    t.Add(kTypeText, LYR_FIELD(text, kReserved18));

    t.Add(kTypeArpg, LYR_FIELD(arpg, kChordDistance));
    t.Add(kTypeArpg, LYR_FIELD(arpg, kArpeggioId));
    t.Add(kTypeArpg, LYR_FIELD(arpg, kFirstStaff));
    t.Add(kTypeArpg, LYR_FIELD(arpg, kLastStaff));
    t.Add(kTypeArpg, LYR_FIELD(arpg, kStyle));
    t.Add(kTypeArpg, LYR_FIELD(arpg, kFlags));
    t.Add(kTypeArpg, LYR_FIELD(arpg, kSetting));
    t.Add(kTypeArpg, LYR_FIELD(arpg, kCarried));

    t.Add(kTypeGuch, LYR_FIELD(guch, kRoot));
    t.Add(kTypeGuch, LYR_FIELD(guch, kBass));
    t.Add(kTypeGuch, LYR_FIELD(guch, kDiagramSize));
    t.Add(kTypeGuch, LYR_FIELD(guch, kFretInfo));
    // Word i is paired with name i; only the offset is taken from the numbered field.
    for (int i = 0; i < rec::guch::kStringWordCount; ++i) {
        t.Add(kTypeGuch, kGuchWordNames[static_cast<std::size_t>(i)], GuchStringWord(i));
    }

    // Starts and ends of both curve kinds have the same fields, so an end record must also be
    // large enough for all the curve points.
    for (int type : {kTypeTieb, kTypeTieEnd, kTypeSlur, kTypeSluEnd}) {
        t.Add(type, LYR_FIELD(curve, kLinkId));
        t.Add(type, LYR_FIELD(curve, kValue));
        t.Add(type, LYR_FIELD(curve, kLegato));
        t.Add(type, LYR_FIELD(curve, kVoice));
        for (int i = 0; i < rec::curve::kPointCount; ++i) {
            t.Add(type, kCurveXNames[static_cast<std::size_t>(i)], CurvePointX(i));
            t.Add(type, kCurveYNames[static_cast<std::size_t>(i)], CurvePointY(i));
        }
        t.Add(type, LYR_FIELD(curve, kCarried38));
        t.Add(type, LYR_FIELD(curve, kCarried40));
    }
    for (int type : {kTypeTril, kTypeTriEnd}) {
        t.Add(type, LYR_FIELD(tril, kLinkId));
        t.Add(type, LYR_FIELD(tril, kValue));
        t.Add(type, LYR_FIELD(tril, kVoice));
    }
    // Entered for the start type alone, outside the loop, so no such field is claimed for
    // kTypeTriEnd.
    t.Add(kTypeTril, LYR_FIELD(tril, kSetting));
    for (int type : {kTypeDyna, kTypeDynEnd}) {
        t.Add(type, LYR_FIELD(dyna, kLinkId));
        t.Add(type, LYR_FIELD(dyna, kShape));
        t.Add(type, LYR_FIELD(dyna, kVelocity));
        t.Add(type, LYR_FIELD(dyna, kVoice));
    }
    for (int type : {kTypeRept, kTypeRepEnd}) {
        t.Add(type, LYR_FIELD(rept, kLinkId));
        t.Add(type, LYR_FIELD(rept, kValue));
        t.Add(type, LYR_FIELD(rept, kCarried));
    }

    for (int type : {kTypeAll8, kTypeSfzd, kTypeRitt, kTypeAcct, kTypeCres}) {
        t.Add(type, LYR_FIELD(line, kGroupId));
        t.Add(type, LYR_FIELD(line, kMemberCount));
        t.Add(type, LYR_FIELD(line, kStyle));
        t.Add(type, LYR_FIELD(line, kStartValue));
        t.Add(type, LYR_FIELD(line, kVoice));
    }
    // Unlike the curves, these end records have a layout of their own, so they are listed apart
    // from their start types.
    for (int type : {kTypeAllEnd, kTypeSfzEnd, kTypeRitEnd, kTypeAccEnd, kTypeCreEnd}) {
        t.Add(type, LYR_FIELD(lineEnd, kDistance));
        t.Add(type, LYR_FIELD(lineEnd, kStartId));
        t.Add(type, LYR_FIELD(lineEnd, kMemberIndex));
        t.Add(type, LYR_FIELD(lineEnd, kStyle));
        t.Add(type, LYR_FIELD(lineEnd, kEndValue));
        t.Add(type, LYR_FIELD(lineEnd, kVoice));
    }
    // This pair does not use the line layouts: both start and end have their own, even where field
    // names agree.
    t.Add(kTypePedd, LYR_FIELD(pedd, kGroupId));
    t.Add(kTypePedd, LYR_FIELD(pedd, kMemberCount));
    t.Add(kTypePedd, LYR_FIELD(pedd, kStyle));
    t.Add(kTypePedd, LYR_FIELD(pedd, kCarried));
    t.Add(kTypePedEnd, LYR_FIELD(pedEnd, kDistance));
    t.Add(kTypePedEnd, LYR_FIELD(pedEnd, kStartId));
    t.Add(kTypePedEnd, LYR_FIELD(pedEnd, kMarkIndex));
    t.Add(kTypePedEnd, LYR_FIELD(pedEnd, kStyle));
    t.Add(kTypePedEnd, LYR_FIELD(pedEnd, kCarried));
    return t;
}

#undef LYR_FIELD

// Being constexpr, the table is complete before the program runs, so the assertions can read it
// and its use does not depend on initialization order.
constexpr FieldTable kFieldTable = BuildFieldTable();

// Sign is ignored, because only the place in the record matters here: a signed and an unsigned
// view of the same two bytes count as the same.
constexpr bool SameBytes(RecordField a, RecordField b) {
    return a.offset == b.offset && a.width == b.width;
}

// The header bytes a type reads under its own meaning. Listed here a second
// time so that a payload field mistyped onto a header offset does not pass.
constexpr bool NamesHeaderBytes(int type, RecordField f) {
    // Permission is given per type: the box fields pass for kTypeBarl, while the same bytes listed
    // under kTypeKysg would be rejected.
    switch (type) {
        case kTypeBarl:
            return SameBytes(f, rec::hdr::kAnchor) || SameBytes(f, rec::hdr::kBoxTop) ||
                   SameBytes(f, rec::hdr::kBoxBottom);
        case kTypeStem: return SameBytes(f, rec::hdr::kFlags) || SameBytes(f, rec::hdr::kAnchor);
        case kTypeArpg: return SameBytes(f, rec::hdr::kAnchor);
        default: return false;
    }
}

// A field lies in its type's payload or is one of the header fields above,
// and never spills past the record.
constexpr bool FieldIsPlaced(const RecordFieldInfo& info) {
    const RecordField f = info.field;
    // These are the widths GetField and SetField handle; a field of any other width would always
    // read as 0 and refuse every write.
    if (f.width != 1 && f.width != 2 && f.width != 4) return false;
    // The end may touch the record's end but not pass it: two bytes at offset 18 fit a 20-byte
    // record, but not one of 19.
    if (f.offset + f.width > TypeSize(info.type)) return false;
    // The payload start depends on whether the type has a box, so a layout shared by several types
    // is measured against each type's own header.
    const std::size_t payload =
        TypeHasBox(info.type) ? rec::hdr::kBoxedPayload : rec::hdr::kBoxlessPayload;
    return f.offset >= payload || NamesHeaderBytes(info.type, f);
}

constexpr bool EveryFieldIsPlaced() {
    for (std::size_t i = 0; i < kFieldTable.count; ++i) {
        // One misplaced entry is enough to fail the whole table, and with it the build.
        if (!FieldIsPlaced(kFieldTable.entries[i])) return false;
    }
    return true;
}
static_assert(EveryFieldIsPlaced(), "a record field lies outside its record or over the header");

// The guch texts follow one another between the bass byte and the diagram size.
static_assert(rec::guch::kKindText.offset == rec::guch::kBass.offset + 1);
// Offset plus size of one text must give the offset of the next, so changing the length of a text
// stops the build until the offsets after it are moved as well.
static_assert(rec::guch::kSuffix.offset == rec::guch::kKindText.offset + rec::guch::kKindText.size);
static_assert(rec::guch::kSuffix2.offset == rec::guch::kSuffix.offset + rec::guch::kSuffix.size);
static_assert(rec::guch::kDiagramSize.offset == rec::guch::kSuffix2.offset + rec::guch::kSuffix2.size);

}  // namespace

// The view points at static data, so it stays valid for the whole run and needs no release. It
// covers the filled entries only, and a field shared by several types appears once for each of
// them.
std::span<const RecordFieldInfo> AllRecordFields() {
    return {kFieldTable.entries.data(), kFieldTable.count};
}

}  // namespace lyr
