#include "model/vov/DrumPlan.h"

#include <algorithm>
#include <utility>

namespace lyr {

int DrumSegmentList::CountNamed() const {
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const DrumSegment& s) { return !s.name.empty(); }));
}

const DrumSegment* DrumSegmentList::Next() {
    if (m_nNext >= m_entries.size()) return nullptr;
    return &m_entries[m_nNext++];
}

void DrumSegmentList::Clear() {
    m_entries.clear();
    m_nNext = 0;
}

void DrumSegmentList::Append(std::string name, std::int32_t first, std::int32_t last) {
    // first - 1 computed in 64 bits: a first measure of INT32_MIN must not overflow.
    if (!m_entries.empty()) {
        m_entries.back().last = static_cast<std::int32_t>(std::max<std::int64_t>(
            static_cast<std::int64_t>(first) - 1, INT32_MIN));
    }
    m_entries.push_back(DrumSegment{std::move(name), first, last});
}

void DrumSegmentList::AppendOpen(std::string name) {
    std::int32_t first = 0;
    if (!m_entries.empty()) {
        const std::int32_t previous = m_entries.back().first;
        first = previous == kOpenEnd ? kOpenEnd : previous + 1;
    }
    Append(std::move(name), first, kOpenEnd);
}

}  // namespace lyr
