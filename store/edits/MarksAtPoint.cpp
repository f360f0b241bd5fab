/*
 * Finds, inserts and deletes marks that consist of two linked records on one staff. Insertion
 * turns the page rectangle into staff-relative coordinates, lets barlines or selected chords
 * adjust the x range, inserts the start and then the end record, and only then writes the id that
 * links them. Lookup goes from either record to its partner by type and id; deletion and the
 * overlap test before an insertion both rest on it. Inserting or deleting one record can move the
 * other, so offsets are corrected between the steps, and the MIDI span is updated only once both
 * are settled.
 */
#include "store/edits/MarksAtPoint.h"

#include <cstdlib>
#include <initializer_list>

#include "store/blocks/PageScale.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/RecordsAtX.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {

// Words every boxed mark pair keeps after its box.
constexpr RecordField kPairId = rec::U16(16);
constexpr RecordField kValue = rec::U8(18);
constexpr RecordField kPlayback = rec::U8(19);
constexpr RecordField kVoice = rec::S16(20);

// A plain range test, so it relies on the mark types being numbered without gaps, and it accepts
// end types as well as start types.
constexpr bool IsMarkPair(int type) { return type >= kTypeTieb && type <= kTypeCreEnd; }

// The fourth letter of a tag sits in the top byte, which leaves the first three in the low 24 bits
// that MakesBoxedPair compares.
char LastLetter(std::uint32_t tag) { return static_cast<char>(tag >> 24); }
bool IsEndTag(std::uint32_t tag) { return LastLetter(tag) == '-' || LastLetter(tag) == '^'; }

// A start type whose end record is boxed like it ("-"): the pairs this file makes.
bool MakesBoxedPair(int type) {
    // The second test keeps type + 1 inside the type table before its tag is looked up.
    if (!IsMarkPair(type) || type + 1 >= kRecordTypeCount) return false;
    const std::uint32_t start = TypeTagValue(type);
    const std::uint32_t end = TypeTagValue(type + 1);
    return (start & 0xFFFFFFu) == (end & 0xFFFFFFu) && LastLetter(end) == '-' && !IsEndTag(start);
}

std::int32_t PackSpan(int end, int start) {
    // Shifts as unsigned so that an end offset of 0x8000 or more does not run into the sign bit of
    // an int. End 0x0120 and start 0x0040 give 0x01200040.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(end) << 16 | static_cast<std::uint32_t>(start));
}

