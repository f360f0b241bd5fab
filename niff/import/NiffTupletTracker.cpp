/*
 * Keeps the live tuplets in a map by ID and stacks the IDs of counted nodes. Pop looks each ID up
 * in the map, so one whose entry was erased meanwhile is skipped.
 */
#include "niff/import/NiffTupletTracker.h"

namespace lyr {

namespace {
constexpr int kNoId = -1;
}

void NiffTupletTracker::Start(int id, const NiffTuplet& tuplet) {
    const int key = id < 0 ? kNoId : id;
    NiffTuplet& entry = m_tuplets[key] = tuplet;
    entry.seen = 0;
    if (key == kNoId) entry.nodes = 1;
    m_pushed.push_back(key);
}

void NiffTupletTracker::CountNode(int id) {
    const auto entry = m_tuplets.find(id);
    if (id < 0 || entry == m_tuplets.end()) return;
    // With 3 nodes, two later chunks raise `seen` to 1 and 2; the next finds 2 + 1 >= 3 and drops
    // the entry.
    if (entry->second.seen + 1 >= entry->second.nodes) {
        m_tuplets.erase(entry);
        return;
    }
    ++entry->second.seen;
    m_pushed.push_back(id);
}

std::optional<NiffTuplet> NiffTupletTracker::Pop() {
    while (!m_pushed.empty()) {
        const int id = m_pushed.back();
        m_pushed.pop_back();
        const auto entry = m_tuplets.find(id);
        if (entry != m_tuplets.end()) return entry->second;
    }
    return std::nullopt;
}

void NiffTupletTracker::Clear() {
    m_tuplets.clear();
    m_pushed.clear();
}

}  // namespace lyr
