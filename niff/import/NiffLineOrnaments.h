#pragma once
// The trills of one NIFF staff that run over notes: a short one stands at its
// note, a long one runs to the width its first node gives or to the note of
// its closing node (same ID). Gathered during the staff's chord walk, made
// into trill marks once the staff's chords stand.

#include <vector>

#include "platform/core/Geometry.h"

namespace lyr {

struct NiffLineOrnament {
    POINT start{-1, -1};
    POINT end{-1, -1};  // (-1, -1) while the trill waits for its closing node
    int kind = 1;       // 1 plain, 2 sharp, 4 flat, 6 natural
    int id = -1;        // -1: none
    bool hidden = false;
};

class NiffLineOrnamentList {
public:
    void Add(const NiffLineOrnament& ornament) { m_entries.push_back(ornament); }
    // Ends the open trill of `id` at x (one unit under its start, so that its
    // box is not empty); false when none of that ID is open.
    bool Close(int id, int x);

    const std::vector<NiffLineOrnament>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

private:
    std::vector<NiffLineOrnament> m_entries;
};

}  // namespace lyr
