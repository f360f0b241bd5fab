#pragma once
// The barlines of a system's first staff gathered into nodes, one per group
// of "barl" chunks at one time-slice: each node's code sums its chunks (and
// the shape-10 repeat signs before and after them) and carries the ending
// flags and count of the "altg" chunks at that time-slice.

#include <cstdint>
#include <string_view>
#include <vector>

namespace lyr {

struct NiffBarlineNode {
    int x = 0;
    int code = 0;
    std::uint8_t endingFlags = 0;
    std::uint8_t endingCount = 0;
    int chunks = 0;  // "barl" chunks counted
};

class NiffBarlineNodes {
public:
    // An event time-slice at `x`: the next barline chunk starts a new node.
    void Event(int x);
    // A measure start at `x`: the place of a node still to come, nothing reset.
    void Measure(int x) { m_x = x; }
    void Barline(int type);
    // A repeat sign of the shape that puts dots on a barline.
    void RepeatDots();
    void Ending(int type, std::string_view text);

    const std::vector<NiffBarlineNode>& Nodes() const { return m_nodes; }

private:
    int m_x = 0;
    bool m_open = false;  // a node was started since the last event
    bool m_repeatBefore = false;
    std::uint8_t m_endingFlags = 0, m_endingCount = 0;
    std::vector<NiffBarlineNode> m_nodes;
};

}  // namespace lyr
