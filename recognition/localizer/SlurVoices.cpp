// Slur voices from the stems along each slur.

#include "recognition/localizer/SlurVoices.h"

#include <array>
#include <cmath>
#include <span>

#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// The slur's start and end are its first and last control points.
constexpr int kSlurEndPoint = rec::curve::kPointCount - 1;
constexpr int kSlurVoices = 4;

// Looks only forward from the slur and takes the first end record with the same link id; -1 means
// the rest of the stream holds none.
int SlurEndOf(const StaffStreamView& view, int slur, int id) {
    for (int at = view.NextRecord(slur); at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kSluEnd) continue;
        if (GetField(view.Stream().subspan(static_cast<std::size_t>(at)), rec::curve::kLinkId) == id) return at;
    }
    return -1;
}

// The voice of the stems nearest the line from start to end; a slur that
// starts and ends at one x measures the stems' height against its start.
int NearestVoice(const StaffStreamView& view, int slur, int end) {
    const auto bytes = view.Stream();
    const auto record = bytes.subspan(static_cast<std::size_t>(slur));
    const int sx = GetField(record, CurvePointX(0));
    const int sy = GetField(record, CurvePointY(0));
    const int ex = GetField(record, CurvePointX(kSlurEndPoint));
    const int ey = GetField(record, CurvePointY(kSlurEndPoint));
    std::array<double, kSlurVoices> sums{};
    std::array<int, kSlurVoices> counts{};
    // The walk covers the records between the slur and its end in stream order, so a stem stored
    // outside that stretch has no say.
    for (int at = slur; at >= 0 && at < end; at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kStem) continue;
        const CShortRect box = view.BoxAt(at);
        const int cx = (box.left + box.right) >> 1;
        const int cy = (box.top + box.bottom) >> 1;
        // Height of the straight line at the stem's centre. From (100, 40) to (200, 60), a stem
        // centred at x = 150 meets it at 50; if its own centre is at y = 70, it adds 20 to its
        // voice's sum.
        const double y = ex != sx ? static_cast<double>((cx - sx) * (ey - sy)) / (ex - sx) + sy : sy;
        const int voice = GetField(bytes.subspan(static_cast<std::size_t>(at)), rec::stem::kVoice) & 0x3F;
        // The two arrays have one slot per voice, so a stem with a higher voice number is left
        // out.
        if (voice >= kSlurVoices) continue;
        sums[static_cast<std::size_t>(voice)] += std::fabs(y - cy);
        ++counts[static_cast<std::size_t>(voice)];
    }
    // Means are compared, not sums, so a voice with many stems is not put at a disadvantage: sums
    // of 12 over one stem and 20 over two give 12 and 10, and the second voice wins. On equal
    // means the lower voice stays. With no stem counted the result is -1.
    int chosen = -1;
    double best = 1e10;
    if (counts[0] > 0) {
        chosen = 0;
        best = sums[0] / counts[0];
    }
    for (std::size_t v = 1; v < kSlurVoices; ++v) {
        if (counts[v] == 0) continue;
        const double mean = sums[v] / counts[v];
        if (mean < best) {
            best = mean;
            chosen = static_cast<int>(v);
        }
    }
    return chosen;
}

void AssignStaffSlurVoices(ScoreData data, int row) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, row);
    // A block that ends where the stream would start has no records to walk.
    if (block.size() <= layout::staff::kStream) return;
    // The view's offsets count from the start of the stream, so the writable span must start there
    // too for reads and writes to meet in the same record.
    const std::span<std::uint8_t> bytes = block.subspan(layout::staff::kStream);
    const StaffStreamView view(block);
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kSlur) continue;
        const int id = GetField(view.Stream().subspan(static_cast<std::size_t>(at)), rec::curve::kLinkId);
        const int end = SlurEndOf(view, at, id);
        if (end < 0) continue;  // nothing is written through a missing end
        const int voice = NearestVoice(view, at, end);
        SetField(bytes.subspan(static_cast<std::size_t>(at)), rec::curve::kVoice, voice);
        SetField(bytes.subspan(static_cast<std::size_t>(end)), rec::curve::kVoice, voice);
    }
}

}  // namespace

// Visits each staff through the score's cursor, which is saved before the walk and restored after
// it. Without a score it returns before the cursor has moved.
void AssignSlurVoices(ScoreData data, int row) {
    CEMFScore* score = GetScoreOfCurrent(data);
    if (!score) return;
    score->SelectContext();
    const ScoreData scoreData = ResolveScoreData(data);
    SavedCursor saved{};
    EmfSaveCursor(scoreData, row, saved);
    for (int part = 0; EmfSeekPart(scoreData, row, part) > 0; ++part) {
        for (int page = 0; EmfSeekPage(scoreData, row, page) > 0; ++page) {
            for (int system = 0; EmfSeekSystem(scoreData, row, system) > 0; ++system) {
                // Parts, pages and systems are sought by index, while staves after the first are
                // reached by stepping on from the current one; each loop ends at the first seek
                // that does not return a positive result.
                for (int staff = 0; EmfSeekStaff(scoreData, row, staff == 0 ? 0 : kSeekNext) > 0; ++staff) {
                    score->SelectContext();
                    AssignStaffSlurVoices(scoreData, row);
                }
            }
        }
    }
    score->SelectContext();
    EmfRestoreCursor(scoreData, row, saved);
}

}  // namespace lyr
