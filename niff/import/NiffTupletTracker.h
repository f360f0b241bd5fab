#pragma once
// The tuplets of one staff walk: a tuplet's first chunk names its ID and
// node count, later chunks of that ID count its nodes. Every stem takes the
// tuplets pushed since the last one: the first node of a tuplet makes its
// start record, the others member records; chunks past the node count are
// ignored.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace lyr {

struct NiffTuplet {
    int group = 0;          // the store's group number of the tuplet's records
    int nodes = 1;          // how many stems it spans
    int seen = 0;           // nodes counted before this one (0: the start)
    std::uint8_t description[2]{};  // low bytes of the first and third values of tag 45
    int x = 0, y = 0;       // placement
    bool placed = false;
    bool hidden = false;
};

class NiffTupletTracker {
public:
    // Without an ID (`id` negative) the tuplet spans this one stem.
    void Start(int id, const NiffTuplet& tuplet);
    // A later node of tuplet `id`; nothing for an unknown or finished one.
    void CountNode(int id);
    // The next tuplet the current stem belongs to, latest first.
    std::optional<NiffTuplet> Pop();
    void Clear();

private:
    std::map<int, NiffTuplet> m_tuplets;
    std::vector<int> m_pushed;
};

}  // namespace lyr
