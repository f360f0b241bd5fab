/*
 * Opens a cursor row as a view of its staff and gives the edits their shared steps on it.
 * OpenEditStaff ties the row, the staff block and the stream view together; field writes then go
 * straight to the block's bytes, while deletion goes through the row's current record. An opened
 * staff describes the stream as it stood, so callers open it again after a deletion. Other helpers
 * answer part settings and part numbers, keep a row's state across a seek and pass changed spans
 * or staves to the MIDI calls.
 */
#include "store/edits/StaffEditRow.h"

#include <algorithm>

#include "store/blocks/BlockFields.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/PartWalk.h"
#include "store/hooks/StoreHooks.h"
#include "store/spacing/SignatureAlignment.h"

namespace lyr {

using namespace layout;

namespace {

// Staff-table part numbers from here on are not part numbers: the staff index stands in.
constexpr int kPartNumberLimit = 37;

}  // namespace

std::span<std::uint8_t> EditStaff::Record(int offset) const {
    const int length = view.LengthAt(offset);
    // A zero length and a record running past the used bytes both give an empty span, so callers
    // get no bytes beyond the used part of the stream.
    if (length == 0 || offset + length > view.Used()) return {};
    return block.subspan(staff::kStream + static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

void EditStaff::MoveBox(int offset, int dx) const {
    auto record = Record(offset);
    if (record.empty() || !HasBox(view.TagAt(offset))) return;
    CShortRect box = ReadRect16(record, rec::hdr::kBoxOffset);
    box.Offset(dx, 0);
    WriteRect16(record, rec::hdr::kBoxOffset, box);
}

CShortRect EditStaff::Rect() const { return ReadRect16(block, staff::kRect); }

int EditStaff::Height() const {
    const CShortRect rect = Rect();
    return rect.bottom - rect.top;
}

int EditStaff::Width() const {
    const CShortRect rect = Rect();
    return rect.right - rect.left;
}

int EditStaff::StartHeight() const {
    const CShortRect box = view.BoxAt(0);
    return box.bottom - box.top;
}

int EditStaff::ElementOf(int offset, int* previous) const {
    int before = -1;
    int element = -1;
    // With elements at 0, 20 and 50, offset 30 gives element 20 and previous 0. A negative offset
    // gives -1 for both, and one past the last element gives the last.
    for (int at = 0; at >= 0 && at <= offset; at = view.NextElement(at)) {
        before = element;
        element = at;
    }
    if (previous) *previous = before;
    return element;
}

int EditStaff::RecordBefore(int offset) const {
    int before = -1;
    for (int at = 0; at >= 0 && at < offset; at = view.NextRecord(at)) before = at;
    return before;
}

std::vector<int> EditStaff::StructuralElements() const {
    std::vector<int> elements;
    for (int at = 0; at >= 0; at = view.NextElement(at)) {
        if (IsStructuralType(TypeAt(at))) elements.push_back(at);
    }
    return elements;
}

EditStaff OpenEditStaff(ScoreData data, int rowNumber) {
    EditStaff s{CursorRow(data, rowNumber), {}, {}};
    if (s.row && s.row.Reaches(kLevelStaff)) {
        s.block = s.row.LevelBytes(kLevelStaff);
        s.view = StaffStreamView(s.block);
    }
    return s;
}

void StandOnElement(CursorRow& row, int offset, int previous) {
    // Clears each 16-bit entry of the range first, so that those not set below keep nothing of the
    // former place. A previous of -1 is stored as 0.
    for (std::size_t field = cursor::kPrevElement; field <= cursor::kCurRecord; field += 2) row.SetCurEntry(field, 0);
    row.SetCurEntry(cursor::kPrevElement, std::max(previous, 0));
    row.SetCurEntry(cursor::kCurElement, offset);
    row.SetCurEntry(cursor::kPrevRecord, std::max(previous, 0));
    row.SetCurrentRecord(offset);
}

int DeleteRecordAt(ScoreData data, int row, int offset) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s || !s.view.IsKnownAt(offset)) return 0;
    const int length = s.view.ElementLengthAt(offset);
    if (length <= 0) return 0;
    // EmfDeleteRecordBytes is given only a length, so the row must stand on the record first; the
    // row has moved even if the deletion then fails.
    s.row.SetCurrentRecord(offset);
    return EmfDeleteRecordBytes(data, row, length) ? length : 0;
}

int PartModeByte(ScoreData data, int row) {
    CursorRow r(data, row);
    // Without a row the answer is 0, which callers take as no switch set: AlignSignaturesUnless
    // then aligns.
    return r ? fld::U8(r.LevelBytes(kLevelPart), part::kMode) : 0;
}

int PartFlagsByte(ScoreData data, int row) {
    CursorRow r(data, row);
    return r ? fld::U8(r.LevelBytes(kLevelPart), part::kFlags) : 0;
}

void AlignSignaturesUnless(ScoreData data, int modeBits) {
    if (!(PartModeByte(data, 0) & modeBits)) EmfAlignSignatures(data);
}

int PartNumberOfStaff(ScoreData data, int row, int staffIndex) {
    auto table = EmfCurrentStaffTable(data, row);
    if (table.empty() || staffIndex < 0 || staffIndex >= kMaxStaves) return staffIndex;
    const int part = fld::U8(table, stafftable::Entry(staffIndex) + stafftable::kPartNumber);
    // A stored 36 is answered as it is, while staff 2 holding 200 answers its own index 2.
    return part < kPartNumberLimit ? part : staffIndex;
}

int StaffOfPartNumber(ScoreData data, int row, int partNumber) {
    const int count = EmfStaffCount(data, row);
    for (int i = 0; i < count; ++i) {
        // The first match from the top wins, and a staff without a usable number matches its own
        // index.
        if (PartNumberOfStaff(data, row, i) == partNumber) return i;
    }
    return -1;
}

// The call that switches off also answers the former state, so guards can nest: an inner one finds
// it off and leaves it off for the outer one to restore.
MidiSyncOff::MidiSyncOff() : m_nPrevious(ScoreMidiCalls().EnableSync(0)) {}

MidiSyncOff::~MidiSyncOff() { ScoreMidiCalls().EnableSync(m_nPrevious); }

bool UpdateSpanToNextOfType(ScoreData data, int offset, int type, bool deleted, PartPlace* endOut) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelStaff)) return false;
    PartPlace start{row.Index(kLevelPart), row.Index(kLevelPage), row.Index(kLevelSystem), row.Index(kLevelStaff),
                    offset};
    PartPlace end = start;
    MidiSpanRequest span;
    span.row = kScratchRow;
    span.staff = start.staff;
    // The sign tells a deleted place from a standing record: 120 goes out as -120.
    span.startOffset = deleted ? -offset : offset;
    span.startSystem = start.system;
    span.startPage = start.page;
    span.startPart = start.part;
    // The search starts at the edited place and moves `end` to the match. Without one the span's
    // end fields keep their defaults, and the update is still sent.
    const bool found = EmfFindNextOfTypeAlongPart(data, kScratchRow, start.part, end, type, deleted, false) != nullptr;
    if (found) {
        span.endOffset = end.offset;
        span.endSystem = end.system;
        span.endPage = end.page;
        span.endPart = end.part;
        if (endOut) *endOut = end;
    }
    ScoreMidiCalls().UpdateSpan(data, span);
    return found;
}

