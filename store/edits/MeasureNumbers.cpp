#include "store/edits/MeasureNumbers.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <deque>
#include <vector>

#include "store/blocks/BlockFields.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumberMarks.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/RecordsAtX.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {

constexpr int kWholeRest = 2;  // duration code

// The numbering is the one reader of the fields it keeps; every other reader
// goes through EmfBarlineMeasure and EmfBarlineKey below.
constexpr RecordField kNumberField = rec::barl::kMeasure.field;
constexpr RecordField kKeyField = rec::barl::kKey.field;

// A staff block of the walked system, with its stream. The walk keeps the
// two records before the cursor, as the streams only step forward.
struct StaffLine {
    std::span<std::uint8_t> block;
    StaffStreamView view;
    int cursor = 0;
    int before = -1;     // the record before the cursor, -1 for none
    int twoBefore = -1;  // the record before that one

    bool AtEnd() const { return view.TypeAt(cursor) == kTypeSend || cursor < 0; }
    std::span<std::uint8_t> Record(int offset) const {
        const int length = view.LengthAt(offset);
        if (length == 0 || offset + length > view.Used()) return {};
        return block.subspan(staff::kStream + static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }
    int Field(int offset, RecordField field) const { return GetField(Record(offset), field); }
    int RecordBefore(int offset) const {
        int found = -1;
        for (int at = 0; at >= 0 && at < offset; at = view.NextRecord(at)) found = at;
        return found;
    }
    // Moves the cursor to the next barline or the system end.
    void Advance() {
        int previous = cursor;
        int beforePrevious = before;
        int type = -1;
        for (int at = view.NextRecord(cursor, type); at >= 0; at = view.NextRecord(at, type)) {
            if (type == kTypeBarl || type == kTypeSend) {
                cursor = at;
                before = previous;
                twoBefore = beforePrevious;
                return;
            }
            beforePrevious = previous;
            previous = at;
        }
        cursor = view.SendOffset();
        before = RecordBefore(cursor);
        twoBefore = RecordBefore(before);
    }
};

bool IsOpeningSignature(int type) { return type == kTypeClef || type == kTypeKysg || type == kTypeTmsg; }
bool OpensNoMeasure(int kind) { return kind == 134 || kind == 136; }

// Only clefs, key and time signatures stand between the barline and the system end.
bool ClosesSystem(const StaffLine& line, int barline) {
    for (int at = line.view.NextRecord(barline); at >= 0; at = line.view.NextRecord(at)) {
        const int type = line.view.TypeAt(at);
        if (type == kTypeSend) return true;
        if (!IsOpeningSignature(type)) return false;
    }
    return true;
}

struct BarlineNumber {
    std::uint16_t anchorId;
    int number;
    int key;
};

// The staves of the system row 3 stands on into `lines`; left empty when its
// first staff has no stream.
void SystemLines(ScoreData data, std::vector<StaffLine>& lines) {
    lines.clear();
    ChildTable staves = ChildrenOf(CursorRow(data, kScratchRow), kLevelStaff);
    for (int i = 0; staves && i < staves.Count(); ++i) {
        auto block = staves.Child(i).Bytes();
        lines.push_back({block, StaffStreamView(block)});
    }
    if (!lines.empty() && !lines.front().view) lines.clear();
}

// Calls `visit` with the staves and the place of every system of the score
// part from `from` on, until it answers false. Row 3 walks.
template <typename Visit>
void ForEachSystemFrom(ScoreData data, int scorePart, SystemPlace from, Visit visit) {
    EmfResetCursor(data, kScratchRow);
    if (EmfSeekPart(data, kScratchRow, scorePart) == 0) return;
    std::vector<StaffLine> lines;
    const int pages = EmfPageCount(data, kScratchRow);
    for (int page = from.page; page < pages; ++page) {
        if (EmfSeekPage(data, kScratchRow, page) == 0) continue;
        const int systems = EmfSystemCount(data, kScratchRow);
        for (int system = page == from.page ? from.system : 0; system < systems; ++system) {
            if (EmfSeekSystem(data, kScratchRow, system) == 0) continue;
            SystemLines(data, lines);
            if (!lines.empty() && !visit(lines, SystemPlace{page, system})) return;
        }
    }
}

// The barlines a system's numbering wrote, staff by staff in stream order,
// each with what it held before, so that the changes are known without
// walking the staves again.
struct BarlineWrites {
    struct Entry {
        int offset;
        std::uint16_t anchorId;
        int number;
        int key;
    };
    std::vector<std::vector<Entry>> perLine;

