#pragma once
// Walks over the loaded trie that a damaged file cannot hang: a sibling chain
// is followed for at most 256 steps, and searches that branch spend a budget.

#include <cstdint>
#include <vector>

#include "ocr/engine/Dictionary.h"

namespace lyr {

inline constexpr int kMaxSiblingSteps = 256;

// Calls visit(node) for each child of `parent` in sibling order until it
// answers false.
template <class Visit>
void ForEachChild(const std::vector<DictNode>& nodes, std::uint32_t parent, Visit visit) {
    std::uint32_t node = nodes[parent].child;
    for (int step = 0; node != 0 && step < kMaxSiblingSteps; ++step) {
        if (!visit(node)) return;
        node = nodes[node].sibling;
    }
}

// The child of `parent` holding the character, 0 when none.
inline std::uint32_t FindChild(const std::vector<DictNode>& nodes, std::uint32_t parent, std::uint8_t character) {
    std::uint32_t found = 0;
    ForEachChild(nodes, parent, [&](std::uint32_t node) {
        if (nodes[node].character != character) return true;
        found = node;
        return false;
    });
    return found;
}

// Nodes a branching search may visit: over four times what the longest words
// of the built dictionaries take (a 32-letter Dutch word's suggestions visit
// 117,000), and what keeps a file whose links run in circles from taking
// seconds.
class WalkBudget {
public:
    explicit WalkBudget(long steps = 1L << 19) : m_left(steps) {}
    bool Spend(long steps = 1) {
        m_left -= steps;
        return m_left >= 0;
    }

private:
    long m_left;
};

}  // namespace lyr
