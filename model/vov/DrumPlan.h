#pragma once
// The document's drum-track plan: which drum style plays over which range of
// measures. Entries are kept in measure order; an entry's last measure
// kOpenEnd means "to the end of the score".

#include <cstdint>
#include <string>
#include <vector>

namespace lyr {

struct DrumSegment {
    std::string name;       // drum style name; an empty name plays nothing
    std::int32_t first = 0;  // first measure
    std::int32_t last = 0;   // last measure, or DrumSegmentList::kOpenEnd
};

class DrumSegmentList {
public:
    static constexpr std::int32_t kOpenEnd = 2147483647;

    // The number of entries, and of those with a style name.
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int CountNamed() const;
    const std::vector<DrumSegment>& Entries() const { return m_entries; }

    // Walks the entries in order: Next answers null after the last one.
    void Rewind() { m_nNext = 0; }
    const DrumSegment* Next();

    void Clear();
    // Appends an entry; the entry that was last so far ends at first - 1.
    void Append(std::string name, std::int32_t first, std::int32_t last);
    // Appends an open-ended entry starting one measure after the last
    // entry's first measure (measure 0 for an empty list).
    void AppendOpen(std::string name);

private:
    std::vector<DrumSegment> m_entries;
    std::size_t m_nNext = 0;
};

}  // namespace lyr
