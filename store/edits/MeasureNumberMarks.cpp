#include "store/edits/MeasureNumberMarks.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace lyr {

namespace {

// Keyed by the score data block's handle and the score part's index. The
// level edits bring the numbers up to date before they add or take away
// score parts, pages or systems, so an index names the same block while a
// mark is held.
using OwedKey = std::pair<std::uint32_t, int>;

struct OwedTable {
    std::mutex mutex;
    std::map<OwedKey, NumbersOwed> marks;
    std::atomic<std::size_t> count{0};  // read without the lock: most scores owe nothing
};

OwedTable& Owed() {
    static OwedTable table;
    return table;
}

}  // namespace

std::optional<NumbersOwed> OwedNumbers(ScoreData data, int scorePart) {
    OwedTable& table = Owed();
    if (table.count.load(std::memory_order_acquire) == 0) return std::nullopt;
    data = ResolveScoreData(data);
    const std::lock_guard lock(table.mutex);
    const auto found = table.marks.find({data.block.Value(), scorePart});
    if (found == table.marks.end()) return std::nullopt;
    return found->second;
}

void SetOwedNumbers(ScoreData data, int scorePart, NumbersOwed owed) {
    OwedTable& table = Owed();
    data = ResolveScoreData(data);
    const std::lock_guard lock(table.mutex);
    table.marks[{data.block.Value(), scorePart}] = owed;
    table.count.store(table.marks.size(), std::memory_order_release);
}

void ClearOwedNumbers(ScoreData data, int scorePart) {
    OwedTable& table = Owed();
    if (table.count.load(std::memory_order_acquire) == 0) return;
    data = ResolveScoreData(data);
    const std::lock_guard lock(table.mutex);
    table.marks.erase({data.block.Value(), scorePart});
    table.count.store(table.marks.size(), std::memory_order_release);
}

void ForgetOwedNumbers(ScoreData data) {
    OwedTable& table = Owed();
    if (table.count.load(std::memory_order_acquire) == 0) return;
    const std::uint32_t key = ResolveScoreData(data).block.Value();
    const std::lock_guard lock(table.mutex);
    table.marks.erase(table.marks.lower_bound({key, INT_MIN}), table.marks.upper_bound({key, INT_MAX}));
    table.count.store(table.marks.size(), std::memory_order_release);
}

bool AnyOwedNumbers(ScoreData data) {
    OwedTable& table = Owed();
    if (table.count.load(std::memory_order_acquire) == 0) return false;
    const std::uint32_t key = ResolveScoreData(data).block.Value();
    const std::lock_guard lock(table.mutex);
    const auto first = table.marks.lower_bound({key, INT_MIN});
    return first != table.marks.end() && first->first.first == key;
}

}  // namespace lyr
