// Notes added to, moved in and attached behind the stems of row 0's staff.

#include <algorithm>
#include <array>
#include <vector>

#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/ChordStaffRow.h"
#include "store/edits/NoteInserts.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/RecordsAtX.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/StreamGaps.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {

// The most notes a stem may hold; a stem already at this count takes no other.
constexpr int kMaxNotes = 8;
constexpr int kPlacementBits = rec::note::kOnStaffAbove | rec::note::kOnStaffBelow;
// How many tie records behind a note a move remembers for repair.
constexpr int kRememberedTies = 2;

// Turns a page point into one relative to the staff's left top corner, the form in which record
// boxes are kept.
std::int32_t StaffPointOf(const EditStaff& s, std::int32_t point) {
    const CShortRect rect = s.Rect();
    return PackStaffPoint(PointX(point) - rect.left, PointY(point) - rect.top);
}

// Hit test with the box grown by `dy` above and below only; its left and right edges stay as they
// are. A box from 10 to 20 with `dy` 30 is tested from -20 to 50.
bool Holds(CShortRect box, int dy, std::int32_t staffPoint) {
    box.top = static_cast<std::int16_t>(box.top - dy);
    box.bottom = static_cast<std::int16_t>(box.bottom + dy);
    return PtInRect16(&box, static_cast<std::int16_t>(PointX(staffPoint)),
                      static_cast<std::int16_t>(PointY(staffPoint))) != 0;
}

// The step byte alone does not tell which staff the note is placed on, so it is combined with the
// head byte, which holds the placement bits. Notes are compared by this value.
int FullStepOf(const EditStaff& s, int note) {
    return NoteFullStep(static_cast<std::uint8_t>(s.Field(note, rec::note::kStep)),
                        static_cast<std::uint8_t>(s.Field(note, rec::note::kHead)));
}

// The notes of the stem, in stream order.
std::vector<int> NotesOf(const EditStaff& s, int stem) {
    std::vector<int> notes;
    for (int note = ChordStaffRow{s.row, s.block, s.view}.FirstNote(stem); s.TypeAt(note) == kTypeNote;) {
        notes.push_back(note);
        const int length = EmfNoteLength(s.view.Stream(), note);
        if (length == 0) break;
        note += length;
    }
    return notes;
}

// Doubles as the duplicate test of a move: -1 means that the stem has no note at this full step.
int NoteAtFullStep(const EditStaff& s, int stem, int fullStep) {
    for (int note : NotesOf(s, stem)) {
        if (FullStepOf(s, note) == fullStep) return note;
    }
    return -1;
}

// The full step a note at the page point would have, or -1 when there is none or the step does not
// fit the note's one-byte field. `placement` goes in as the preferred staff and comes out as the
// one used.
int FullStepAt(ScoreData data, std::int32_t point, int& placement) {
    const int step = EmfStepWithNeighbours(data, point, placement);
    if (step == kChordWalkFailed || step < 0 || step > 0xFF) return -1;
    return NoteFullStep(static_cast<std::uint8_t>(step), static_cast<std::uint8_t>(placement));
}

// The note under the page point (row 0 on its chord and stem), or -1.
int NoteUnderPoint(ScoreData data, std::int32_t point) {
    const int stem = EmfFindStemForNote(data, point, 0);
    if (stem == kChordWalkFailed) return -1;
    // Starting from 0 prefers no neighbour, so one counts only if the point lies inside its
    // rectangle.
    int placement = 0;
    const int full = FullStepAt(data, point, placement);
    return full < 0 ? -1 : NoteAtFullStep(OpenEditStaff(data, 0), stem, full);
}

// Grows `box` to hold `other`; an empty box still counts with its edges.
void Include(CShortRect& box, const CShortRect& other) {
    box.left = std::min(box.left, other.left);
    box.top = std::min(box.top, other.top);
    box.right = std::max(box.right, other.right);
    box.bottom = std::max(box.bottom, other.bottom);
}

