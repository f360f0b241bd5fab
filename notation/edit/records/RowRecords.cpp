/*
 * Reads records of the staff a row stands on, and visits staves by moving that row. The reading
 * helpers check row and offset and answer with an empty view, an empty span or 0 when there is
 * nothing to read. Spans point into the staff block itself, so writing through one changes the
 * score.
 */
#include "notation/edit/records/RowRecords.h"

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr {

StaffStreamView RowStream(CEMFScore& score, int row) {
    if (row < 0 || row > 3) return {};
    return EmfStaffStreamView(score.GetData(), row);
}

RecordSpan RowRecord(CEMFScore& score, int row, int offset) {
    if (row < 0 || row > 3 || offset < 0) return {};
    const auto block = EmfCurrentStaffBlock(score.GetData(), row);
    const StaffStreamView view(block);
    const int length = view.LengthAt(offset);
    // The whole record must lie in the used part: offset 90 and length 20 with 100 bytes used give
    // an empty span.
    if (length < 8 || offset + length > view.Used()) return {};
    return block.subspan(layout::staff::kStream + static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

std::uint32_t RowTag(CEMFScore& score, int row, int offset) {
    const RecordSpan record = RowRecord(score, row, offset);
    return record.empty() ? 0 : RecordTag(record.data());
}

RecordOwners OwnersOf(CEMFScore& score, int row, int offset) {
    RecordOwners owners;
    const StaffStreamView view = RowStream(score, row);
    // The walk stops before the record itself, so a chord's second note gets the first as its
    // note. Owners are not cleared when a chord ends: a barline after it still reports that chord.
    for (int at = 0; view && at >= 0 && at < offset; at = view.NextRecord(at)) {
        switch (view.TypeAt(at)) {
            case kTypeVrte:
            case kTypeGrcn: owners = RecordOwners{at, -1, -1}; break;
            case kTypeStem:
                owners.stem = at;
                // Without this, a new stem would keep the note of the stem before it.
                owners.note = -1;
                break;
            case kTypeNote: owners.note = at; break;
            default: break;
        }
    }
    return owners;
}

// The visitor gets no position; it reads it from the row, which must still be in the same system
// afterwards for the next seek to fit. The row is not put back at the end.
void WalkStaves(CEMFScore& score, int row, int scope, bool firstStaffOnly, const std::function<void()>& visit) {
    const auto staves = [&] {
        const int count = score.GetStaffCount(row);
        for (int i = 0; i < count; ++i) {
            if (!score.SeekStaff(row, i)) continue;
            visit();
            // This leaves only the inner loop, so a walk over several systems visits the first
            // reachable staff of each.
            if (firstStaffOnly) break;
        }
    };
    const auto systems = [&] {
        const int count = score.GetSystemCount(row);
        for (int i = 0; i < count; ++i) {
            if (score.SeekSystem(row, i)) staves();
        }
    };
    const auto pages = [&] {
        const int count = score.GetPageCount(row);
        for (int i = 0; i < count; ++i) {
            if (score.SeekPage(row, i)) systems();
        }
    };
    switch (scope) {
        case kWalkScore: {
            score.ReleaseLevel(row, layout::kDepthScore);
            const int count = score.GetPartCount(row);
            for (int i = 0; i < count; ++i) {
                if (score.SeekPart(row, i)) pages();
            }
            break;
        }
        case kWalkPart: pages(); break;
        case kWalkPage: systems(); break;
        case kWalkSystem: staves(); break;
        default: break;
    }
}

RECT BoxRect(RecordBytes record) {
    const CShortRect box = RecordBox(record);
    return RECT{box.left, box.top, box.right, box.bottom};
}

bool RectsMeet(const RECT& a, const RECT& b) {
    // Touching edges count: a right edge at 50 meets a left edge at 50.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace lyr
