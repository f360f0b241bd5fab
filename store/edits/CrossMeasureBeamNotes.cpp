#include "store/edits/CrossMeasureBeamNotes.h"

#include <vector>

#include "store/blocks/BlockLayouts.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {
// Its own namespace: the unity build shares file-local names.
namespace crossbeamnotes {
namespace {

constexpr int kRunsOn = 0x0F;
constexpr int kComesFrom = 0xF0;

struct Item {
    int at = 0;
    bool barline = false;  // else a stem
    int voice = 0;
    int marks = 0;
};

// The staff's barlines and the stems of its chords (grace chords left out)
// in stream order.
std::vector<Item> StemsAndBarlines(const StaffStreamView& view) {
    std::vector<Item> items;
    bool grace = false;
    int type = view.TypeAt(0);
    for (int at = 0; at >= 0 && type >= 0; at = view.NextRecord(at, type)) {
        if (type == kTypeBarl) items.push_back({at, true, 0, 0});
        if (type == kTypeVrte || type == kTypeGrcn) grace = type == kTypeGrcn;
        if (type == kTypeStem && !grace) {
            const auto record = view.Stream().subspan(static_cast<std::size_t>(at));
            items.push_back({at, false, GetField(record, rec::stem::kVoice) & rec::stem::kVoiceMask,
                             GetField(record, rec::stem::kBeamAcrossBar)});
        }
        if (type == kTypeSend) break;
    }
    return items;
}

// The partner of items[i] across the barline in `step` direction (+1: the
// first stem of its voice behind the next barline; -1: the last one before
// the previous barline); -1 when the staff holds none.
int Partner(const std::vector<Item>& items, std::size_t i, int step) {
    bool crossed = false;
    for (auto k = static_cast<std::ptrdiff_t>(i) + step; k >= 0 && k < static_cast<std::ptrdiff_t>(items.size()); k += step) {
        const Item& item = items[static_cast<std::size_t>(k)];
        if (item.barline) {
            if (crossed) return -1;  // a whole measure without a stem of the voice
            crossed = true;
            continue;
        }
        if (crossed && item.voice == items[i].voice) return static_cast<int>(k);
    }
    return -1;
}

void ClearMark(std::span<std::uint8_t> block, int stem, int mark) {
    const auto record = block.subspan(layout::staff::kStream + static_cast<std::size_t>(stem));
    SetField(record, rec::stem::kBeamAcrossBar, GetField(record, rec::stem::kBeamAcrossBar) & ~mark);
}

}  // namespace
}  // namespace crossbeamnotes

using namespace crossbeamnotes;

int EmfFindCrossMeasureBeamNote(ScoreData data, int row) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, row);
    const StaffStreamView view(block);
    if (!view) return 0;
    const std::vector<Item> items = StemsAndBarlines(view);
    int matched = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.barline) continue;
        if (item.marks & kRunsOn) {
            const int next = Partner(items, i, 1);
            if (next >= 0 && (items[static_cast<std::size_t>(next)].marks & kComesFrom)) ++matched;
            else if (next >= 0) ClearMark(block, item.at, kRunsOn);
        }
        if (item.marks & kComesFrom) {
            const int previous = Partner(items, i, -1);
            if (previous >= 0 && !(items[static_cast<std::size_t>(previous)].marks & kRunsOn))
                ClearMark(block, item.at, kComesFrom);
        }
    }
    return matched;
}

}  // namespace lyr