void SetStepAndPlacement(const EditStaff& s, int note, int step, int placement) {
    s.SetRecordField(note, rec::note::kStep, step);
    // The other bits of the head byte, such as the side of the stem, are kept.
    s.SetRecordField(note, rec::note::kHead, (s.Field(note, rec::note::kHead) & ~kPlacementBits) | placement);
}

// A staff of row 0's system through row 3: its page rectangle.
bool NeighbourRect(ScoreData data, int staff, CShortRect& rect) {
    if (staff < 0 || staff >= EmfStaffCount(data, kEditRow)) return false;
    // Row 3 is sent there so that row 0 keeps its place. It is left standing on the neighbour,
    // which EmfStepWithNeighbours relies on to measure the step there.
    if (EmfCopyCursor(data, kEditRow, kScratchRow) != 1 || EmfSeekStaff(data, kScratchRow, staff) == 0) return false;
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, kScratchRow);
    if (block.size() < staff::kStream) return false;
    rect = ReadRect16(block, staff::kRect);
    return true;
}

}  // namespace

// Seeks the element at the point's x, then tries that element, the one before it and, behind a
// spanner end, the one after it; the first chord whose heightened box holds the point wins. On a
// hit row 0 stands on that chord, and callers read the chord's offset from the row afterwards.
int EmfFindStemForNote(ScoreData data, std::int32_t point, int filter) {
    if (!PointInSystem(data, point)) return kChordWalkFailed;
    EditStaff s = OpenEditStaff(data, 0);
    if (!s) return kChordWalkFailed;
    const std::int32_t at = StaffPointOf(s, point);
    const int h = s.Height();
    if (!EmfSeekElementAtX(data, kEditRow, PointX(at))) return kChordWalkFailed;
    const int element = s.row.CurEntry(cursor::kCurElement) & 0xFFFF;
    const int before = s.row.CurEntry(cursor::kPrevElement) & 0xFFFF;

    int chord = -1;
    CShortRect box = s.BoxAt(element);
    int reach = h;
    if (box.bottom - box.top + 2 * reach < 3 * h / 2 || filter != 0) reach += h / 2;
    // With a filter the reach comes to twice the staff height: for a height of 32, 32 + 16 + 16 =
    // 64.
    if (filter != 0) reach += h / 2;
    if (IsChordRecordType(s.TypeAt(element)) && Holds(box, reach, at)) {
        chord = element;
    } else if (before != element && IsChordRecordType(s.TypeAt(before)) && Holds(s.BoxAt(before), 3 * h / 2, at)) {
        chord = before;
    } else if (static_cast<char>(s.view.TagAt(element) >> 24) == '-') {
        // A spanner end may stand in front of the chord it ends on.
        const int after = s.view.NextElement(element);
        box = s.BoxAt(after);
        reach = h / 2;
        // A low box gets the longer reach: with a height of 32, a box 10 high gives 10 + 32 < 48
        // and reaches 32, while one 20 high stays at 16.
        if (box.bottom - box.top + 2 * reach < 3 * h / 2) reach += h / 2;
        if (IsChordRecordType(s.TypeAt(after)) && Holds(box, reach, at)) chord = after;
    }
    if (chord < 0) return kChordWalkFailed;
    // The row has to stand on the chord before the stem is looked up through it.
    SetRowChord(data, 0, chord, 0);
    return EmfStemAtPoint(data, kEditRow, at, filter);
}