// Closed-edge overlap of two rectangles given corner to corner in any order.
bool Meets(CShortRect a, CShortRect b) {
    // Both rectangles are copies, so putting their corners in order leaves the caller's drag
    // direction intact.
    a.Normalize();
    b.Normalize();
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The pair id of a start or end record ('^' ends keep it in their link word).
int PairIdAt(const EditStaff& s, int offset) {
    return HasBox(s.view.TagAt(offset)) ? s.Field(offset, kPairId) : s.Field(offset, rec::caret::kLinkId);
}

// The other record of the pair at `offset`, -1 when it is missing.
int PartnerOf(const EditStaff& s, int offset) {
    const int type = s.TypeAt(offset);
    const int id = PairIdAt(s, offset);
    // An end looks backward by walking from the first record and keeping the last match before it,
    // which yields the nearest earlier start. A start takes the first match after it.
    if (IsEndTag(s.view.TagAt(offset))) {
        int found = -1;
        for (int at = 0; at >= 0 && at < offset; at = s.view.NextRecord(at)) {
            if (s.TypeAt(at) == type - 1 && PairIdAt(s, at) == id) found = at;
        }
        return found;
    }
    for (int at = s.view.NextRecord(offset); at >= 0; at = s.view.NextRecord(at)) {
        if (s.TypeAt(at) == type + 1 && PairIdAt(s, at) == id) return at;
    }
    return -1;
}

// Selected chords that a slur, hairpin or trill is bound to.
struct Binding {
    int startX = 0;
    int endX = 0;
    int voice = -1;
};

// The low four bits are dropped, so 0x35 gives 3, and anything below 0x10 counts as a stem without
// notes.
int NotesOfStem(const EditStaff& s, int stem) { return s.Field(stem, rec::stem::kStemBits) >> 4; }

// The span of the selected chords with notes that start at or left of
// `endX`, and their common voice; false when fewer than two chords are
// selected or none of them qualifies.
bool BindToSelection(const EditStaff& s, int endX, Binding& binding) {
    int selected = 0;
    int first = -1;
    int last = -1;
    bool voiceSeen = false;
    bool firstChord = true;
    for (int chord = 0; chord >= 0; chord = s.view.NextElement(chord)) {
        if (!IsChordRecordType(s.TypeAt(chord)) || !(s.Field(chord, rec::hdr::kFlags) & rec::hdr::kRecordSelected)) {
            continue;
        }
        ++selected;
        bool hasNotes = false;
        const int end = chord + s.view.ElementLengthAt(chord);
        for (int at = chord; at >= 0 && at < end; at = s.view.NextRecord(at)) {
            if (s.TypeAt(at) != kTypeStem || NotesOfStem(s, at) == 0) continue;
            hasNotes = true;
            const int voice = s.Field(at, rec::stem::kVoice) & rec::stem::kTiePairingMask;
            if (!voiceSeen) {
                voiceSeen = true;
                // A voice counts only if the first selected chord supplies it. Voices 1, 1 give 1;
                // voices 1, 2 give -1; a first chord without notes also gives -1.
                binding.voice = firstChord ? voice : -1;
            } else if (voice != binding.voice) {
                binding.voice = -1;
            }
        }
        firstChord = false;
        // This test comes after the voice scan, so chords beyond endX still affect the common
        // voice. Only the left edge is tested: with endX 100, a chord from 90 to 110 qualifies and
        // moves the span's end to 110.
        if (!hasNotes || s.BoxAt(chord).left > endX) continue;
        if (first < 0) first = chord;
        last = chord;
    }
    if (selected < 2 || first < 0) return false;
    binding.startX = s.BoxAt(first).left;
    binding.endX = s.BoxAt(last).right;
    return true;
}

// Alternative endings start and end on barlines.
void SnapEndingToBarlines(ScoreData data, bool wide, int& startX, int& endX) {
    const EditStaff s = OpenEditStaff(data, 0);
    std::int32_t around = EmfMeasureAround(data, kEditRow, startX);
    int last = around & 0xFFFF;
    int next = static_cast<std::uint32_t>(around) >> 16;
    // A wide drag that starts just before a barline belongs to the measure after it: start 99 with
    // barlines at 20 and 100 becomes 100. A narrow one goes back to 20.
    if (s.TypeAt(next) == kTypeBarl && s.PositionAt(next) - startX < 2 && wide) {
        startX = s.PositionAt(next);
    } else if (s.TypeAt(last) == kTypeBarl) {
        startX = s.PositionAt(last);
    }
    around = EmfMeasureAround(data, kEditRow, endX);
    last = around & 0xFFFF;
    next = static_cast<std::uint32_t>(around) >> 16;
    // The mirror case: a wide drag ending at 201, just past a barline at 200, ends at 200 instead
    // of running on to the next barline.
    if (s.TypeAt(last) == kTypeBarl && endX - s.PositionAt(last) < 2 && wide) {
        endX = s.PositionAt(last);
    } else {
        endX = s.PositionAt(next);
    }
}

void WriteMarkBox(ScoreData data, int offset, const CShortRect& box) {
    const EditStaff s = OpenEditStaff(data, 0);
    WriteRect16(s.Record(offset), rec::hdr::kBoxOffset, box);
    s.SetRecordField(offset, rec::hdr::kAnchor, 0);
}

void UpdateSpanBetween(ScoreData data, int start, int end) {
    CursorRow row(data, kEditRow);
    MidiSpanRequest span;
    span.row = kScratchRow;
    span.staff = row.Index(kLevelStaff);
    span.startOffset = start;
    // Start and end get the same system, page and part, so the request never reaches beyond the
    // row's current system.
    span.startSystem = span.endSystem = row.Index(kLevelSystem);
    span.startPage = span.endPage = row.Index(kLevelPage);
    span.startPart = span.endPart = row.Index(kLevelPart);
    span.endOffset = end;
    ScoreMidiCalls().UpdateSpan(data, span);
}

}  // namespace

std::uint16_t EmfNextPairId() { return EmfNextId(); }

std::int32_t EmfFindMarkSpan(ScoreData data, const CShortRect& rect, int type) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s || !IsMarkPair(type)) return -1;
    const bool byOffset = rect.left == -1 && rect.top == -1 && rect.right == -1;
    // The rectangle holds 16-bit signed values; the cast restores offsets above 32767, so a stored
    // -25536 is compared as 40000.
    const int target = static_cast<std::uint16_t>(rect.bottom);
    const CShortRect staffRect = s.Rect();
    CShortRect area = rect;
    area.Offset(-staffRect.left, -staffRect.top);
    for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
        if (s.TypeAt(at) != type) continue;
        if (byOffset ? at != target : !HasBox(s.view.TagAt(at)) || !Meets(s.BoxAt(at), area)) continue;
        // The first matching record decides: if its partner is missing, the search ends without
        // trying later marks.
        const int partner = PartnerOf(s, at);
        if (partner < 0) return -1;
        return IsEndTag(s.view.TagAt(at)) ? PackSpan(at, partner) : PackSpan(partner, at);
    }
    return -1;
}