    // Empties the lists for a system of `count` staves (keeping their room).
    void Start(std::size_t count) {
        if (perLine.size() < count) perLine.resize(count);
        for (auto& entries : perLine) entries.clear();
    }
    // Sets a field of the barline at `offset` of staff `line`, noting the barline first.
    void Set(std::vector<StaffLine>& lines, int line, int offset, RecordField field, int value) {
        const StaffLine& staff = lines[static_cast<std::size_t>(line)];
        const auto record = staff.Record(offset);
        // A staff's barlines are written in stream order, so only its latest one can be met again.
        std::vector<Entry>& entries = perLine[static_cast<std::size_t>(line)];
        if (entries.empty() || entries.back().offset != offset) {
            entries.push_back({offset, static_cast<std::uint16_t>(GetField(record, rec::barl::kAnchorId)),
                               GetField(record, kNumberField), GetField(record, kKeyField)});
        }
        SetField(record, field, value);
    }
};

// What the system end does to the running number: the next system begins
// the measure again when the first staff ends on a barline or signature.
int EndStep(const StaffLine& first) {
    const int type = first.view.TypeAt(first.RecordBefore(first.view.SendOffset()));
    return type == kTypeBarl || type == kTypeKysg || type == kTypeTmsg ? -1 : 0;
}

// The running number the numbering of the system at `page`, `system` starts
// from, read back from the numbered systems before it: the last barline of a
// first staff holds the number reached there; systems whose first staff has
// no barline only open and close a measure.
int NumberCarriedInto(ScoreData data, int scorePart, int page, int system) {
    EmfResetCursor(data, kScratchRow);
    if (EmfSeekPart(data, kScratchRow, scorePart) == 0) return 0;
    int steps = 0;
    for (int p = page; p >= 0; --p) {
        if (EmfSeekPage(data, kScratchRow, p) == 0) continue;
        for (int s = (p == page ? system : EmfSystemCount(data, kScratchRow)) - 1; s >= 0; --s) {
            if (EmfSeekSystem(data, kScratchRow, s) == 0) continue;
            std::vector<StaffLine> lines;
            SystemLines(data, lines);
            if (lines.empty()) continue;
            const StaffLine& first = lines.front();
            int last = -1;
            for (int at = 0; at >= 0; at = first.view.NextRecord(at)) {
                if (first.view.TypeAt(at) == kTypeBarl) last = at;
            }
            steps += EndStep(first);
            if (last >= 0) return std::abs(first.Field(last, kNumberField)) + steps;
            steps += 1;  // the system begin opens a measure
        }
    }
    return steps;
}

void NumberSystem(std::vector<StaffLine>& lines, int& e, BarlineWrites& writes) {
    StaffLine& first = lines.front();
    const int height = ReadRect16(first.block, staff::kRect).bottom - ReadRect16(first.block, staff::kRect).top;
    const int width = ReadRect16(first.block, staff::kRect).right - ReadRect16(first.block, staff::kRect).left;
    if (first.view.TypeAt(first.view.NextRecord(0)) != kTypeBarl) ++e;

    for (;;) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            StaffLine& line = lines[i];
            if (!line.view || line.AtEnd()) continue;
            line.Advance();
            if (line.view.TypeAt(line.cursor) == kTypeBarl) {
                writes.Set(lines, static_cast<int>(i), line.cursor, kNumberField, e);
            }
        }
        if (first.AtEnd()) {
            const int type = first.view.TypeAt(first.before);
            // The next system begins that measure again.
            if (type == kTypeBarl || type == kTypeKysg || type == kTypeTmsg) --e;
            // Staves with more barlines than the first keep the number reached.
            for (std::size_t i = 0; i < lines.size(); ++i) {
                StaffLine& line = lines[i];
                while (line.view && !line.AtEnd()) {
                    line.Advance();
                    if (line.view.TypeAt(line.cursor) == kTypeBarl) {
                        writes.Set(lines, static_cast<int>(i), line.cursor, kNumberField, e);
                    }
                }
            }
            return;
        }

        const int barline = first.cursor;
        const int kind = first.Field(barline, rec::barl::kKind);
        const int before = first.before;
        const int twoBefore = first.twoBefore;
        if (!(IsOpeningSignature(first.view.TypeAt(before)) && OpensNoMeasure(kind))) ++e;
        if (first.view.TypeAt(twoBefore) == kTypeVrte && (first.Field(twoBefore, rec::vrte::kStemCount) & 0x0F) == 1 &&
            first.view.NextRecord(twoBefore) == before && first.view.TypeAt(before) == kTypeStem) {
            const int duration = first.Field(before, rec::stem::kDuration);
            if (duration & rec::stem::kMultiMeasureRest) e += (duration & 0x7F) - 1;
        }
        int stored = e;
        const int left = first.view.BoxAt(barline).left;
        if ((IsOpeningSignature(first.view.TypeAt(twoBefore)) && OpensNoMeasure(kind)) ||
            (width - left <= 2 * height && ClosesSystem(first, barline))) {
            stored = -e;
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const StaffLine& line = lines[i];
            if (!line.view || line.view.TypeAt(line.cursor) != kTypeBarl) continue;
            writes.Set(lines, static_cast<int>(i), line.cursor, kNumberField, stored);
            writes.Set(lines, static_cast<int>(i), line.cursor, kKeyField, line.view.BoxAt(line.cursor).left);
        }
        e = std::abs(e);
    }
}