// Measures the point's step on row 0's staff or, when it lies beyond the outer lines, on the staff
// above or below. On input `placement` names a neighbour to prefer, and any other value counts as
// none; on success it tells which staff the returned step belongs to, 0 for row 0's own.
int EmfStepWithNeighbours(ScoreData data, std::int32_t point, int& placement) {
    if (placement != rec::note::kOnStaffBelow && placement != rec::note::kOnStaffAbove) placement = 0;
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return kChordWalkFailed;
    const int step = EmfStaffStep(data, kEditRow, StaffPointOf(s, point));
    if (step == kChordWalkFailed) return kChordWalkFailed;
    if (step >= rec::note::kStepBottomLine && step <= rec::note::kStepTopLine) {
        placement = 0;
        return step;
    }
    // A preference for the staff on the opposite side of the point is dropped: a point above the
    // top line cannot stay with the staff below.
    if ((placement == rec::note::kOnStaffBelow && step > rec::note::kStepTopLine) ||
        (placement == rec::note::kOnStaffAbove && step < rec::note::kStepBottomLine)) {
        placement = 0;
    }
    const int staff = s.row.Index(kLevelStaff);
    const auto x = static_cast<std::int16_t>(PointX(point));
    const auto y = static_cast<std::int16_t>(PointY(point));
    CShortRect rect{};
    for (const int wanted : {rec::note::kOnStaffAbove, rec::note::kOnStaffBelow}) {
        const int neighbour = wanted == rec::note::kOnStaffAbove ? staff - 1 : staff + 1;
        if (!NeighbourRect(data, neighbour, rect)) continue;
        // The preferred neighbour is taken even when the point lies outside its rectangle; the
        // other one has to contain it.
        if (placement != wanted && PtInRect16(&rect, x, y) == 0) continue;
        // Row 3 stands on the neighbour here, and the point is made relative to that staff: y 210
        // on a staff whose top is 200 becomes 10.
        const int there = EmfStaffStep(data, kScratchRow, PackStaffPoint(x - rect.left, y - rect.top));
        if (there == kChordWalkFailed) break;
        placement = wanted;
        return there;
    }
    placement = 0;
    return step;
}

namespace {

// Adds a note at the point's pitch to `stem` of `chord` on row 0's staff.
int AddNoteToStem(ScoreData data, std::int32_t point, int chord, int stem, int filter) {
    EditStaff s = OpenEditStaff(data, 0);
    // The note count sits from bit 4 up, so 0x30 means three notes. A stem that counts none is
    // refused too.
    const int notes = s.Field(stem, rec::stem::kStemBits) >> 4;
    if (notes >= kMaxNotes || notes == 0) return kEditFailed;
    // A filter other than 0 has to equal the whole duration field, flag bits included.
    if (filter != 0 && s.Field(stem, rec::stem::kDuration) != filter) return kEditFailed;
    int placement = 0;
    const int step = EmfStepWithNeighbours(data, point, placement);
    if (step == kChordWalkFailed || step < 0 || step > 0xFF) return kEditFailed;
    // The note's place and the duplicate check both go by the full step the note will have.
    SetRowChord(data, 0, chord, stem);
    const int at = EmfSeekNoteStep(data, kEditRow, NoteFullStep(static_cast<std::uint8_t>(step),
                                                         static_cast<std::uint8_t>(placement)));
    if (at == 0 || at == kChordWalkFailed) return kEditFailed;
    // Room is made before the insertion, so a full stream is refused while the chord is still
    // unchanged.
    if (!EnsureStreamRoom(data, 0, TypeSize(kTypeNote))) return kEditFailed;
    if (InsertNoteRecord(data, 0, stem, at, step, placement) < 0) return kEditFailed;
    EmfAdjustNeighbourCounts(data, kEditRow, 0, placement);

    // Opened again after the insertion, so that the boxes are read and written in the stream as it
    // is now.
    s = OpenEditStaff(data, 0);
    const std::int32_t staffPoint = StaffPointOf(s, point);
    // An eighth of the staff height, rounded: 30 gives 34 / 8 = 4, so a point at x 100 adds the
    // span from 96 to 104 to the stem's box.
    const int grow = (s.Height() + 4) / 8;
    CShortRect stemBox = s.BoxAt(stem);
    Include(stemBox, {static_cast<std::int16_t>(PointX(staffPoint) - grow),
                      static_cast<std::int16_t>(PointY(staffPoint) - grow),
                      static_cast<std::int16_t>(PointX(staffPoint) + grow),
                      static_cast<std::int16_t>(PointY(staffPoint) + grow)});
    WriteRect16(s.Record(stem), rec::hdr::kBoxOffset, stemBox);
    CShortRect chordBox = s.BoxAt(chord);
    // The chord takes in the stem's box after that has grown, so it encloses the new note as well.
    Include(chordBox, stemBox);
    WriteRect16(s.Record(chord), rec::hdr::kBoxOffset, chordBox);
    LayOutHeadsOnScratch(data, chord, stem);
    SetRowChord(data, 0, chord, stem);
    ScoreMidiCalls().RenderStaffFrom(data, 0, chord);
    return chord;
}

}  // namespace

