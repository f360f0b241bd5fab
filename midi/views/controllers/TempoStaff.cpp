/*
 * Turns the record stream of one staff into a flat list of items in stream order and works out
 * which measures that staff covers. ReadTempoStaff walks the records at a cursor row, KindOf picks
 * the ones that matter, and StaffBarRange counts over the finished list without touching the
 * store. ReadTempoStaffAt joins the two for a packed position; it borrows the scratch row, so that
 * row's cursor is saved first and restored on the way out.
 */
#include "midi/views/controllers/TempoStaff.h"

#include <cstdlib>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// For a tag not listed here `kind` keeps its old value, so the result must be checked before
// `kind` is used.
bool KindOf(std::uint32_t recordTag, TempoStaffKind& kind) {
    switch (recordTag) {
        case tag::kBarl: kind = TempoStaffKind::Barline; return true;
        case tag::kSend: kind = TempoStaffKind::StaffEnd; return true;
        case tag::kVrte: kind = TempoStaffKind::Chord; return true;
        case tag::kTemp: kind = TempoStaffKind::TempoText; return true;
        case tag::kTemk: kind = TempoStaffKind::TempoMark; return true;
        case tag::kRitt: kind = TempoStaffKind::RitardandoStart; return true;
        case tag::kAcct: kind = TempoStaffKind::AccelerandoStart; return true;
        case tag::kRitEnd: kind = TempoStaffKind::RitardandoEnd; return true;
        case tag::kAccEnd: kind = TempoStaffKind::AccelerandoEnd; return true;
        default: return false;
    }
}

struct StaffPlace {
    int part;
    int page;
    int system;
    int staff;
};

// For example, 0x01020304 gives part 1, page 2, system 3, staff 4.
StaffPlace Unpack(std::uint32_t packed) {
    // The top three bits carry other subsystems' tags.
    return {static_cast<int>(packed >> 24 & 0x1F), static_cast<int>(packed >> 16 & 0xFF),
            static_cast<int>(packed >> 8 & 0xFF), static_cast<int>(packed & 0xFF)};
}

// The levels nest, so the seeks run from part down to staff. A failure leaves the row part of the
// way there, which is why the caller restores it either way.
bool SeekPlace(ScoreData data, int row, const StaffPlace& place) {
    EmfResetCursor(data, row);
    return EmfSeekPart(data, row, place.part) && EmfSeekPage(data, row, place.page) &&
           EmfSeekSystem(data, row, place.system) && EmfSeekStaff(data, row, place.staff);
}

// The same staff of the system before the row's, across a page break.
bool SeekEarlierSystemStaff(ScoreData data, int row, int staff) {
    const int system = EmfCurSystem(data, row);
    if (system < 0) return false;
    if (system > 0) {
        if (!EmfSeekSystem(data, row, system - 1)) return false;
    } else {
        // The first system of a page goes on from the last system of the page before. On page 0
        // there is nothing earlier and the search ends.
        const int page = EmfCurPage(data, row);
        if (page <= 0 || !EmfSeekPage(data, row, page - 1)) return false;
        const int systems = EmfSystemCount(data, row);
        if (systems <= 0 || !EmfSeekSystem(data, row, systems - 1)) return false;
    }
    // An earlier system with too few staves also ends the search.
    return staff < EmfStaffCount(data, row) && EmfSeekStaff(data, row, staff);
}

}  // namespace