std::int32_t EmfInsertMark(ScoreData data, const CShortRect& rect, int type, int value, bool updateMidi,
                           bool selection, int hairpinSide) {
    if (!MakesBoxedPair(type)) return -1;
    EditStaff s = OpenEditStaff(data, 0);
    if (!s) return -1;
    if (type != kTypeSlur && EmfFindMarkSpan(data, rect, type) != -1) return -1;

    const CShortRect staffRect = s.Rect();
    const int startY = rect.top - staffRect.top;
    const int endY = rect.bottom - staffRect.top;
    int startX = rect.left - staffRect.left;
    int endX = rect.right - staffRect.left;
    // A click without width still gets a box one unit wide.
    if (startX == endX) ++endX;
    if (selection) {
        // The whole staff; the selected chords narrow it below.
        startX = 0;
        endX = staffRect.right - staffRect.left;
    }
    if (type == kTypeRept) SnapEndingToBarlines(data, std::abs(rect.right - rect.left) > 2, startX, endX);

    const bool loose = (PartFlagsByte(data, 0) & kFlagsLooseMarks) != 0;
    int voice = -1;
    if (!loose && (type == kTypeSlur || type == kTypeDyna || (type == kTypeTril && selection))) {
        Binding binding;
        if (!BindToSelection(s, endX, binding)) return -1;
        startX = binding.startX;
        endX = binding.endX;
        voice = binding.voice;
    }
    // The last check before the staff is changed, so a refusal up to here leaves no record behind.
    if (endX < startX) return -1;

    const CShortRect box{static_cast<std::int16_t>(startX), static_cast<std::int16_t>(startY),
                         static_cast<std::int16_t>(endX), static_cast<std::int16_t>(endY)};
    int start = EmfNewRecordAtX(data, kEditRow, startX, TypeSize(type), type);
    if (start < 0) return -1;
    WriteMarkBox(data, start, box);

    // Only the place where the end record is inserted moves; the box was built above and keeps the
    // dragged width.
    if (loose) endX += 2 * SnapDistance();
    if (EmfSeekElementAtX(data, kEditRow, endX)) {
        s = OpenEditStaff(data, 0);
        const int before = s.row.CurEntry(cursor::kPrevElement);
        // When the position falls on the system end with a barline right before it, the end record
        // goes in front of that barline: a barline box starting at 500 gives 499.
        if (s.TypeAt(s.Current()) == kTypeSend && s.TypeAt(before) == kTypeBarl) endX = s.BoxAt(before).left - 1;
    }
    const int end = EmfNewRecordAtX(data, kEditRow, endX, TypeSize(type + 1), type + 1);
    if (end < 0) {
        // No orphan start record: the pair goes in whole or not at all.
        DeleteRecordAt(data, 0, start);
        return -1;
    }
    // An end record inserted at or before the start pushes the start back by its own size. With a
    // start at 200 and an end record of 24 bytes placed at 200, the start moves to 224.
    if (end <= start) start += TypeSize(type + 1);
    WriteMarkBox(data, end, box);

    // Reopened because two records have been inserted since the staff was last read.
    s = OpenEditStaff(data, 0);
    const int id = EmfNextPairId();
    for (int offset : {start, end}) {
        s.SetRecordField(offset, kPairId, id);
        s.SetRecordField(offset, kValue, value);
        if (type == kTypeTril || type == kTypeSlur || type == kTypeDyna) s.SetRecordField(offset, kVoice, voice);
        if (type == kTypeSlur || type == kTypeDyna) s.SetRecordField(offset, kPlayback, ScoreMidiCalls().SlurOption());
    }
    // Runs after the fields of both records are filled in and before the MIDI update.
    if (type == kTypeDyna) EmfPlaceHairpin(data, hairpinSide, start, end);
    if (updateMidi) UpdateSpanBetween(data, start, end);
    return PackSpan(end, start);
}

std::int32_t EmfDeleteMarkAtPoint(ScoreData data, const CShortRect& rectOrOffset, int type, int /*value*/) {
    const std::int32_t span = EmfFindMarkSpan(data, rectOrOffset, type);
    if (span == -1) return -1;
    int start = span & 0xFFFF;
    int end = static_cast<std::uint32_t>(span) >> 16;
    // The end goes first, since a start lying before it then keeps its offset; a start behind it
    // moves down by the deleted length.
    const int endLength = DeleteRecordAt(data, 0, end);
    if (endLength == 0) return -1;
    if (start > end) start -= endLength;
    const int startLength = DeleteRecordAt(data, 0, start);
    if (startLength == 0) return -1;
    // The end offset is corrected for the removed start: start 100 with length 22 and end 300 give
    // 278. The returned span still holds the offsets from before the deletion.
    UpdateSpanBetween(data, -start, end > start ? end - startLength : end);
    return span;
}

// Needs a real page rectangle, not the offset form, because the same rectangle also shapes the new
// box. The new pair is made without `selection`, yet slurs and hairpins still bind to the selected
// chords unless the part's flag for loose marks is set.
std::int32_t EmfReplaceMarkAtPoint(ScoreData data, const CShortRect& rect, int type, int value, bool updateMidi) {
    if (EmfDeleteMarkAtPoint(data, rect, type, value) == -1) return -1;
    return EmfInsertMark(data, rect, type, value, updateMidi, false, 0);
}

}  // namespace lyr