int EmfAddNoteToChordAtPoint(ScoreData data, std::int32_t point, int filter) {
    const int stem = EmfFindStemForNote(data, point, filter);
    if (stem == kChordWalkFailed) return kEditFailed;
    // The stem search has just put row 0 on the chord it found.
    const int chord = OpenEditStaff(data, 0).row.CurEntry(cursor::kCurElement) & 0xFFFF;
    return AddNoteToStem(data, point, chord, stem, filter);
}

// Adds to the chord and stem row 0 already stands on. The point is not used to look for a chord;
// it gives the pitch and the area the boxes grow by, and it has to lie in the system.
int EmfAddNoteAtPoint(ScoreData data, std::int32_t point, int filter) {
    if (!PointInSystem(data, point)) return kEditFailed;
    const int chord = EmfCurChordOffset(data, kEditRow);
    const int stem = EmfCurStemOffset(data, kEditRow);
    if (chord < 0 || stem < 0 || stem <= chord) return kEditFailed;
    return AddNoteToStem(data, point, chord, stem, filter);
}

// Moves the note under `from` to the pitch at `to` within the same stem; the x of `to` does not
// move the chord. A lone note is rewritten in place, while one of several is taken out and
// inserted again where its new step belongs. Returns the chord's offset, or 0xFFFF, also when the
// pitch would not change.
int EmfMoveNoteToPoint(ScoreData data, std::int32_t from, std::int32_t to) {
    const int note = NoteUnderPoint(data, from);
    if (note < 0) return kEditFailed;
    EditStaff s = OpenEditStaff(data, 0);
    const int chord = s.row.CurEntry(cursor::kCurElement) & 0xFFFF;
    const int stem = s.row.CurEntry(cursor::kCurStem) & 0xFFFF;
    const int oldFull = FullStepOf(s, note);
    const int oldPlacement = s.Field(note, rec::note::kHead) & kPlacementBits;
    // Starting from the old placement lets a note on a neighbour staff stay with it while the
    // point is between the two staves.
    int placement = oldPlacement;
    const int step = EmfStepWithNeighbours(data, to, placement);
    if (step == kChordWalkFailed || step < 0 || step > 0xFF) return kEditFailed;
    const int newFull = NoteFullStep(static_cast<std::uint8_t>(step), static_cast<std::uint8_t>(placement));
    if (newFull == oldFull) return kEditFailed;

    std::array<int, kRememberedTies> ties{};
    std::size_t tieCount = 0;
    // The ties directly behind the note are read now, since removing the note removes them too.
    // The first record of another type ends the search.
    for (int at = s.view.NextRecord(note); tieCount < ties.size() && at >= 0; at = s.view.NextRecord(at)) {
        const int type = s.TypeAt(at);
        if (type != kTypeTieb && type != kTypeTieEnd) break;
        ties[tieCount++] = s.Field(at, rec::curve::kLinkId);
    }

    const bool alone = NotesOf(s, stem).size() == 1;
    if (alone) {
        SetStepAndPlacement(s, note, step, placement);
    } else {
        // Checked before the note is taken out, so that a move onto an occupied step leaves the
        // chord as it was.
        if (NoteAtFullStep(s, stem, newFull) >= 0) return kEditFailed;
        if (!EnsureStreamRoom(data, 0, TypeSize(kTypeNote))) return kEditFailed;
        s = OpenEditStaff(data, 0);
        std::array<std::uint8_t, 18> saved{};
        static_assert(saved.size() == static_cast<std::size_t>(TypeSize(kTypeNote)));
        const std::span<std::uint8_t> old = s.Record(note);
        if (old.size() != saved.size()) return kEditFailed;
        // A copy is needed because closing the gap overwrites the bytes the span points to.
        std::copy(old.begin(), old.end(), saved.begin());
        // The note goes with its ties; those left elsewhere are repaired below.
        if (!CloseStreamGap(data, 0, note, EmfNoteLength(s.view.Stream(), note))) return kEditFailed;
        s = OpenEditStaff(data, 0);
        // Takes one note off the count and keeps the low bits: 0x32 becomes 0x22.
        s.SetRecordField(stem, rec::stem::kStemBits, s.Field(stem, rec::stem::kStemBits) - 0x10);
        SetRowChord(data, 0, chord, stem);
        // The place is sought after the removal, as offsets behind the old note have shifted.
        const int at = EmfSeekNoteStep(data, kEditRow, newFull);
        const int moved = at > 0 && at != kChordWalkFailed ? InsertNoteRecord(data, 0, stem, at, step, placement) : -1;
        if (moved < 0) return kEditFailed;
        s = OpenEditStaff(data, 0);
        const std::span<std::uint8_t> record = s.Record(moved);
        // The start of the header stays as the insertion wrote it; from the flags on, the note
        // gets back what it held before.
        std::copy(saved.begin() + rec::hdr::kFlags.offset, saved.end(), record.begin() + rec::hdr::kFlags.offset);
        // Has to follow the copy, which brought the old step and placement back.
        SetStepAndPlacement(s, moved, step, placement);
        // The tie records did not come along, so the tie marks copied with the note are cleared.
        s.SetRecordField(moved, rec::note::kTies, 0);
    }
    EmfAdjustNeighbourCounts(data, kEditRow, oldPlacement, placement);
    LayOutHeadsOnScratch(data, chord, stem);
    for (std::size_t i = 0; i < tieCount; ++i) {
        // A link id of 0 names no tie to repair.
        if (ties[i] != 0) NotationLayoutCalls().RepairTieAcrossSystems(data, ties[i]);
    }
    SetRowChord(data, 0, chord, stem);
    ScoreMidiCalls().RenderStaffFrom(data, 0, chord);
    return chord;
}