TempoStaff ReadTempoStaff(ScoreData data, int row) {
    TempoStaff staff;
    const StaffStreamView view = EmfStaffStreamView(data, row);
    if (!view) return staff;
    const std::span<const std::uint8_t> staffBlock = view.Block();
    staff.width = fld::I16(staffBlock, layout::staff::kRect + 4) - fld::I16(staffBlock, layout::staff::kRect);
    if (staff.width < 0) staff.width = 0;
    const std::span<const std::uint8_t> stream = view.Stream();
    for (int at = 0; at >= 0 && at < view.Used(); at = view.NextRecord(at)) {
        TempoStaffItem item;
        if (!KindOf(view.TagAt(at), item.kind)) continue;
        const int length = view.LengthAt(at);
        // A length that is not positive or runs past the used bytes ends the walk before the
        // subspan is taken; the items read so far are kept.
        if (length <= 0 || at + length > view.Used()) break;
        const auto record = stream.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
        if (IsSpanEnd(item.kind)) {
            item.left = item.right = view.PositionAt(at);
            if (item.left < 0) continue;  // its start is gone
            item.value = GetField(record, rec::lineEnd::kEndValue);
            item.id = static_cast<std::uint16_t>(GetField(record, rec::lineEnd::kStartId));
        } else {
            const CShortRect box = view.BoxAt(at);
            item.left = box.left;
            item.right = box.right;
        }
        switch (item.kind) {
            case TempoStaffKind::Barline:
                // The sign is dropped: a measure number of -12 comes out as 12.
                item.measure = std::abs(EmfBarlineMeasure(data, row, record));
                item.length = static_cast<std::uint32_t>(GetField(record, rec::U32(rec::barl::kTransientOffset)));
                break;
            case TempoStaffKind::Chord:
                item.time = static_cast<std::uint32_t>(GetField(record, rec::vrte::kTime));
                break;
            case TempoStaffKind::TempoText: item.value = GetField(record, rec::temp::kValue); break;
            case TempoStaffKind::TempoMark: item.value = GetField(record, rec::temk::kBeatsPerMinute); break;
            case TempoStaffKind::RitardandoStart:
            case TempoStaffKind::AccelerandoStart:
                item.value = GetField(record, rec::line::kStartValue);
                item.id = static_cast<std::uint16_t>(GetField(record, rec::line::kGroupId));
                break;
            default: break;
        }
        staff.items.push_back(item);
    }
    return staff;
}

// Chord, barline 5, chord, barline 6, chord gives 5 and 6 from the barlines, then 4 and 7 because
// of the outer chords. Without the final chord `last` stays 6, since barline 6 then only closes
// measure 5.
TempoBarRange StaffBarRange(const TempoStaff& staff) {
    TempoBarRange range;
    bool chordBefore = false;
    bool chordAfter = false;
    for (const TempoStaffItem& item : staff.items) {
        if (item.kind == TempoStaffKind::Barline && item.measure > 0) {
            if (range.first < 0) range.first = item.measure;
            range.last = item.measure;
            chordAfter = false;
        } else if (item.kind == TempoStaffKind::Chord) {
            if (range.first < 0) chordBefore = true;
            chordAfter = true;
        } else if (IsSpanStart(item.kind)) {
            range.hasSpans = true;
        }
    }
    // Chords alone cannot be numbered, so the range stays -1, though hasSpans may be set.
    if (range.first < 0) return range;
    if (chordBefore) --range.first;
    if (chordAfter) ++range.last;
    return range;
}

bool ReadTempoStaffAt(ScoreData data, std::uint32_t packed, TempoStaff& staff, TempoBarRange& range) {
    if (!data) return false;
    SavedCursor saved{};
    EmfSaveCursor(data, kScratchRow, saved);
    const StaffPlace place = Unpack(packed);
    const bool found = SeekPlace(data, kScratchRow, place);
    if (found) {
        staff = ReadTempoStaff(data, kScratchRow);
        range = StaffBarRange(staff);
        if (range.first < 0) {
            // Only `first` is filled in for a staff without numbered barlines; `last` stays -1.
            range.first = 1;
            for (int steps = 1; SeekEarlierSystemStaff(data, kScratchRow, place.staff); ++steps) {
                const TempoBarRange earlier = StaffBarRange(ReadTempoStaff(data, kScratchRow));
                if (earlier.first < 0) continue;
                // If the staff one system back has no barlines and the one two back ends its range
                // at 9, this staff starts at 9 + 2 = 11.
                range.first = earlier.last + steps;
                break;
            }
        }
    }
    EmfRestoreCursor(data, kScratchRow, saved);
    return found;
}

}  // namespace lyr