SavedRow SaveRow(ScoreData data, int rowNumber) {
    SavedRow saved;
    EmfSaveCursor(data, rowNumber, saved.position);
    CursorRow row(data, rowNumber);
    if (row) {
        auto image = row.Image().subspan(cursor::kStaffEntries, saved.entries.size());
        std::copy(image.begin(), image.end(), saved.entries.begin());
    }
    return saved;
}

void RestoreRow(ScoreData data, int rowNumber, const SavedRow& saved) {
    // The position goes back first: the seek clears the per-staff entries, so entries copied
    // earlier would be lost.
    EmfRestoreCursor(data, rowNumber, saved.position);
    CursorRow row(data, rowNumber);
    if (!row) return;
    auto image = row.Image().subspan(cursor::kStaffEntries, saved.entries.size());
    std::copy(saved.entries.begin(), saved.entries.end(), image.begin());
}

void RenderLinkedNeighbours(ScoreData data) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelStaff)) return;
    auto block = row.LevelBytes(kLevelStaff);
    const int staffIndex = row.Index(kLevelStaff);
    const int part = row.Index(kLevelPart);
    const int page = row.Index(kLevelPage);
    const int system = row.Index(kLevelSystem);
    // The index checks keep the top staff from asking for one above it and the last staff for one
    // below.
    if (fld::U16(block, staff::kNotesFromAbove) != 0 && staffIndex > 0) {
        ScoreMidiCalls().RenderStaff(data, 3, staffIndex - 1, system, page, part);
    }
    if (fld::U16(block, staff::kNotesFromBelow) != 0 && staffIndex + 1 < EmfStaffCount(data, kEditRow)) {
        ScoreMidiCalls().RenderStaff(data, 3, staffIndex + 1, system, page, part);
    }
}

}  // namespace lyr