// Opens a gap behind the note, stamps an empty record of `type` into it and makes it row 0's
// current record. `size` has to be exactly the size of that type. Returns the new record's offset,
// or 0xFFFF.
int EmfInsertAfterNote(int note, int size, int type) {
    const ScoreData data{};
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s || s.TypeAt(note) != kTypeNote || type < 0 || type >= kRecordTypeCount || size != TypeSize(type)) {
        return kEditFailed;
    }
    const int length = EmfNoteLength(s.view.Stream(), note);
    if (length == 0) return kEditFailed;
    // The length covers the note's ties as well, so the new record goes behind them and does not
    // part them from the note.
    const int at = note + length;
    const std::span<std::uint8_t> record = OpenStreamGap(data, 0, at, size);
    if (record.empty()) return kEditFailed;
    EmfStampRecord(record.data(), type);
    CursorRow(data, kEditRow).SetCurrentRecord(at);
    ScoreMidiCalls().RenderStaffFrom(data, 0, at);
    return at;
}

int EmfInsertAfterNoteAtPoint(std::int32_t point, int size, int type) {
    // The lookup also puts row 0 on the note's chord and stem.
    const int note = NoteUnderPoint(ScoreData{}, point);
    return note < 0 ? kEditFailed : EmfInsertAfterNote(note, size, type);
}

}  // namespace lyr
