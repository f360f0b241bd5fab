// The MIDI time at a row's current record, from the barline timing of the
// record edits.

#include <algorithm>

#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/edits/BarlineTiming.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

std::int32_t EmfTimeAtCursor(ScoreData data, int row, std::span<std::uint8_t> out) {
    CursorRow r(data, row);
    if (!r || !r.Reaches(kLevelStaff)) return -1;
    auto block = r.LevelBytes(kLevelStaff);
    const StaffStreamView view(block);
    if (!view) return -1;
    const int part = r.Index(kLevelPart);
    const int partNumber = EmfPartOfStaff(data, row);
    const int current = r.CurEntry(cursor::kCurRecord) & 0xFFFF;
    // The record's bytes, cut to the used bytes of a damaged stream.
    auto recordAt = [&](int offset) {
        const int length = std::min(view.LengthAt(offset), view.Used() - offset);
        return view.Stream().subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(std::max(length, 0)));
    };

    int owner = current;
    EmfFindOwnerRecord(block, owner);
    // Chords count from their owning boundary; one without a time counts from 0.
    const std::int32_t base = owner >= 0 ? std::max(EmfBoundaryTime(data, recordAt(owner), part, partNumber, 0), 0) : 0;

    std::int32_t time = -1;
    int timed = -1;
    for (int at = view.IsKnownAt(current) ? current : -1; at >= 0; at = view.NextRecord(at)) {
        time = EmfBoundaryTime(data, recordAt(at), part, partNumber, base);
        if (time != -1) {
            timed = at;
            break;
        }
    }
    std::uint16_t next = 0;
    for (int at = timed; at >= 0; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        if (type == kTypeArpg || type == kTypeBarl || type == kTypeSbeg || type == kTypeSend) {
            next = static_cast<std::uint16_t>(GetField(recordAt(at), rec::sbeg::kEventId));
            break;
        }
    }
    SetField(out, rec::sbeg::kEventId, next);
    return timed >= 0 ? time : -1;
}

}  // namespace lyr
