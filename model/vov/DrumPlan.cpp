/*
 * Keeps the ranges of the drum styles in a vector sorted by first measure. An edit changes that
 * vector directly, may leave overlaps, holes or ranges that end before they start, and then hands
 * over to Normalize. There ResolveNeighbours cuts and merges until a pass changes nothing, after
 * which FillGaps lays silent segments into the holes. The selection and the walk position are
 * plain indexes into the same vector, so an edit can shift what they point at.
 */
#include "model/vov/DrumPlan.h"

#include <algorithm>
#include <utility>

namespace lyr {

namespace {

// first - 1 without running below the 32-bit range.
std::int32_t Before(std::int32_t measure) {
    // Stops at INT32_MIN because subtracting one from it would overflow a signed integer.
    return measure == INT32_MIN ? INT32_MIN : measure - 1;
}

}  // namespace

int DrumSegmentList::CountStyled() const {
    return static_cast<int>(std::count_if(m_segments.begin(), m_segments.end(),
                                          [](const DrumSegment& s) { return !s.IsSilent(); }));
}

// Edits do not reset m_next, so Rewind belongs before each new walk. At the end the caller's
// segment keeps its old value.
bool DrumSegmentList::Next(DrumSegment& segment) {
    if (m_next >= m_segments.size()) return false;
    segment = m_segments[m_next++];
    return true;
}

void DrumSegmentList::Select(int index) {
    if (index < 0 || m_segments.empty()) {
        m_current = -1;
        return;
    }
    m_current = std::min(index, GetCount() - 1);
}

// The pointer leads into the vector, so it holds only until the next edit.
const DrumSegment* DrumSegmentList::Current() const {
    return m_current >= 0 && m_current < GetCount() ? &m_segments[static_cast<std::size_t>(m_current)] : nullptr;
}

// A newly constructed list has no segments at all, so this answers null for every measure until an
// edit has filled it.
const DrumSegment* DrumSegmentList::FindSegment(std::int32_t measure) const {
    for (const DrumSegment& segment : m_segments)
        if (segment.first <= measure && measure <= segment.last) return &segment;
    return nullptr;
}

void DrumSegmentList::Insert(std::string name, std::int32_t first, std::int32_t last) {
    if (!m_segments.empty()) m_segments.back().last = Before(first);
    const bool styled = !name.empty();
    m_segments.push_back(DrumSegment{std::move(name), first, last});
    Sort();
    // Silence has to go before a style is fitted in: with silence left over 5..9, a new style over
    // 2..7 would be cut to 2..4.
    Normalize(styled);
}

void DrumSegmentList::InsertFrom(std::string name, std::int32_t first) {
    // The flag is taken before the name is moved away. An empty name must pass false, or Normalize
    // would drop the new silence before it cut anything: with A over 0..open, silence from 10
    // first shortens A to 0..9.
    const bool styled = !name.empty();
    m_segments.push_back(DrumSegment{std::move(name), first, kOpenEnd});
    Sort();
    Normalize(styled);
}

void DrumSegmentList::Append(std::string name) {
    std::int32_t first = 0;
    if (!m_segments.empty()) {
        const std::int32_t previous = m_segments.back().first;
        // A start already at kOpenEnd stays there, since one more would overflow.
        first = previous == kOpenEnd ? kOpenEnd : previous + 1;
    }
    InsertFrom(std::move(name), first);
}

void DrumSegmentList::DeleteCurrent() {
    if (!Current()) return;
    const auto index = static_cast<std::size_t>(m_current);
    DrumSegment& segment = m_segments[index];
    // Without this the silence would come straight back from FillGaps. With A over 0..9 and
    // silence over 10..open, A now runs over 0..open.
    if (segment.IsSilent() && segment.last == kOpenEnd && index > 0) m_segments[index - 1].last = kOpenEnd;
    segment.name.clear();
    Normalize(true);
}

void DrumSegmentList::DeleteAll() {
    m_segments.clear();
    // FillGaps turns the empty list into one silent segment from 0 to kOpenEnd.
    Normalize(true);
}

bool DrumSegmentList::SwapWithNext() {
    if (!Current() || m_current + 1 >= GetCount()) return false;
    const auto index = static_cast<std::size_t>(m_current);
    DrumSegment& mine = m_segments[index];
    DrumSegment& next = m_segments[index + 1];
    // Swapping the ranges and then the whole entries leaves each range in its place and exchanges
    // the names: A 0..9, B 10..19 becomes B 0..9, A 10..19.
    std::swap(mine.first, next.first);
    std::swap(mine.last, next.last);
    std::swap(mine, next);  // sorted again: the segment moved one place on
    ++m_current;
    Normalize(false);
    return true;
}

bool DrumSegmentList::SwapWithPrevious() {
    if (!Current() || m_current == 0) return false;
    // Done as the previous segment's swap with its next. From selection 2 the index goes to 1,
    // SwapWithNext raises it to 2, and the step below brings it back to 1, where the segment now
    // is.
    --m_current;
    if (!SwapWithNext()) return false;
    m_current = std::max(0, m_current - 1);  // the segment moved one place back
    ClampSelection();
    return true;
}

void DrumSegmentList::SetCurrentFirst(std::int32_t first) {
    if (!Current()) return;
    const auto index = static_cast<std::size_t>(m_current);
    DrumSegment& segment = m_segments[index];
    segment.first = first;
    segment.last = std::max(segment.last, first);
    // If both started at the same measure, ResolveNeighbours would cut the selected segment down
    // to nothing. With A 0..9 and B 10..open, moving A to 10 gives A 10..10 and B 11..open.
    if (index + 1 < m_segments.size() && m_segments[index + 1].first == first && first != kOpenEnd)
        ++m_segments[index + 1].first;
    Sort();
    Normalize(true);
    // Sorting and new silence shift the indexes, so the segment is found again by its start. In
    // the example above, silence over 0..9 moves A from index 0 to 1.
    for (int i = 0; i < GetCount(); ++i)
        if (m_segments[static_cast<std::size_t>(i)].first == first) m_current = i;
}

void DrumSegmentList::SetCurrentLast(std::int32_t last) {
    if (!Current()) return;
    const auto index = static_cast<std::size_t>(m_current);
    DrumSegment& segment = m_segments[index];
    const bool later = last > segment.last;
    segment.last = last;
    // An earlier last measure needs nothing here, as FillGaps puts silence into the hole: A cut
    // from 0..9 to 0..4 leaves 5..9 silent. kOpenEnd is kept out because last + 1 would overflow.
    if (later && index + 1 < m_segments.size() && last != kOpenEnd) m_segments[index + 1].first = last + 1;
    Normalize(true);
}

std::int32_t DrumSegmentList::PreviousStyleStart() const {
    if (m_current <= 0 || m_current >= GetCount()) return 0;
    for (int i = m_current - 1; i >= 0; --i) {
        const DrumSegment& segment = m_segments[static_cast<std::size_t>(i)];
        if (!segment.IsSilent()) return segment.first + 1;
    }
    return 0;
}

std::int32_t DrumSegmentList::NextStyleEnd() const {
    constexpr std::int32_t kOpen = 998;
    const DrumSegment* current = Current();
    if (!current) return 0;
    if (current->last == kOpenEnd) return kOpen;
    for (std::size_t i = static_cast<std::size_t>(m_current) + 1; i < m_segments.size(); ++i) {
        const DrumSegment& segment = m_segments[i];
        // Tested before silence, so an open-ended silent tail answers kOpen as well.
        if (segment.last == kOpenEnd) return kOpen;
        if (!segment.IsSilent()) return segment.last - 1;
    }
    return current->last;
}

void DrumSegmentList::Sort() {
    // Stability matters for equal starts: a segment just pushed stays behind the older one, which
    // ResolveNeighbours then empties, so the new one wins.
    std::stable_sort(m_segments.begin(), m_segments.end(),
                     [](const DrumSegment& a, const DrumSegment& b) { return a.first < b.first; });
}

bool DrumSegmentList::ResolveNeighbours() {
    bool changed = false;
    for (std::size_t i = 0; i + 1 < m_segments.size(); ++i) {
        DrumSegment& a = m_segments[i];
        DrumSegment& b = m_segments[i + 1];
        if (a.last >= b.first) {
            a.last = Before(b.first);
            changed = true;
        }
        // The later namesake takes over the start and the earlier one is left empty for Normalize
        // to erase: A 0..4 and A 5..9 become 0..-1 and 0..9. Merging forwards lets one pass join a
        // whole run.
        if (a.name == b.name && a.last != kOpenEnd && a.last + 1 == b.first && a.last >= a.first) {
            b.first = a.first;
            a.last = Before(a.first);
            changed = true;
        }
    }
    return changed;
}

void DrumSegmentList::FillGaps() {
    // Collected apart, because inserting into m_segments during the walk would invalidate the
    // references a and b.
    std::vector<DrumSegment> gaps;
    if (m_segments.empty()) {
        gaps.push_back(DrumSegment{std::string(), 0, kOpenEnd});
    } else {
        if (m_segments.front().first > 0) gaps.push_back(DrumSegment{std::string(), 0, m_segments.front().first - 1});
        for (std::size_t i = 0; i + 1 < m_segments.size(); ++i) {
            const DrumSegment& a = m_segments[i];
            const DrumSegment& b = m_segments[i + 1];
            if (a.last != kOpenEnd && a.last + 1 < b.first) gaps.push_back(DrumSegment{std::string(), a.last + 1, b.first - 1});
        }
        if (m_segments.back().last != kOpenEnd)
            gaps.push_back(DrumSegment{std::string(), m_segments.back().last + 1, kOpenEnd});
    }
    m_segments.insert(m_segments.end(), gaps.begin(), gaps.end());
    Sort();
}

void DrumSegmentList::Normalize(bool removeSilent) {
    // Each round either changes nothing or empties or shortens a segment,
    // so the rounds come to an end.
    for (bool dropSilent = removeSilent;; dropSilent = true) {
        // After a round that changed something, the silent segments go even if the caller kept
        // them; FillGaps builds them anew around the ranges that result.
        if (dropSilent) std::erase_if(m_segments, [](const DrumSegment& s) { return s.IsSilent(); });
        const bool changed = ResolveNeighbours();
        std::erase_if(m_segments, [](const DrumSegment& s) { return s.last < s.first; });
        if (!changed) break;
    }
    FillGaps();
    ClampSelection();
}

void DrumSegmentList::ClampSelection() {
    if (m_current >= GetCount()) m_current = GetCount() - 1;
}

}  // namespace lyr
