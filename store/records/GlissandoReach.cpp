/*
 * Walks the records of one staff in order, counting barlines and remembering for each voice the
 * measure in which a glissando started. An end mark is judged against that memory, and starts
 * still open after the last record reach into the next system. A staff that cannot be read reports
 * no reach at all.
 */
#include "store/records/GlissandoReach.h"

#include <array>

#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

GlissandoReach StaffGlissandoReach(std::span<const std::uint8_t> staffBlock) {
    GlissandoReach reach;
    const StaffStreamView view(staffBlock);
    if (!view) return reach;
    // Per voice: the measure of its open start, -1 when none.
    std::array<int, 4> open{-1, -1, -1, -1};
    int measure = 0;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        // A start in measure 0, a barline and then an end in measure 1 make the two numbers
        // differ, which sets overBarline.
        if (type == kTypeBarl) ++measure;
        if (type != kTypeStem) continue;
        const std::span<const std::uint8_t> stem =
            view.Stream().subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(view.LengthAt(at)));
        // Stems too short to hold byte 28 have no mark to read.
        if (stem.size() <= 28) continue;
        int& start = open[static_cast<std::size_t>(GetField(stem, rec::stem::kVoice) & rec::stem::kVoiceMask)];
        const int mark = GetField(stem, rec::stem::kTieMark);
        if (mark == kGlissandoEndMark) {
            if (start < 0) reach.fromPreviousSystem = true;
            else if (start != measure) reach.overBarline = true;
            start = -1;
        }
        // A second start in the same voice replaces the open one.
        if (mark == kGlissandoStartMark) start = measure;
    }
    for (const int start : open) reach.intoNextSystem = reach.intoNextSystem || start >= 0;
    return reach;
}

}  // namespace lyr