// A whole rest at the staff-relative x in the middle of row 0's staff, put
// as note input puts one and laid out; false when the staff refused it.
bool PutWholeRest(ScoreData data, int x) {
    const CShortRect rect = OpenEditStaff(data, 0).Rect();
    const std::int32_t point = PackStaffPoint(rect.left + x, (rect.top + rect.bottom) / 2);
    const int chord = EmfPutNoteAtPoint(data, point, kWholeRest, 0, 0, 0, 0, kPlaceByPitch, 0) & 0xFFFF;
    // The note input lays the rest out itself.
    return chord != kEditFailed && chord != kChordFull;
}

// Whole rests in the empty measures of row 0's staff.
void FillStaff(ScoreData data) {
    std::deque<int> recent;  // the last elements before the current one, newest first
    EditStaff s = OpenEditStaff(data, 0);
    const int height = s.Height();
    for (int at = 0; at >= 0; at = s.view.NextElement(at)) {
        const int type = s.TypeAt(at);
        if (type == kTypeBarl && !recent.empty()) {
            const int left = recent[0];
            const int leftType = s.TypeAt(left);
            const bool clefAfterBarline =
                leftType == kTypeClef && recent.size() > 1 && s.TypeAt(recent[1]) == kTypeBarl;
            const bool opener =
                leftType == kTypeBarl || leftType == kTypeKysg || leftType == kTypeTmsg || clefAfterBarline;
            const int gap = s.BoxAt(at).left - s.BoxAt(left).right;
            bool framed = false;
            for (std::size_t i = 0; i < recent.size(); ++i) {
                const int t = s.TypeAt(recent[i]);
                if ((t == kTypeBarl && i < 5) || (t == kTypeSbeg && i < 4)) framed = true;
            }
            if (opener && gap > height && framed) {
                const int before = s.view.Used();
                const int x = (s.BoxAt(left).right + s.BoxAt(at).left) / 2 - gap / 8;
                if (!PutWholeRest(data, x)) return;
                s = OpenEditStaff(data, 0);
                // The barline moved up by the chord put in front of it.
                at += s.view.Used() - before;
            }
        }
        recent.push_front(at);
        if (recent.size() > 5) recent.pop_back();
    }
}

}  // namespace

namespace {

constexpr SystemPlace kPartEnd{INT_MAX, INT_MAX};

SystemPlace After(SystemPlace place) { return {place.page, place.system + 1}; }

// Numbers the systems from `from` on, up to (not including) `end`, starting
// from `e`. With `settleFrom`, the walk also ends after a system at or past
// that place whose barlines kept their numbers and keys and whose first
// staff has one, since every later system then numbers as it stands.
// Controller points follow. True when the walk settled or reached the end of
// the score part, so that no later number is owed.
bool NumberFrom(ScoreData data, int scorePart, SystemPlace from, SystemPlace end, int e,
                std::optional<SystemPlace> settleFrom) {
    std::vector<MeasureRenumber> changes;
    BarlineWrites writes;
    bool done = true;
    ForEachSystemFrom(data, scorePart, from, [&](std::vector<StaffLine>& lines, SystemPlace place) {
        if (place >= end) {
            done = false;
            return false;
        }
        writes.Start(lines.size());
        NumberSystem(lines, e, writes);
        // In stream order, staff by staff, as the controller points are re-keyed.
        bool settled = settleFrom && place >= *settleFrom;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            for (const BarlineWrites::Entry& entry : writes.perLine[line]) {
                const auto record = lines[line].Record(entry.offset);
                const int number = GetField(record, kNumberField);
                if (number != entry.number || GetField(record, kKeyField) != entry.key) settled = false;
                if (entry.anchorId == 0 || number == entry.number) continue;
                changes.push_back({entry.anchorId, entry.number, number});
            }
        }
        const bool firstStaffHasBarline = !writes.perLine[0].empty();
        return !(settled && firstStaffHasBarline);
    });
    if (!changes.empty()) ScoreMidiCalls().RekeyControllerMeasures(ResolveScoreData(data), changes);
    return done;
}

// Numbers the owed systems of the score part in front of `end`. Row 3 walks.
void NumberOwedBefore(ScoreData data, int scorePart, SystemPlace end) {
    const std::optional<NumbersOwed> owed = OwedNumbers(data, scorePart);
    if (!owed || owed->staleFrom >= end) return;
    const int e = NumberCarriedInto(data, scorePart, owed->staleFrom.page, owed->staleFrom.system);
    if (NumberFrom(data, scorePart, owed->staleFrom, end, e, owed->lastBreak)) {
        ClearOwedNumbers(data, scorePart);
    } else {
        SetOwedNumbers(data, scorePart, {end, owed->lastBreak});
    }
}

bool ValidPart(ScoreData data, int scorePart) { return scorePart >= 0 && scorePart < EmfPartCount(data, kEditRow); }

}  // namespace

int EmfNumberMeasures(ScoreData data, int scorePart) {
    if (!ValidPart(data, scorePart)) return kEditFailed;
    ClearOwedNumbers(data, scorePart);
    NumberFrom(data, scorePart, {0, 0}, kPartEnd, 0, std::nullopt);
    return 1;
}

int EmfNumberMeasuresFrom(ScoreData data, int scorePart, int page, int system) {
    if (!ValidPart(data, scorePart) || page < 0 || system < 0) return kEditFailed;
    const SystemPlace edited{page, system};
    // The number carried into the edited system is read from the ones before it.
    NumberOwedBefore(data, scorePart, edited);
    const std::optional<NumbersOwed> owed = OwedNumbers(data, scorePart);
    const int e = NumberCarriedInto(data, scorePart, page, system);
    NumberFrom(data, scorePart, edited, After(edited), e, std::nullopt);
    const SystemPlace next = After(edited);
    SetOwedNumbers(data, scorePart, {next, owed ? std::max(owed->lastBreak, next) : next});
    return 1;
}

int EmfEnsureMeasureNumbers(ScoreData data, int scorePart, int page, int system) {
    if (!ValidPart(data, scorePart)) return kEditFailed;
    const std::optional<NumbersOwed> owed = OwedNumbers(data, scorePart);
    const SystemPlace end = After({page, system});
    if (!owed || owed->staleFrom >= end) return 1;
    const SavedRow saved = SaveRow(data, kScratchRow);
    NumberOwedBefore(data, scorePart, end);
    RestoreRow(data, kScratchRow, saved);
    return 1;
}

void EmfEnsureAllMeasureNumbers(ScoreData data) {
    if (!AnyOwedNumbers(data)) return;
    const int parts = EmfPartCount(data, kEditRow);
    for (int part = 0; part < parts; ++part) EmfEnsureMeasureNumbers(data, part, kPartEnd.page, kPartEnd.system - 1);
    // Marks of score parts that no longer exist owe nothing.
    ForgetOwedNumbers(data);
}

void EmfEnsureRowMeasureNumbers(ScoreData data, int row) {
    if (!AnyOwedNumbers(data)) return;
    const CursorRow cursor(data, row);
    if (!cursor || !cursor.Reaches(kLevelSystem)) {
        EmfEnsureAllMeasureNumbers(data);
        return;
    }
    EmfEnsureMeasureNumbers(data, cursor.Index(kLevelPart), cursor.Index(kLevelPage), cursor.Index(kLevelSystem));
}

int EmfBarlineMeasure(ScoreData data, int row, std::span<const std::uint8_t> record) {
    EmfEnsureRowMeasureNumbers(data, row);
    return GetField(record, kNumberField);
}

int EmfBarlineKey(ScoreData data, int row, std::span<const std::uint8_t> record) {
    EmfEnsureRowMeasureNumbers(data, row);
    return GetField(record, kKeyField);
}

int EmfFillEmptyMeasures(ScoreData data, bool fromStart) {
    CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(fromStart ? kLevelPart : kLevelSystem)) return kEditFailed;
    const SavedRow saved = SaveRow(data, 0);
    const int pages = EmfPageCount(data, kEditRow);
    int page = fromStart ? 0 : row.Index(kLevelPage);
    int system = fromStart ? 0 : row.Index(kLevelSystem);
    for (; page < pages; ++page, system = 0) {
        if (EmfSeekPage(data, kEditRow, page) == 0) continue;
        const int systems = EmfSystemCount(data, kEditRow);
        for (; system < systems; ++system) {
            if (EmfSeekSystem(data, kEditRow, system) == 0) continue;
            const int staves = EmfStaffCount(data, kEditRow);
            for (int i = 0; i < staves; ++i) {
                if (EmfSeekStaff(data, kEditRow, i) != 0) FillStaff(data);
            }
        }
    }
    RestoreRow(data, 0, saved);
    return 1;
}

}  // namespace lyr
